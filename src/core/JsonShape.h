#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux {

// A JSON value that does not have the shape the game expects; the message names the
// field at fault ("fate.3[2].begin is not a whole number").
class JsonShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict readers: a whole number must be a JSON integer (or a real with no fraction),
// never a text; a boolean must be a boolean.
std::int64_t wholeNumber(const nlohmann::json& v, const std::string& where);
std::int64_t wholeNumberAt(const nlohmann::json& obj, const char* key, const std::string& where);
std::int64_t wholeNumberOr(const nlohmann::json& obj, const char* key, std::int64_t fallback, const std::string& where);
bool booleanAt(const nlohmann::json& obj, const char* key, const std::string& where);
bool booleanOr(const nlohmann::json& obj, const char* key, bool fallback, const std::string& where);
std::string textAt(const nlohmann::json& obj, const char* key, const std::string& where);
const nlohmann::json& objectAt(const nlohmann::json& v, const std::string& where);
const nlohmann::json& arrayAt(const nlohmann::json& v, const std::string& where);

}  // namespace mirelux
