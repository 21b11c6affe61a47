/*
 * Sends the game's calls to its server as form posts and saves files from given URLs, turning the
 * final HTTP report into a success or a failure callback. requestData hands over to requestJudged,
 * which builds header, cookie and body from the host's values, posts them and leaves the report to
 * judge. getUrlFile handles its reports itself. Both kinds of request share open_, where an id
 * stays until the final report, and the destructor cancels whatever is left there.
 */
#include "core/NetWorkManager.h"

#include <string_view>

#include "base/Console.h"
#include "core/BoundedJson.h"
#include "core/Registry.h"

namespace mirelux {

using nlohmann::json;

namespace {

// The length 3 is given because the set holds a zero byte, at which a plain C string would end.
bool holdsLineBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

// Opens a request: its id is known only once post() has returned, and the listener
// needs it to close the request at its final report.
struct OpenRequest {
  Http::RequestId id = 0;
};

}  // namespace

NetWorkManager::NetWorkManager(Registry& registry) : reg_(registry) {}

// The listeners capture `this`, so they must not be called once the object is gone. The registry
// must still be alive here, as the client is reached through it.
NetWorkManager::~NetWorkManager() {
  // A reply that arrives after this client is gone has nobody to go to.
  if (Http* h = http())
    for (auto id : open_) h->cancel(id);
}

Http* NetWorkManager::http() const { return reg_.services.http; }

std::string NetWorkManager::headerLine() const {
  std::string line = reg_.bridge.getRequestHeader();
  // The bridge supplies its default only when the host function is absent, so an empty answer has
  // to be caught here.
  if (line.empty()) return HostBridge::DEFAULT_HEADER;
  if (holdsLineBreak(line)) {
    // A line break would let the value add headers of its own to the request.
    reg_.console().line("request header from the host holds a line break; the default header is used");
    return HostBridge::DEFAULT_HEADER;
  }
  return line;
}

std::string NetWorkManager::cookieValue(const char* name, std::string value, const char* fallback) const {
  if (value.empty()) return fallback;
  // A semicolon separates cookie pairs, so a value holding one would add a further pair to the
  // cookie.
  if (holdsLineBreak(value) || value.find(';') != std::string::npos) {
    // The value itself is never printed: it is the player's session.
    reg_.console().line(std::string("cookie value ") + name +
                        " from the host holds a line break or \";\"; the default is used");
    return fallback;
  }
  return value;
}

// Gives the player id that cookie() would send. Its tests must stay equal to those in cookieValue,
// or the check in requestJudged would compare a different id from the one sent. It prints nothing
// on a bad value.
std::string NetWorkManager::sessionPlayer() const {
  std::string ssid = reg_.bridge.getSSID();
  if (ssid.empty() || holdsLineBreak(ssid) || ssid.find(';') != std::string::npos) return HostBridge::DEFAULT_SSID;
  return ssid;
}

std::string NetWorkManager::cookie() const {
  return "korvandel_ssid=" + cookieValue("korvandel_ssid", reg_.bridge.getSSID(), HostBridge::DEFAULT_SSID) +
         ";korvandel_check=" + cookieValue("korvandel_check", reg_.bridge.getCheck(), HostBridge::DEFAULT_CHECK) +
         ";korvandel_verify=" + cookieValue("korvandel_verify", reg_.bridge.getVerify(), HostBridge::DEFAULT_VERIFY);
}

json NetWorkManager::envelope(const json& data) const {
  std::string version = reg_.bridge.getVersion();
  if (version.empty()) version = HostBridge::DEFAULT_VERSION;
  // With version "1.0.0" and data {"a":1} the result is {"idx":0,"params":{"a":1},"ver":"1.0.0"}.
  return json{{"idx", 0}, {"ver", std::move(version)}, {"params", data}};
}

void NetWorkManager::requestData(const std::string& path, Request request, Success onSuccess, Failure onFailure) {
  JudgedFailure judged;
  // Wraps the callback to drop the refused flag. Without a callback `judged` stays empty, so the
  // later tests for an empty function still work.
  if (onFailure) judged = [onFailure = std::move(onFailure)](const std::string& message, bool) { onFailure(message); };
  requestJudged(path, std::move(request), std::move(onSuccess), std::move(judged));
}

void NetWorkManager::requestJudged(const std::string& path, Request request, Success onSuccess, JudgedFailure onFailure,
                                   const std::string& asPlayer) {
  Http* h = http();
  if (!h) {
    // This failure and the one below call onFailure before requestJudged returns, whereas failures
    // of a posted request arrive later, from poll().
    reg_.console().line("request " + path + " failed: " + NO_CLIENT);
    if (onFailure) onFailure(NO_CLIENT, false);
    return;
  }
  // An empty asPlayer skips the test. Otherwise the player logged in now must be the one the
  // request was made for, since the cookie is built from the current session.
  if (!asPlayer.empty() && sessionPlayer() != asPlayer) {
    reg_.console().line("request " + path + " not sent: " + ANOTHER_PLAYER);
    if (onFailure) onFailure(ANOTHER_PLAYER, false);
    return;
  }
  Http::FormPost post;
  post.url = reg_.services.settings.serverUrl + path;
  post.headerLines.push_back(headerLine());
  post.timeoutMs = TIMEOUT_MS;
  post.cookie = cookie();
  post.fields.emplace_back("postData", envelope(request.data).dump());
  post.files = std::move(request.file);

  // Shared, because the listener is made before the id exists. A plain copy in the listener would
  // keep the 0 it was made with.
  auto openRequest = std::make_shared<OpenRequest>();
  auto listener = [this, path, openRequest, onSuccess = std::move(onSuccess),
                   onFailure = std::move(onFailure)](const Http::Report& report) {
    if (report.kind == Http::Report::Kind::Progress) return;  // an upload going on does not end the call
    // Removed before the callbacks run, so that during them this request no longer counts as open.
    open_.erase(openRequest->id);
    judge(path, report, onSuccess, onFailure);
  };
  openRequest->id = h->post(std::move(post), std::move(listener));
  // Inserting after post() relies on reports coming only from poll(). A final report from within
  // post() would erase id 0 and leave the finished id in open_.
  open_.insert(openRequest->id);
}

// Tests run from the outside in: transport, HTTP status, JSON shape, then the server's own `ret`.
// The first one that fails ends the call. `refused` is true only where the request itself was
// turned down, not where the connection or the reply failed.
void NetWorkManager::judge(const std::string& path, const Http::Report& report, const Success& onSuccess,
                           const JudgedFailure& onFailure) const {
  Console& console = reg_.console();
  auto fail = [&](const std::string& message, bool refused = false) {
    if (onFailure) onFailure(message, refused);
  };
  if (report.kind == Http::Report::Kind::Failure) {
    console.line("request " + path + " failed: " + report.message);
    fail(report.message);
    return;
  }
  if (report.status != 200) {
    console.line("request " + path + " answered HTTP status " + std::to_string(report.status));
    const auto st = report.status;
    // Status 400 or 422 gives true; 404, 429 and 500 give false.
    const bool refused = st >= 400 && st < 500 && st != 401 && st != 403 && st != 404 && st != 408 && st != 429;
    fail(CONNECT_FAILED, refused);
    return;
  }
  std::string fault;
  // Text that cannot be parsed becomes null, so it meets the same test as a valid list or number.
  // `fault` then adds the parser's reason to the log line.
  json reply = parseBoundedJson(report.body, SERVER_REPLY_LIMITS, &fault).value_or(json());
  if (!reply.is_object()) {
    console.line("request " + path + ": " + NOT_AN_OBJECT + (fault.empty() ? "" : " (" + fault + ")"));
    fail(NOT_AN_OBJECT);
    return;
  }
  auto ret = reply.find("ret");
  // Success needs a numeric zero; the text "0" counts as a failure.
  if (ret == reply.end() || !ret->is_number() || *ret != 0) {
    auto msg = reply.find("msg");
    std::string message;
    if (msg != reply.end() && msg->is_string()) message = msg->get<std::string>();
    // The server's own message comes first. Without one, a ret of 5 gives "the server refused the
    // call (ret 5)".
    if (message.empty())
      message = ret == reply.end() ? "the server's reply has no ret"
                                   : "the server refused the call (ret " + ret->dump() + ")";
    console.line(message);
    fail(message, ret != reply.end() && ret->is_number() && *ret == RET_BAD_INPUT);
    return;
  }
  if (onSuccess) {
    auto res = reply.find("res");
    // A reply without `res` is still a success, and the callback then receives a JSON null.
    onSuccess(res == reply.end() ? json() : *res);
  }
}

// The URL is used as given: no server address is put in front, and no host header or cookie goes
// with it.
void NetWorkManager::getUrlFile(const std::string& url, const std::string& filePath, Done onSuccess, Failure onFailure,
                                Progress onProgress) {
  Console& console = reg_.console();
  const std::string failedLine = "save file failed!, file name is " + filePath;
  Http* h = http();
  if (!h) {
    console.line(failedLine);
    if (onFailure) onFailure(NO_CLIENT);
    return;
  }
  Http::FileGet get{url, filePath, TIMEOUT_MS};
  auto openRequest = std::make_shared<OpenRequest>();
  auto listener = [this, failedLine, openRequest, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure),
                   onProgress = std::move(onProgress)](const Http::Report& report) {
    Console& console = reg_.console();
    switch (report.kind) {
      case Http::Report::Kind::Progress:
        // A total of 0 means the size is not known yet, so no fraction can be computed and the
        // report is skipped. 256 of 1024 bytes gives 0.25.
        if (report.receiveTotal != 0 && onProgress)
          onProgress(static_cast<double>(report.received) / static_cast<double>(report.receiveTotal));
        return;
      case Http::Report::Kind::Failure:
        open_.erase(openRequest->id);
        console.line(failedLine);
        if (onFailure) onFailure(report.message);
        return;
      case Http::Report::Kind::Completion:
        open_.erase(openRequest->id);
        // Http replaces the file only on status 200, so a reply with any other status has saved
        // nothing and counts as a failure.
        if (report.status != 200) {
          console.line("HTTP status " + std::to_string(report.status));
          console.line(failedLine);
          if (onFailure)
            onFailure(report.message.empty() ? "HTTP status " + std::to_string(report.status) : report.message);
          return;
        }
        if (onSuccess) onSuccess();
        return;
    }
  };
  openRequest->id = h->getToFile(std::move(get), std::move(listener));
  open_.insert(openRequest->id);
}

}  // namespace mirelux
