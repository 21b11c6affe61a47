/*
 * Appends refused records to a file as JSON lines and counts them by their line ends.
 */
#include "core/DeadLetters.h"

#include <algorithm>

#include "core/Storage.h"

namespace mirelux {

std::optional<std::string> DeadLetters::keep(Storage& storage, const EventRecord& record, const std::string& why,
                                             std::int64_t at) {
  nlohmann::json line{{"at", at}, {"why", why}, {"record", record.toJson()}};
  if (!record.owner.empty()) line["owner"] = record.owner;
  // The dump escapes line breaks inside strings, so a record adds exactly one line end for count.
  return storage.append(FILE, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

std::size_t DeadLetters::count(const Storage& storage) {
  const auto text = storage.read(FILE);
  return text ? static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')) : 0;
}

}  // namespace mirelux
