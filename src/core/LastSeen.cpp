/*
 * Reads and writes the moment through the shared moment-file functions, adding the file name and
 * the console messages.
 */
#include "core/LastSeen.h"

#include "core/MomentFile.h"

namespace mirelux {

std::optional<std::int64_t> LastSeen::read() const {
  return readMomentFile(storage_, FILE, console_, "the away diary starts from now");
}

void LastSeen::write(std::int64_t moment) {
  // A failed write is reported on the console only; the caller is not told.
  if (auto why = writeMomentFile(storage_, FILE, moment))
    console_.diag(storage_.describe(FILE) + ": cannot keep the time: " + *why);
}

}  // namespace mirelux
