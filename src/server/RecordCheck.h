#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mirelux::server {

// The verdict on one posted envelope: the record in its stored form (whole numbers as
// integers, keys sorted), or a message naming the field at fault.
struct CheckedRecord {
  std::optional<nlohmann::json> record;
  std::string error;
};

constexpr std::size_t MAX_JSON_DEPTH = 16;

// The deepest nesting of objects and lists in a JSON text, found without parsing it.
std::size_t jsonDepth(const std::string& text);
// Parses JSON no deeper than MAX_JSON_DEPTH; otherwise gives nothing and says why,
// naming the text as `what`.
std::optional<nlohmann::json> parseBounded(const std::string& text, const std::string& what, std::string& error);

// Checks the JSON text of "postData": an envelope {idx, ver, params} whose params hold
// "sync", an event record of a known type with exactly the fields of its kind: gold,
// counts and ids from 0 to 10^12, times from 0 to the year 2100, intervals that begin
// no later than they end, at most 10000 intervals per place.
CheckedRecord checkPostData(const std::string& postData);

// Checks one event record (the value of params.sync); `where` prefixes field names.
CheckedRecord checkRecord(const nlohmann::json& record, const std::string& where = "sync");

}  // namespace mirelux::server
