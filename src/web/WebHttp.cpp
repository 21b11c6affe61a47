/*
 * Sends HTTP requests through the browser's fetch and hands the results to listeners from poll.
 * start files each request in open_ under a new id; the fetch callbacks only queue reports through
 * deliver. poll later matches each report to its request, saves downloads and calls the listener.
 * Listeners therefore run only while the owner calls poll, never inside a fetch callback.
 */
#include "web/WebHttp.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/web/WebPage.h"

namespace mirelux {

// Travels with a fetch as its userData and is freed by finish. It shares the alive flag because a
// fetch can end after its WebHttp is gone, when the http pointer must not be used.
struct WebHttp::Pending {
  WebHttp* http;
  std::shared_ptr<bool> alive;
  RequestId id;
  std::string url;
};

namespace {

std::string lower(std::string s) {
  // Takes unsigned char because tolower is undefined for negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::string trim(const std::string& s) {
  // A text of blanks alone has no first character to find and gives an empty string. For " a b ",
  // b is 1 and e is 3, so three characters are kept.
  const auto b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string replyBody(const emscripten_fetch_t* f) {
  // The data is not zero-terminated, so the length decides.
  return f->data && f->numBytes > 0 ? std::string(f->data, std::size_t(f->numBytes)) : std::string();
}

void finish(emscripten_fetch_t* f, bool reached) {
  auto* p = static_cast<WebHttp::Pending*>(f->userData);
  // With the WebHttp gone, the report is skipped, but the Pending and the fetch below are still
  // released.
  if (*p->alive) {
    Http::Report r;
    // Status 0 means no reply came, so it becomes a failure; a 404 is a completion with its status
    // and body.
    if (reached && f->status != 0) {
      r.kind = Http::Report::Kind::Completion;
      r.status = f->status;
      r.body = replyBody(f);
      r.received = r.receiveTotal = std::uint64_t(f->numBytes);
    } else {
      r.kind = Http::Report::Kind::Failure;
      r.errorCode = 1;
      r.message = "no reply from " + p->url + (f->statusText[0] ? std::string(" (") + f->statusText + ")" : "");
    }
    p->http->deliver(p->id, std::move(r));
  }
  delete p;
  // Closing frees the fetch and its data, which is why the body was copied into the report first.
  emscripten_fetch_close(f);
}

void onSuccess(emscripten_fetch_t* f) { finish(f, true); }
// A reply with a status outside 200-299 comes here too, with its status; no reply at
// all (refused, timed out, offline) has status 0.
void onError(emscripten_fetch_t* f) { finish(f, true); }

void onProgress(emscripten_fetch_t* f) {
  auto* p = static_cast<WebHttp::Pending*>(f->userData);
  // Nothing is freed here, since finish still needs the Pending after the last progress call.
  if (!*p->alive) return;
  Http::Report r;
  r.kind = Http::Report::Kind::Progress;
  // The chunk's offset plus its length: a chunk of 1024 bytes at 4096 reports 5120 received.
  r.received = std::uint64_t(f->dataOffset + f->numBytes);
  r.receiveTotal = std::uint64_t(f->totalBytes);
  p->http->deliver(p->id, std::move(r));
}

}  // namespace

WebHttp::WebHttp() : alive_(std::make_shared<bool>(true)) {}

// Fetches under way are not stopped; they see the flag and drop their results.
WebHttp::~WebHttp() { *alive_ = false; }

// Browsers keep these headers to themselves and do not let a page set them. Case and outer blanks
// are ignored, and "proxy-" and "sec-" are matched as prefixes, so "Sec-Fetch-Mode" is refused.
bool WebHttp::pageMaySet(const std::string& headerName) {
  static const char* const FORBIDDEN[] = {"accept-charset",
                                          "accept-encoding",
                                          "access-control-request-headers",
                                          "access-control-request-method",
                                          "connection",
                                          "content-length",
                                          "cookie",
                                          "cookie2",
                                          "date",
                                          "dnt",
                                          "expect",
                                          "host",
                                          "keep-alive",
                                          "origin",
                                          "referer",
                                          "te",
                                          "trailer",
                                          "transfer-encoding",
                                          "upgrade",
                                          "user-agent",
                                          "via"};
  const std::string n = lower(trim(headerName));
  if (n.empty() || n.rfind("proxy-", 0) == 0 || n.rfind("sec-", 0) == 0) return false;
  return std::none_of(std::begin(FORBIDDEN), std::end(FORBIDDEN), [&](const char* f) { return n == f; });
}

// Each part opens with "--" and the boundary, a blank line ends its headers, and a line break ends
// its content. The last boundary has "--" on both sides. The boundary must be the one given in the
// Content-Type header, or the server cannot split the body.
std::string WebHttp::multipartBody(const FormPost& request, const std::string& boundary) {
  std::string body;
  for (const auto& [name, value] : request.fields) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
  }
  for (const auto& file : request.files) {
    std::ifstream in(file.path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + file.fieldName + "\"; filename=\"" +
            std::filesystem::path(file.path).filename().string() +
            "\"\r\nContent-Type: " + (file.contentType.empty() ? "application/octet-stream" : file.contentType) +
            "\r\n\r\n";
    body += bytes.str() + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

Http::RequestId WebHttp::start(const std::string& method, const std::string& url, Open open, long timeoutMs) {
  const RequestId id = next_++;
  // The header and body pointers handed to the fetch point into this stored request, not into the
  // argument.
  Open& o = open_[id] = std::move(open);
  std::vector<const char*> headers;
  for (const auto& h : o.headers) headers.push_back(h.c_str());
  // The list alternates names and values, and the null marks its end.
  headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // 0 means no time limit; negative values are mapped to it.
  attr.timeoutMSecs = timeoutMs > 0 ? static_cast<unsigned long>(timeoutMs) : 0;
  attr.requestHeaders = o.headers.empty() ? nullptr : headers.data();
  if (!o.body.empty()) {
    attr.requestData = o.body.data();
    attr.requestDataSize = o.body.size();
  }
  attr.userData = new Pending{this, alive_, id, url};
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = onProgress;
  emscripten_fetch(&attr, url.c_str());
  return id;
}

Http::RequestId WebHttp::post(FormPost request, Listener listener) {
  static unsigned long boundaries = 0;
  // The counter sets each boundary apart: the third post, made when next_ is 7, uses
  // "mirelux-form-3-7".
  const std::string boundary = "mirelux-form-" + std::to_string(++boundaries) + "-" + std::to_string(next_);
  Open o;
  o.listener = std::move(listener);
  o.body = multipartBody(request, boundary);
  o.headers = {"Content-Type", "multipart/form-data; boundary=" + boundary};
  for (const auto& line : request.headerLines) {
    // Splits at the first colon only, so "X-Time: 12:30" keeps "12:30" as its value. Lines without
    // a colon are dropped.
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = trim(line.substr(0, colon));
    if (!pageMaySet(name)) continue;
    o.headers.push_back(name);
    o.headers.push_back(trim(line.substr(colon + 1)));
  }
  // Cookie is among the headers pageMaySet refuses, so the cookie is passed on separately, before
  // the request starts.
  if (!request.cookie.empty()) mx_offer_cookie(request.cookie.c_str());
  return start("POST", request.url, std::move(o), request.timeoutMs);
}

Http::RequestId WebHttp::getToFile(FileGet request, Listener listener) {
  Open o;
  o.listener = std::move(listener);
  // A non-empty savePath is what makes poll write the reply to a file.
  o.savePath = request.path;
  return start("GET", request.url, std::move(o), request.timeoutMs);
}

// Only forgets the request; the fetch runs on, and poll drops its reports because the id is no
// longer found. An unknown id does nothing.
void WebHttp::cancel(RequestId id) { open_.erase(id); }

void WebHttp::deliver(RequestId id, Report report) { reports_.emplace_back(id, std::move(report)); }

void WebHttp::poll() {
  // The queue is taken over whole, so reports delivered while listeners run wait for the next
  // poll. The clear puts the moved-from queue into a known state.
  auto due = std::move(reports_);
  reports_.clear();
  for (auto& [id, report] : due) {
    auto it = open_.find(id);
    if (it == open_.end()) continue;  // cancelled
    if (report.kind == Report::Kind::Progress) {
      if (it->second.listener) it->second.listener(report);
      continue;
    }
    // A final report takes the request out of open_ before its listener runs, so the listener may
    // start or cancel requests without disturbing this one.
    Open o = std::move(it->second);
    open_.erase(it);
    if (report.kind == Report::Kind::Completion && !o.savePath.empty()) {
      // A download replaces its file only with a 200 reply, in one step.
      if (report.status == 200) {
        const std::string part = o.savePath + ".part";
        // The temporary stream closes at the end of this statement, so the file is written out
        // before the rename.
        std::ofstream(part, std::ios::binary | std::ios::trunc) << report.body;
        std::error_code ec;
        std::filesystem::rename(part, o.savePath, ec);
        // A failed rename turns the completion into a failure, so the listener does not take the
        // download for saved.
        if (ec) {
          report.kind = Report::Kind::Failure;
          report.errorCode = 1;
          report.message = "cannot save " + o.savePath + ": " + ec.message();
        }
      }
      // Download listeners get no body whatever the status; with a 404 the old file stays and the
      // status tells why.
      report.body.clear();
    }
    if (o.listener) o.listener(report);
  }
}

}  // namespace mirelux
