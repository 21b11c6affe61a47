/*
 * Copies the shipped tables into a temporary directory that each object owns, where edits leave
 * the source tree untouched.
 */
#include "support/TableCopy.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace mirelux::test {

namespace fs = std::filesystem;

TableCopy::TableCopy() {
  // The process id separates test programs running at once, and the counter separates copies
  // within one.
  static std::atomic<int> n{0};
  root_ = fs::temp_directory_path() / ("mirelux-tables-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  fs::create_directories(root_ / "res");
  fs::copy(fs::path(MIRELUX_SOURCE_DIR) / "res" / "SystemData", root_ / "res" / "SystemData",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TableCopy::~TableCopy() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing from the destructor.
  fs::remove_all(root_, ec);
}

void TableCopy::edit(const std::string& name, const std::function<void(nlohmann::json&)>& change) {
  std::ifstream in(file(name));
  std::stringstream ss;
  ss << in.rdbuf();
  // Text that is not valid JSON throws here, before the file is rewritten.
  auto doc = nlohmann::json::parse(ss.str());
  change(doc);
  write(name, doc.dump(2));
}

void TableCopy::write(const std::string& name, const std::string& text) { std::ofstream(file(name)) << text; }

void TableCopy::remove(const std::string& name) { fs::remove(file(name)); }

}  // namespace mirelux::test
