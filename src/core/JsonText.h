#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelux::jsontext {

// Small pieces for writing the game's JSON straight into text, where building a JSON
// value first would cost more than the save itself (the state file, the event log).

inline void appendNumber(std::string& out, std::int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// "key":v
inline void appendField(std::string& out, const char* key, std::int64_t v) {
  out += '"';
  out += key;
  out += "\":";
  appendNumber(out, v);
}

// "key":true / "key":false
inline void appendFlag(std::string& out, const char* key, bool v) {
  out += '"';
  out += key;
  out += v ? "\":true" : "\":false";
}

// [item,item,...], each item written by write(out, item).
template <typename T, typename Write>
void appendList(std::string& out, const std::vector<T>& items, Write write) {
  out += '[';
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) out += ',';
    write(out, items[k]);
  }
  out += ']';
}

}  // namespace mirelux::jsontext
