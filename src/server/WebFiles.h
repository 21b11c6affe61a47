#pragma once
#include <filesystem>
#include <string>

#include "server/HttpServer.h"

namespace mirelux::server {

// The static files of one directory, served at "/" (index.html for a path that ends in
// "/"). Paths that climb out of the directory (by "..", an encoded "..", a backslash or
// a link that points outside) are refused. A file is served precompressed (name.br or
// name.gz beside it) to a browser that takes that encoding. Pages, the web app manifest
// and the service worker are revalidated on every load ("no-cache", with an ETag);
// files whose names carry a content hash may be kept for a year.
class WebFiles {
 public:
  // Throws std::runtime_error when `root` is not a readable directory.
  explicit WebFiles(const std::filesystem::path& root);

  // GET and HEAD only; anything else gets 405.
  HttpResponse serve(const HttpRequest& request) const;

  static std::string contentType(const std::filesystem::path& file);
  static std::string cacheControl(const std::filesystem::path& file);

 private:
  std::filesystem::path root_;
};

}  // namespace mirelux::server
