#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux {

class Registry;

// The game's client of the game server's HTTP API.
class NetWorkManager {
 public:
  using Success = std::function<void(const nlohmann::json& res)>;
  using Failure = std::function<void(const std::string& message)>;

  explicit NetWorkManager(Registry& registry);

 private:
  Registry& reg_;
};

}  // namespace mirelux
