/*
 * Answers GET and HEAD requests from the files below one root directory. serve decodes the path,
 * rebuilds it part by part, resolves links and checks the result against the root before it looks
 * for a packed copy. Size, time stamp and encoding then form the ETag, which settles whether a 304
 * is enough or the body must be read. The object holds only the root, so serve changes nothing in
 * it.
 */
#include "server/WebFiles.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "server/FormData.h"

namespace mirelux::server {

namespace fs = std::filesystem;

namespace {

// 256 MiB. A body is read into memory whole, so larger files are answered with 404.
constexpr std::uintmax_t MAX_FILE = 256ull << 20;

HttpResponse plain(int status, const std::string& message) {
  HttpResponse r;
  r.status = status;
  r.body = nlohmann::json{{"msg", message}, {"res", nlohmann::json::object()}, {"ret", status}}.dump();
  return r;
}

// Compares whole path components, not characters: /srv/web2 is not within /srv/web although the
// text starts the same. The root counts as within itself.
bool isWithin(const fs::path& root, const fs::path& file) {
  auto r = root.begin(), f = file.begin();
  for (; r != root.end(); ++r, ++f)
    if (f == file.end() || *r != *f) return false;
  return true;
}

}  // namespace

WebFiles::WebFiles(const fs::path& root) {
  std::error_code ec;
  // The root is stored with its links resolved, because serve compares it with resolved file
  // paths.
  root_ = fs::canonical(root, ec);
  if (ec || !fs::is_directory(root_)) throw std::runtime_error("--web " + root.string() + " is not a directory");
}

std::string WebFiles::contentType(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".woff2", "font/woff2"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".mp3", "audio/mpeg"},
      {".txt", "text/plain; charset=utf-8"},
      {".data", "application/octet-stream"},
  };
  // The extension keeps its dot and its case, so ".PNG" gets the fallback type.
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

std::string WebFiles::cacheControl(const fs::path& file) {
  // At least eight lower-case hex digits after a dot or dash, then an extension: "app.3f9a1c07.js"
  // matches, "app-12345.js" does not.
  static const std::regex hashed(R"(.*[.-][0-9a-f]{8,}\.[A-Za-z0-9]+)");
  const std::string name = file.filename().string();
  const std::string ext = file.extension().string();
  // Tested before the hash, so a page with a hash in its name is still revalidated.
  if (name == "sw.js" || name == "service-worker.js" || name == "serviceworker.js" || ext == ".html" ||
      ext == ".webmanifest")
    return "no-cache";
  if (std::regex_match(name, hashed)) return "public, max-age=31536000, immutable";
  return "no-cache";
}

HttpResponse WebFiles::serve(const HttpRequest& request) const {
  if (request.method != "GET" && request.method != "HEAD") {
    HttpResponse r = plain(405, "only GET and HEAD are served here");
    r.headers.emplace_back("Allow", "GET, HEAD");
    return r;
  }
  // Decoding comes before the checks below, so they see an encoded ".." or backslash in its plain
  // form.
  auto decoded = percentDecode(request.path, false);
  if (!decoded || decoded->empty() || (*decoded)[0] != '/' || decoded->find('\0') != std::string::npos ||
      decoded->find('\\') != std::string::npos)
    return plain(400, "not a usable path");
  std::string path = *decoded;
  if (path.back() == '/') path += "index.html";
  fs::path relative;
  std::stringstream parts(path.substr(1));
  std::string part;
  while (std::getline(parts, part, '/')) {
    // Empty parts come from doubled slashes: "/a//b" becomes a/b. A path of "/." leaves nothing,
    // hence the index.html below.
    if (part.empty() || part == ".") continue;
    if (part == "..") return plain(404, "no such file");
    relative /= part;
  }
  if (relative.empty()) relative = "index.html";
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(root_ / relative, ec);
  // A link that leads out of the directory is refused like "..".
  if (ec || !isWithin(root_, file) || !fs::is_regular_file(file, ec)) return plain(404, "no such file");

  fs::path sent = file;
  std::string encoding;
  const std::string accepted = request.header("accept-encoding");
  // Brotli is tried before gzip, and the first copy that exists within the root is taken.
  for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    const fs::path packed = fs::path(file.string() + suffix);
    if (accepted.find(name) != std::string::npos && fs::is_regular_file(packed, ec) &&
        isWithin(root_, fs::weakly_canonical(packed, ec))) {
      sent = packed;
      encoding = name;
      break;
    }
  }
  const auto size = fs::file_size(sent, ec);
  if (ec || size > MAX_FILE) return plain(404, "no such file");
  const auto stamp = fs::last_write_time(sent, ec).time_since_epoch().count();
  std::ostringstream tag;
  // A file of 500 bytes sent as gzip gets a tag of the form "1f4-<time in hex>-gzip". The suffix
  // keeps the packed and plain forms apart in a browser's cache.
  tag << '"' << std::hex << size << '-' << stamp << (encoding.empty() ? "" : "-" + encoding) << '"';

  HttpResponse r;
  // Taken from the requested file, not the packed one, so app.js.br still goes out as JavaScript.
  r.contentType = contentType(file);
  r.headers.emplace_back("Cache-Control", cacheControl(file));
  r.headers.emplace_back("ETag", tag.str());
  r.headers.emplace_back("Vary", "Accept-Encoding");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (!encoding.empty()) r.headers.emplace_back("Content-Encoding", encoding);
  if (request.header("if-none-match") == tag.str()) {
    r.status = 304;
    return r;
  }
  std::ifstream in(sent, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  // An unopened file fails here. An empty one marks only the output stream as failed, so it is
  // served with an empty body.
  if (!in && !in.eof()) return plain(500, "cannot read the file");
  r.body = body.str();
  r.headOnly = request.method == "HEAD";
  return r;
}

}  // namespace mirelux::server
