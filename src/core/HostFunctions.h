#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mirelux {

// The functions a host application offers the game. Every one may be absent (an empty
// std::function); the game reaches them only through the wrappers in HostBridge, which do
// nothing and give nothing when a function is absent.
struct HostFunctions {
  using TextCallback = std::function<void(const std::string&)>;
  using DoneCallback = std::function<void()>;

  // autoLogin, pet list (JSON text), gold count, callback with the player's state or "".
  std::function<void(int, const std::string&, long long, TextCallback)> openMine;
  std::function<void(DoneCallback)> openCommunity;
  std::function<void(DoneCallback)> openMessage;
  std::function<void(DoneCallback)> openVisit;
  std::function<void(const std::string&, DoneCallback)> openPetBooks;
  std::function<void()> openAbout;
  std::function<void(std::function<void(long long)>)> registerSignin;
  // A daily reward with the day it is for (days since the epoch of the host's calendar):
  // the game keeps the days it has paid, in the same write as the gold, and refuses a
  // day paid before. A host that offers it need not remember the day itself.
  std::function<void(std::function<void(long long, std::int64_t)>)> registerDailySignin;
  std::function<void()> quitApp;
  std::function<void(const std::string&)> showToast;

  std::function<std::string()> getRequestHeader;
  std::function<std::string()> getSSID;
  std::function<std::string()> getCheck;
  std::function<std::string()> getVerify;
  std::function<std::string()> getVersion;

  // userLoginStatus of the host's UserManager: 1 when a player is logged in.
  std::function<int()> userLoginStatus;

  // The host's database (used by the SQL statement builder only). A value is bound with
  // its own type: null, whole number, real number or text.
  using Row = std::map<std::string, nlohmann::json>;
  struct Statement {
    std::string sql;
    std::vector<nlohmann::json> values;
  };
  std::function<std::vector<Row>(const Statement&)> dbQuery;
  std::function<bool(const Statement&)> dbExecute;
  std::function<bool(const std::vector<Statement>&)> dbTransaction;
};

}  // namespace mirelux
