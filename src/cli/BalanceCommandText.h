#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AnalyseBalance.h"
#include "core/AnalyseBalanceGoals.h"

namespace mirelux {

// The foods' names for people ("thingsNameText" of the things table); a food without one
// is called "food N".
using FoodNames = std::map<std::int64_t, std::string>;
FoodNames foodNames(const std::filesystem::path& resourceRoot);
std::string foodName(const FoodNames& names, std::int64_t foodId);

// The balance report as text for a designer, and as one JSON document for tools.
std::string balanceText(const BalanceReport& report, const std::vector<BalanceGoal>& goals, const FoodNames& names);
nlohmann::json balanceJson(const BalanceReport& report, const std::vector<BalanceGoal>& goals, const FoodNames& names);

}  // namespace mirelux
