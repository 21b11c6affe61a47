#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux {

// The debug table printer. Renders a value as one line: a table is "{" then its entries
// as key=value separated by ", " then "}"; number keys (list positions, from 1) are
// wrapped in "[" and "]", text values in double quotes, nested tables the same way. The
// outermost table ends with a line break. With asText the text is given back, otherwise
// it is printed to the console. `depth` carries the nesting while it recurses.
std::string print_r(const nlohmann::json& value, bool asText = false, int depth = 0);

// Numbers in their shortest form: whole numbers without a decimal point, others with up
// to 14 significant digits.
std::string formatNumber(double v);
std::string formatJsonNumber(const nlohmann::json& v);

}  // namespace mirelux
