/*
 * Stores one moment as decimal text with a line break and reads it back strictly, so that a
 * damaged file is not taken for a time.
 */
#include "core/MomentFile.h"

#include <charconv>

namespace mirelux {

std::optional<std::int64_t> readMomentFile(const Storage& storage, const char* file, Console& console,
                                           const std::string& thenWhat) {
  const auto text = storage.read(file);
  if (!text) return std::nullopt;
  std::int64_t moment = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, moment);
  // The number must fill the whole text apart from one optional line break: "12" and "12\n" pass,
  // while "12 \n", "12\r\n", " 12", "-5" and a number too big for 64 bits are refused.
  if (ec != std::errc() || text->empty() || (ptr != end && std::string(ptr, end) != "\n") || moment < 0) {
    console.diag(storage.describe(file) + ": not a time in seconds (" + std::to_string(text->size()) + " bytes); " +
                 thenWhat);
    return std::nullopt;
  }
  return moment;
}

std::optional<std::string> writeMomentFile(Storage& storage, const char* file, std::int64_t moment) {
  return storage.writeAtomic(file, std::to_string(moment) + "\n");
}

}  // namespace mirelux
