#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Http.h"

namespace mirelux {

class Registry;

// The game's client of the game server's HTTP API. Each call is wrapped in the game's
// envelope (idx, ver, params), carries the host's header line and session cookie, and
// its reply is judged in three steps: transport, HTTP status, the server's `ret`.
// Replies arrive through the Http service's poll(), on the game's thread.
class NetWorkManager {
 public:
  using Success = std::function<void(const nlohmann::json& res)>;
  using Failure = std::function<void(const std::string& message)>;
  // A failure with its kind: `refused` when the server refused this request for good
  // (its content, not the session, the network or the server's health): a 4xx status
  // other than 401, 403, 404, 408 and 429, or a reply whose `ret` says the input is bad.
  using JudgedFailure = std::function<void(const std::string& message, bool refused)>;
  static constexpr int RET_BAD_INPUT = 1;
  using Done = std::function<void()>;
  using Progress = std::function<void(double fraction)>;

  // The caller's request: `data` becomes the envelope's params; each file part is sent
  // after the "postData" field.
  struct Request {
    nlohmann::json data;
    std::vector<Http::FilePart> file;
  };
  static constexpr const char* ANOTHER_PLAYER = "the session is another player's";

  static constexpr long TIMEOUT_MS = 10000;
  static constexpr const char* CONNECT_FAILED = "连接服务器失败";
  static constexpr const char* NOT_AN_OBJECT = "the server's reply is not a JSON object";
  static constexpr const char* NO_CLIENT = "no HTTP client";

  explicit NetWorkManager(Registry& registry);
  ~NetWorkManager();
  NetWorkManager(const NetWorkManager&) = delete;
  NetWorkManager& operator=(const NetWorkManager&) = delete;

  // POSTs the request to the base URL + `path`. Later exactly one of the callbacks runs
  // (an absent one is skipped): onSuccess with the reply's `res`, or onFailure with one
  // message text.
  void requestData(const std::string& path, Request request, Success onSuccess, Failure onFailure);
  // The same, telling a refusal for good from a failure that may pass. `asPlayer`, when
  // given, is the player the request must go out for: under another player's session
  // it is not sent (a failure that may pass, ANOTHER_PLAYER).
  void requestJudged(const std::string& path, Request request, Success onSuccess, JudgedFailure onFailure,
                     const std::string& asPlayer = {});

  // GETs `url` exactly as given and saves the body to `filePath`. Later onSuccess, or
  // onFailure with the client's message; in between, onProgress with the fraction
  // received while the total size is known.
  void getUrlFile(const std::string& url, const std::string& filePath, Done onSuccess, Failure onFailure,
                  Progress onProgress);

  // What every request carries, after the checks on the host's values.
  std::string headerLine() const;
  std::string cookie() const;
  // The player the session names: the ssid the cookie carries (the host's, or its default).
  std::string sessionPlayer() const;
  nlohmann::json envelope(const nlohmann::json& data) const;

  // Requests started by this client whose answer has not come yet.
  std::size_t openRequests() const { return open_.size(); }

 private:
  Http* http() const;
  std::string cookieValue(const char* name, std::string value, const char* fallback) const;
  void judge(const std::string& path, const Http::Report& report, const Success& onSuccess,
             const JudgedFailure& onFailure) const;

  Registry& reg_;
  // Requests whose final report has not come yet; cancelled when this client goes.
  std::set<Http::RequestId> open_;
};

}  // namespace mirelux
