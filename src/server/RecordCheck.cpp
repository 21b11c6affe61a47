/*
 * Turns posted JSON text into a new record that holds just the fields of its kind, with numbers as
 * integers, or into a message naming the field at fault. checkPostData bounds the nesting, parses,
 * checks the envelope and hands params.sync to checkRecord, which uses the record's type to find
 * its row in KINDS and builds the result field by field. The helpers throw Fault with the path
 * collected in `where`, for example "postData.params.sync.fate.catbox[3].begin is missing"; the
 * two public check functions catch it and return its text.
 */
#include "server/RecordCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace mirelux::server {

using nlohmann::json;

namespace {

constexpr std::int64_t MAX_AMOUNT = 1'000'000'000'000;
constexpr std::int64_t LAST_TIME = 4'102'444'800;  // 2100-01-01
constexpr std::size_t MAX_INTERVALS = 10'000;

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fields of each kind of record, besides name, type and synctime.
struct Kind {
  const char* name;
  std::initializer_list<const char*> ids;     // whole numbers at the top level
  std::initializer_list<const char*> counts;  // whole numbers inside before and after
  bool fate;
};

// A row's position is its type number: type 1 is buy_food at index 0 and type 8 is signin at index
// 7. Moving a row renumbers the types, so a new kind goes at the end, with the array size raised.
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

// Goes by the value, not the spelling: 5 and 5.0 both give 5, while 5.5, "5" and null are refused.
std::int64_t whole(const json& v, const std::string& where) {
  // Unsigned first: is_number_integer() holds for unsigned values too, and 2^64-1 read
  // as a signed number would be -1.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) throw Fault(where + " is too large");
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 9.0e15 lies just under 2^53, so a double that passes is an exact integer and the cast cannot
    // overflow.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
  }
  throw Fault(where + " is not a whole number");
}

// Gold, counts and ids are never below 0, and stay far below what a whole number holds.
std::int64_t amount(const json& v, const std::string& where) {
  const std::int64_t n = whole(v, where);
  if (n < 0) throw Fault(where + " is below 0");
  if (n > MAX_AMOUNT) throw Fault(where + " is above " + std::to_string(MAX_AMOUNT));
  return n;
}

// Times are seconds since 1970 and before the year 2100.
std::int64_t time(const json& v, const std::string& where) {
  const std::int64_t t = whole(v, where);
  if (t < 0) throw Fault(where + " is below 0");
  if (t > LAST_TIME) throw Fault(where + " is after the year 2100");
  return t;
}

// Returns a reference into `obj`, which must outlive it. Callers check that `obj` is an object
// first, so that a wrong type is not reported as a missing field.
const json& member(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw Fault(where + "." + key + " is missing");
  return *it;
}

// Gives its argument back so that the check can wrap an expression, as checkPostData does for
// params.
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
    } else if (key == "begin" || key == "over") {
      out[key] = time(value, at);
    } else if (contains({"petId", "giftId", "giftNum", "foodId"}, key)) {
      out[key] = amount(value, at);
    } else {
      throw Fault(at + " is not a field of a timeline interval");
    }
  }
  // Looking in `out` is enough: each key of the input was either copied there or thrown on.
  for (const char* key : {"begin", "over", "state"})
    if (!out.contains(key)) throw Fault(where + "." + key + " is missing");
  // Both values are integers by now, as time() stored them. Equal ends pass: 100 to 100 is
  // accepted, 101 to 100 is not.
  if (out["begin"].get<std::int64_t>() > out["over"].get<std::int64_t>())
    throw Fault(where + " begins after it is over");
  return out;
}

// The first loop refuses unknown places and the second demands all six, so a place without
// intervals must still be sent, as an empty list.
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
    // Tested before the loop, so that an oversized list costs no work per interval.
    if (list.size() > MAX_INTERVALS)
      throw Fault(at + " holds more than " + std::to_string(MAX_INTERVALS) + " intervals");
    json checked = json::array();
    for (std::size_t k = 0; k < list.size(); ++k)
      checked.push_back(checkInterval(list[k], at + "[" + std::to_string(k) + "]"));
    out[key] = std::move(checked);
  }
  return out;
}

// Accepts exactly the keys in `counts`: the first loop refuses extra ones, and member() in the
// second refuses missing ones.
json checkCounts(const json& v, std::initializer_list<const char*> counts, const std::string& where) {
  object(v, where);
  json out = json::object();
  for (const auto& [key, value] : v.items())
    if (!contains(counts, key)) throw Fault(where + "." + key + " is not a field here");
  for (const char* key : counts) out[key] = amount(member(v, key, where), where + "." + key);
  return out;
}

json checkRecordOrThrow(const json& r, const std::string& where) {
  object(r, where);
  const json& nameValue = member(r, "name", where);
  if (!nameValue.is_string()) throw Fault(where + ".name is not a text");
  const std::int64_t type = whole(member(r, "type", where), where + ".type");
  // Must come before the lookup: type 0 would turn into a huge index once 1 is taken off and the
  // result made unsigned.
  if (type < 1 || type > static_cast<std::int64_t>(KINDS.size()))
    throw Fault(where + ".type " + std::to_string(type) + " is not a known event type");
  const Kind& kind = KINDS[static_cast<std::size_t>(type - 1)];
  const std::string name = nameValue.get<std::string>();
  // Name and type say the same thing twice and must agree: "buy_food" with type 2 is refused,
  // because row 2 is sell_gift.
  if (name != kind.name)
    throw Fault(where + ".name \"" + name + "\" does not match type " + std::to_string(type) + " (\"" + kind.name +
                "\")");
  const std::int64_t synctime = time(member(r, "synctime", where), where + ".synctime");

  // A braced list whose elements are all pairs starting with a string becomes a JSON object, not a
  // list.
  json out = {{"name", name}, {"type", type}, {"synctime", synctime}};
  // Refuses extra fields only; missing ones are found by the member() calls below. A kind without
  // counts, such as food_empty, may not carry before or after at all.
  for (const auto& [key, value] : r.items()) {
    const bool allowed = key == "name" || key == "type" || key == "synctime" || contains(kind.ids, key) ||
                         (kind.counts.size() != 0 && (key == "before" || key == "after")) ||
                         (kind.fate && key == "fate");
    if (!allowed) throw Fault(where + "." + key + " is not a field of " + kind.name);
  }
  for (const char* key : kind.ids) out[key] = amount(member(r, key, where), where + "." + key);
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

// Counts brackets outside strings: [{"a":"]"}] gives 2. It does not match bracket kinds or judge
// the syntax; malformed text is left for the parser to refuse.
std::size_t jsonDepth(const std::string& text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (inString) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // Closers are counted down only above 0, since the unsigned depth would wrap on a stray one.
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<json> parseBounded(const std::string& text, const std::string& what, std::string& error) {
  if (jsonDepth(text) > MAX_JSON_DEPTH) {
    error = what + " is nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    return std::nullopt;
  }
  // The false turns exceptions off, so bad text comes back as a discarded value.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    error = what + " is not JSON";
    return std::nullopt;
  }
  return value;
}

CheckedRecord checkPostData(const std::string& postData) {
  std::string error;
  auto parsed = parseBounded(postData, "postData", error);
  if (!parsed) return {std::nullopt, error};
  const json& envelope = *parsed;
  try {
    object(envelope, "postData");
    // Only checked: the value of idx is not used further.
    whole(member(envelope, "idx", "postData"), "postData.idx");
    const json& ver = member(envelope, "ver", "postData");
    if (!ver.is_string()) throw Fault("postData.ver is not a text");
    if (ver.get_ref<const std::string&>().size() > 64) throw Fault("postData.ver is longer than 64 characters");
    // The references here point into `parsed`, which lives until the return. Extra fields in the
    // envelope or params are ignored, unlike those in the record itself.
    const json& params = object(member(envelope, "params", "postData"), "postData.params");
    return checkRecord(member(params, "sync", "postData.params"), "postData.params.sync");
  } catch (const Fault& f) {
    return {std::nullopt, f.what()};
  }
}

}  // namespace mirelux::server
