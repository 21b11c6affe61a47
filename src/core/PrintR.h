#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux {

class Console;

// The debug table printer. Renders a value as one line: a table is "{" then its entries
// as key=value separated by ", " then "}"; number keys (list positions, from 1) are
// wrapped in "[" and "]", text values in double quotes, nested tables the same way. The
// outermost table ends with a line break. The text is given back; unless asText it is
// also printed to `console` as one line (without the break).
std::string print_r(const nlohmann::json& value, Console& console, bool asText = false);

// Numbers in their shortest form: whole numbers without a decimal point, others with up
// to 14 significant digits.
std::string formatNumber(double v);
std::string formatJsonNumber(const nlohmann::json& v);

}  // namespace mirelux
