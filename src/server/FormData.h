#pragma once
#include <map>
#include <optional>
#include <string>

namespace mirelux::server {

// The text fields of a posted form: multipart/form-data (what the game's client sends)
// or application/x-www-form-urlencoded. A field that comes twice keeps its first value.
struct FormFields {
  std::map<std::string, std::string> fields;
  std::string error;  // why the body is not a form of its content type, or empty
};

FormFields parseForm(const std::string& contentType, const std::string& body);

// The fields of a query string ("a=1&b=x%20y"); "+" is a space, as in a form.
std::map<std::string, std::string> parseQuery(const std::string& query);

// Decodes %XX escapes (and "+" when `plusIsSpace`); nullopt when an escape is broken.
std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace);

// The value of one cookie in a Cookie header ("a=1; b=2"), or empty when it is absent.
std::string cookieValue(const std::string& header, const std::string& name);

}  // namespace mirelux::server
