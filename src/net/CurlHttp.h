#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Http.h"

namespace mirelux {

// The game's HTTP client on libcurl's multi interface. Transfers move on only inside
// poll(), which the frame loop calls once per frame, and every report is delivered there,
// on the game's thread, after libcurl has returned (so a listener may start or cancel
// requests). TLS peers and host names are always verified; only http and https URLs are
// fetched; redirects are not followed. Every request has a time limit and a reply body a
// size limit.
class CurlHttp : public Http {
 public:
  struct Options {
    std::string caFile;  // extra trust: a PEM bundle used instead of the system's (empty: system)
    // A reply body (not a download to a file) longer than this ends its request with a
    // failure, so an endless answer cannot grow the game without bound.
    std::size_t maxReplyBytes = 1u << 20;
  };

  CurlHttp();
  explicit CurlHttp(Options options);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  RequestId post(FormPost request, Listener listener) override;
  RequestId getToFile(FileGet request, Listener listener) override;
  void cancel(RequestId id) override;
  void poll() override;
  std::size_t openRequests() const override { return open_.size(); }

  // Sleeps until a transfer has something to do or `ms` milliseconds pass; returns at
  // once when reports are waiting. For tools and tests that have no frame loop.
  void wait(int ms);

 private:
  struct Transfer;
  struct Queued {
    RequestId id;
    Report report;
    std::shared_ptr<Listener> listener;
  };

  RequestId start(std::unique_ptr<Transfer> transfer);
  void finish(Transfer& transfer, int curlCode);
  void queueFailure(RequestId id, const std::shared_ptr<Listener>& listener, int code, std::string message);

  Options options_;
  void* multi_ = nullptr;  // CURLM*
  RequestId nextId_ = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
  std::set<RequestId> open_;
  std::vector<Queued> queued_;
  std::vector<Queued> dispatching_;
  bool polling_ = false;
};

}  // namespace mirelux
