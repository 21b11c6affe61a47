#include "core/LastSeen.h"

#include <charconv>
#include <string>

namespace mirelux {

std::optional<std::int64_t> LastSeen::read() const {
  const auto text = storage_.read(FILE);
  if (!text) return std::nullopt;
  std::int64_t moment = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, moment);
  if (ec != std::errc() || text->empty() || (ptr != end && std::string(ptr, end) != "\n") || moment < 0) {
    console_.diag(storage_.describe(FILE) + ": not a time in seconds (" + std::to_string(text->size()) +
                  " bytes); the away diary starts from now");
    return std::nullopt;
  }
  return moment;
}

void LastSeen::write(std::int64_t moment) {
  if (auto why = storage_.writeAtomic(FILE, std::to_string(moment) + "\n"))
    console_.diag(storage_.describe(FILE) + ": cannot keep the time: " + *why);
}

}  // namespace mirelux
