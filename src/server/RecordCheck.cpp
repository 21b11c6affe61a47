#include "server/RecordCheck.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace mirelux::server {

using nlohmann::json;

namespace {

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fields of each kind of record, besides name, type and synctime.
struct Kind {
  const char* name;
  std::initializer_list<const char*> ids;      // whole numbers at the top level
  std::initializer_list<const char*> counts;   // whole numbers inside before and after
  bool fate;
};

const std::array<Kind, 8> KINDS = {{
    {"buy_food", {"foodId"}, {"gold", "foodNum"}, false},
    {"sell_gift", {"giftId"}, {"gold", "giftNum"}, false},
    {"place_food", {"foodId"}, {"foodNum"}, true},
    {"change_food", {"foodId"}, {"foodNum"}, true},
    {"food_empty", {}, {}, false},
    {"pet_come", {"petId"}, {"petState"}, false},
    {"pet_leave", {"petId", "giftId"}, {"giftNum"}, false},
    {"signin", {}, {"gold"}, false},
}};

std::int64_t whole(const json& v, const std::string& where) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) throw Fault(where + " is too large");
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  throw Fault(where + " is not a whole number");
}

const json& member(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw Fault(where + "." + key + " is missing");
  return *it;
}

const json& object(const json& v, const std::string& where) {
  if (!v.is_object()) throw Fault(where + " is not an object");
  return v;
}

bool contains(std::initializer_list<const char*> keys, const std::string& key) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

// An interval of the timeline: begin, over and state always; the rest as written.
json checkInterval(const json& v, const std::string& where) {
  object(v, where);
  json out = json::object();
  for (const auto& [key, value] : v.items()) {
    const std::string at = where + "." + key;
    if (key == "state" || key == "syncing") {
      if (!value.is_boolean()) throw Fault(at + " is not a boolean");
      out[key] = value;
    } else if (contains({"begin", "over", "petId", "giftId", "giftNum", "foodId"}, key)) {
      out[key] = whole(value, at);
    } else {
      throw Fault(at + " is not a field of a timeline interval");
    }
  }
  for (const char* key : {"begin", "over", "state"})
    if (!out.contains(key)) throw Fault(where + "." + key + " is missing");
  return out;
}

json checkFate(const json& v, const std::string& where) {
  object(v, where);
  json out = json::object();
  for (const auto& [key, value] : v.items())
    if (!contains({"1", "2", "3", "4", "5", "catbox"}, key))
      throw Fault(where + "." + key + " is not a place of the timeline");
  for (const char* key : {"1", "2", "3", "4", "5", "catbox"}) {
    const std::string at = where + "." + key;
    const json& list = member(v, key, where);
    if (!list.is_array()) throw Fault(at + " is not a list");
    json checked = json::array();
    for (std::size_t k = 0; k < list.size(); ++k) checked.push_back(checkInterval(list[k], at + "[" + std::to_string(k) + "]"));
    out[key] = std::move(checked);
  }
  return out;
}

json checkCounts(const json& v, std::initializer_list<const char*> counts, const std::string& where) {
  object(v, where);
  json out = json::object();
  for (const auto& [key, value] : v.items())
    if (!contains(counts, key)) throw Fault(where + "." + key + " is not a field here");
  for (const char* key : counts) out[key] = whole(member(v, key, where), where + "." + key);
  return out;
}

json checkRecordOrThrow(const json& r, const std::string& where) {
  object(r, where);
  const json& nameValue = member(r, "name", where);
  if (!nameValue.is_string()) throw Fault(where + ".name is not a text");
  const std::int64_t type = whole(member(r, "type", where), where + ".type");
  if (type < 1 || type > static_cast<std::int64_t>(KINDS.size()))
    throw Fault(where + ".type " + std::to_string(type) + " is not a known event type");
  const Kind& kind = KINDS[static_cast<std::size_t>(type - 1)];
  const std::string name = nameValue.get<std::string>();
  if (name != kind.name)
    throw Fault(where + ".name \"" + name + "\" does not match type " + std::to_string(type) + " (\"" + kind.name + "\")");
  const std::int64_t synctime = whole(member(r, "synctime", where), where + ".synctime");
  if (synctime < 0) throw Fault(where + ".synctime is below 0");

  json out = {{"name", name}, {"type", type}, {"synctime", synctime}};
  for (const auto& [key, value] : r.items()) {
    const bool allowed = key == "name" || key == "type" || key == "synctime" || contains(kind.ids, key) ||
                         (kind.counts.size() != 0 && (key == "before" || key == "after")) || (kind.fate && key == "fate");
    if (!allowed) throw Fault(where + "." + key + " is not a field of " + kind.name);
  }
  for (const char* key : kind.ids) out[key] = whole(member(r, key, where), where + "." + key);
  if (kind.counts.size() != 0) {
    out["before"] = checkCounts(member(r, "before", where), kind.counts, where + ".before");
    out["after"] = checkCounts(member(r, "after", where), kind.counts, where + ".after");
  }
  if (kind.fate) out["fate"] = checkFate(member(r, "fate", where), where + ".fate");
  return out;
}

}  // namespace

CheckedRecord checkRecord(const json& record, const std::string& where) {
  try {
    return {checkRecordOrThrow(record, where), {}};
  } catch (const Fault& f) {
    return {std::nullopt, f.what()};
  }
}

CheckedRecord checkPostData(const std::string& postData) {
  json envelope = json::parse(postData, nullptr, false);
  if (envelope.is_discarded()) return {std::nullopt, "postData is not JSON"};
  try {
    object(envelope, "postData");
    whole(member(envelope, "idx", "postData"), "postData.idx");
    if (!member(envelope, "ver", "postData").is_string()) throw Fault("postData.ver is not a text");
    const json& params = object(member(envelope, "params", "postData"), "postData.params");
    return checkRecord(member(params, "sync", "postData.params"), "postData.params.sync");
  } catch (const Fault& f) {
    return {std::nullopt, f.what()};
  }
}

}  // namespace mirelux::server
