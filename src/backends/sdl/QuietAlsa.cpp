/*
 * Counts the living objects so that overlapping ones change ALSA's error handler only twice: the
 * first installs one that drops messages, the last restores the default with null.
 */
#include "backends/sdl/QuietAlsa.h"

#ifdef MIRELUX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace mirelux {

#ifdef MIRELUX_HAVE_ALSA
namespace {
int holders = 0;  // the game's thread only
void dropMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

QuietAlsa::QuietAlsa() {
  if (holders++ == 0) snd_lib_error_set_handler(dropMessage);
}

QuietAlsa::~QuietAlsa() {
  if (--holders == 0) snd_lib_error_set_handler(nullptr);
}
#else
QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
#endif

}  // namespace mirelux
