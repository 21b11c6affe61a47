/*
 * Turns JSON values into one-line debug text. print_r builds the text by recursion through tables,
 * and numbers at any depth go through formatJsonNumber.
 */
#include "core/PrintR.h"

#include <cmath>
#include <cstdio>

#include "base/Console.h"

namespace mirelux {

using nlohmann::json;

std::string formatNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Whole numbers below 1e15 print all their digits, so 3.0 gives "3"; 1e15 itself falls through
  // and gives "1e+15". With 14 digits, 0.1 + 0.2 gives "0.3".
  if (std::floor(v) == v && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

std::string formatJsonNumber(const json& v) {
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  return formatNumber(v.get<double>());
}

namespace {

std::string scalar(const json& v) {
  // The text is put between the quotes as it is, without escaping quotes or line breaks inside it.
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  if (v.is_number()) return formatJsonNumber(v);
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "nil";
  return v.dump();
}

// The text of print_r; `depth` carries the nesting while it recurses.
std::string text(const json& value, int depth) {
  std::string out;
  if (!value.is_object() && !value.is_array()) {
    out = scalar(value);
  } else {
    out = "{";
    bool first = true;
    // Shared by lists and objects: {"a": [1, "x"]} becomes {a={[1]=1, [2]="x"}}. The deeper calls
    // get depth + 1, so only the outermost table adds a line break.
    auto entry = [&](const std::string& key, const json& v) {
      if (!first) out += ", ";
      first = false;
      out += key + "=" + (v.is_object() || v.is_array() ? text(v, depth + 1) : scalar(v));
    };
    if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) entry("[" + std::to_string(i + 1) + "]", value[i]);
    } else {
      for (const auto& [k, v] : value.items()) entry(k, v);
    }
    out += "}";
    if (depth == 0) out += "\n";
  }
  return out;
}

}  // namespace

std::string print_r(const json& value, Console& console, bool asText) {
  std::string out = text(value, 0);
  if (!asText) {
    std::string shown = out;
    // Only a table's break can be removed here, since a text value ends with its closing quote.
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    console.line(shown);
  }
  return out;
}

}  // namespace mirelux
