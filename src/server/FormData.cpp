/*
 * Turns the text a browser or client sends (form bodies, query strings, Cookie headers) into names
 * and values. parseForm picks the parser from the content type: multipart bodies are walked
 * delimiter by delimiter, URL-encoded ones go through parseQuery, which decodes names and values
 * with percentDecode. The functions share no state and report bad input through their results: an
 * error text, a missing optional, a dropped pair or an empty string.
 */
#include "server/FormData.h"

#include <algorithm>
#include <cctype>

namespace mirelux::server {

namespace {

std::string trim(const std::string& s, const char* spaces = " \t") {
  const auto first = s.find_first_not_of(spaces);
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(spaces);
  return s.substr(first, last - first + 1);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A parameter of a header value such as `form-data; name="postData"` or `...; boundary=x`.
std::string headerParameter(const std::string& value, const std::string& name) {
  std::size_t at = 0;
  while (at < value.size()) {
    auto semi = value.find(';', at);
    if (semi == std::string::npos) semi = value.size();
    const std::string part = trim(value.substr(at, semi - at));
    const auto eq = part.find('=');
    // Only the parameter's own name is lowered, so callers must pass `name` in lower case. The
    // leading "form-data" or media type has no "=" and is passed over.
    if (eq != std::string::npos && lower(trim(part.substr(0, eq))) == name) {
      std::string v = trim(part.substr(eq + 1));
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return v;
    }
    at = semi + 1;
  }
  return {};
}

FormFields parseMultipart(const std::string& contentType, const std::string& body) {
  FormFields out;
  const std::string boundary = headerParameter(contentType, "boundary");
  // An empty boundary would leave "--" as the delimiter, which ordinary content can contain.
  if (boundary.empty() || boundary.size() > 200) {
    out.error = "the multipart form has no usable boundary";
    return out;
  }
  const std::string delimiter = "--" + boundary;
  std::size_t at = body.find(delimiter);
  if (at == std::string::npos) {
    out.error = "the multipart form has no part";
    return out;
  }
  // At the top of each round `at` stands on a delimiter. What follows it decides: "--" ends the
  // form with success, a line break opens a part, and anything else leaves the loop for the error
  // below.
  while (true) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0) return out;  // the closing delimiter
    if (body.compare(at, 2, "\r\n") != 0) break;
    at += 2;
    const auto headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string::npos) break;
    std::string name;
    bool isFile = false;
    std::size_t line = at;
    while (line < headersEnd) {
      auto eol = body.find("\r\n", line);
      // The last header line ends at the blank line itself; stopping there keeps the content from
      // being read as headers.
      if (eol == std::string::npos || eol > headersEnd) eol = headersEnd;
      const std::string header = body.substr(line, eol - line);
      const auto colon = header.find(':');
      if (colon != std::string::npos && lower(trim(header.substr(0, colon))) == "content-disposition") {
        const std::string value = header.substr(colon + 1);
        name = headerParameter(value, "name");
        isFile = value.find("filename") != std::string::npos;
      }
      line = eol + 2;
    }
    const std::size_t contentStart = headersEnd + 4;
    // The line break before a delimiter belongs to the delimiter, so the content "abc" followed by
    // a break and the delimiter is stored as "abc".
    const auto next = body.find("\r\n" + delimiter, contentStart);
    if (next == std::string::npos) break;
    if (!name.empty() && !isFile) out.fields.emplace(name, body.substr(contentStart, next - contentStart));
    // Skips only the line break, leaving `at` on the delimiter as the next round expects.
    at = next + 2;
  }
  // Parts read before the break are dropped, so a truncated upload yields no fields instead of
  // some of them.
  out.fields.clear();
  out.error = "the multipart form is cut short or malformed";
  return out;
}

}  // namespace

std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: in "%4" k + 2 is 2 and the size is 2, so it is
      // refused, while "%41" has size 3 and gives "A". Checking the digits first also keeps stoi
      // from throwing.
      if (k + 2 >= text.size() + 0 || !std::isxdigit(static_cast<unsigned char>(text[k + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[k + 2])))
        return std::nullopt;
      out += static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16));
      k += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string> parseQuery(const std::string& query) {
  std::map<std::string, std::string> out;
  std::size_t at = 0;
  while (at <= query.size()) {
    auto amp = query.find('&', at);
    if (amp == std::string::npos) amp = query.size();
    const std::string pair = query.substr(at, amp - at);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      // Splitting comes before decoding, so an escaped "&" or "=" stays part of its name or value.
      // A pair without "=" is a name with an empty value.
      auto name = percentDecode(pair.substr(0, eq), true);
      auto value = percentDecode(eq == std::string::npos ? std::string() : pair.substr(eq + 1), true);
      // A pair with a broken escape is left out and the others are kept; emplace ignores a
      // repeated name.
      if (name && value) out.emplace(*name, *value);
    }
    at = amp + 1;
  }
  return out;
}

FormFields parseForm(const std::string& contentType, const std::string& body) {
  const std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
  if (type == "multipart/form-data") return parseMultipart(contentType, body);
  FormFields out;
  if (type == "application/x-www-form-urlencoded") {
    out.fields = parseQuery(body);
    return out;
  }
  out.error = type.empty() ? "the request has no form (no Content-Type)"
                           : "the request's Content-Type " + type + " is not a form";
  return out;
}

std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t at = 0;
  while (at <= header.size()) {
    auto end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    const std::string pair = trim(header.substr(at, end - at));
    const auto eq = pair.find('=');
    // The name must match in case, and the first match wins. Quotes around a value are kept.
    if (eq != std::string::npos && trim(pair.substr(0, eq)) == name) return trim(pair.substr(eq + 1));
    at = end + 1;
  }
  return {};
}

}  // namespace mirelux::server
