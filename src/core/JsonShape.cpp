/*
 * Reads typed values out of parsed JSON and throws JsonShapeError on a wrong shape, so callers
 * need no checks of their own. The keyed number readers look up the field and leave the conversion
 * to wholeNumber. Each passes down `where` extended by the key, which is how a message comes to
 * hold the full path of the field.
 */
#include "core/JsonShape.h"

#include <cmath>

namespace mirelux {

std::int64_t wholeNumber(const nlohmann::json& v, const std::string& where) {
  // Asked first: an unsigned number is an integer too, and one above INT64_MAX would wrap.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) throw JsonShapeError(where + " is too large");
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Below 9.0e15 a double still holds every whole number exactly (the limit is 2^53, about
    // 9.007e15), so the cast loses nothing. For example 5.0 gives 5, while 5.5, an infinity or
    // 1e16 falls through to the throw.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  throw JsonShapeError(where + " is not a whole number");
}

std::int64_t wholeNumberAt(const nlohmann::json& obj, const char* key, const std::string& where) {
  // On a value that is not an object, find gives end(), so that case is reported as a missing
  // field too.
  auto it = obj.find(key);
  if (it == obj.end()) throw JsonShapeError(where + "." + key + " is missing");
  return wholeNumber(*it, where + "." + key);
}

std::int64_t wholeNumberOr(const nlohmann::json& obj, const char* key, std::int64_t fallback,
                           const std::string& where) {
  auto it = obj.find(key);
  // Null counts as absent and gives the fallback. A value of the wrong type still throws, so a
  // damaged field is not hidden behind the default.
  if (it == obj.end() || it->is_null()) return fallback;
  return wholeNumber(*it, where + "." + key);
}

bool booleanAt(const nlohmann::json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw JsonShapeError(where + "." + key + " is missing");
  // Null is refused here, unlike in booleanOr, and so are the numbers 0 and 1.
  if (!it->is_boolean()) throw JsonShapeError(where + "." + key + " is not a boolean");
  return it->get<bool>();
}

bool booleanOr(const nlohmann::json& obj, const char* key, bool fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw JsonShapeError(where + "." + key + " is not a boolean");
  return it->get<bool>();
}

std::string textAt(const nlohmann::json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw JsonShapeError(where + "." + key + " is missing");
  if (!it->is_string()) throw JsonShapeError(where + "." + key + " is not a text");
  return it->get<std::string>();
}

// Gives back the argument itself, so the result is valid only while v lives. arrayAt works the
// same way.
const nlohmann::json& objectAt(const nlohmann::json& v, const std::string& where) {
  if (!v.is_object()) throw JsonShapeError(where + " is not an object");
  return v;
}

const nlohmann::json& arrayAt(const nlohmann::json& v, const std::string& where) {
  if (!v.is_array()) throw JsonShapeError(where + " is not a list");
  return v;
}

}  // namespace mirelux
