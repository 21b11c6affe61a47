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

// Checks the JSON text of "postData": an envelope {idx, ver, params} whose params hold
// "sync", an event record of a known type with exactly the fields of its kind.
CheckedRecord checkPostData(const std::string& postData);

// Checks one event record (the value of params.sync); `where` prefixes field names.
CheckedRecord checkRecord(const nlohmann::json& record, const std::string& where = "sync");

}  // namespace mirelux::server
