// Fuzzes the game server's reading of a posted form, a query and a Cookie header:
// whatever the bytes, no crash, and a form that is refused says why and keeps no field.
// The first line of the input is the Content-Type, the rest the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/FormData.h"

using namespace mirelux::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto eol = text.find('\n');
  const std::string type = text.substr(0, eol);
  const std::string body = eol == std::string::npos ? std::string() : text.substr(eol + 1);
  FormFields form = parseForm(type, body);
  if (!form.error.empty() && !form.fields.empty()) __builtin_trap();
  for (const auto& [name, value] : form.fields)
    if (value.size() > body.size()) __builtin_trap();
  parseQuery(body);
  percentDecode(body, true);
  cookieValue(body, "korvandel_check");
  return 0;
}
