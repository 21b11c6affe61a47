#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Http.h"

namespace mirelux {

// The game's HTTP client in the browser, on emscripten's fetch (XMLHttpRequest). The
// browser runs the transfers; their reports are queued and handed out by poll(), on the
// frame loop, like the desktop's client.
//
// The browser forbids a page to set some headers: a header line the browser would
// refuse (User-Agent among them) is left out, and the cookie is not sent as a header.
// Same-origin requests carry the page's cookies; the request's cookie pairs are offered
// to the page, where a cookie of the same name (the server's session) wins.
class WebHttp : public Http {
 public:
  WebHttp();
  ~WebHttp() override;
  WebHttp(const WebHttp&) = delete;
  WebHttp& operator=(const WebHttp&) = delete;

  RequestId post(FormPost request, Listener listener) override;
  RequestId getToFile(FileGet request, Listener listener) override;
  void cancel(RequestId id) override;
  void poll() override;
  std::size_t openRequests() const override { return open_.size(); }

  // The multipart body of a form post and its boundary (exposed for tests).
  static std::string multipartBody(const FormPost& request, const std::string& boundary);
  // Whether a page may set a header of this name on a request.
  static bool pageMaySet(const std::string& headerName);

  // What the fetch callbacks hand over (internal).
  struct Pending;
  void deliver(RequestId id, Report report);

 private:
  struct Open {
    Listener listener;
    std::string savePath;  // for a download
    std::string body;
    std::vector<std::string> headers;
  };
  RequestId start(const std::string& method, const std::string& url, Open open, long timeoutMs);

  std::map<RequestId, Open> open_;
  std::vector<std::pair<RequestId, Report>> reports_;
  RequestId next_ = 1;
  std::shared_ptr<bool> alive_;
};

}  // namespace mirelux
