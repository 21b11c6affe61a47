#pragma once

namespace mirelux {

// While one lives, the ALSA library's own complaints ("ALSA lib confmisc.c:855:(parse_card)
// cannot find card '0'" and the like, printed when a machine has no sound card) are
// dropped; the audio layer says in one line of its own that it plays silently. The
// library's default reporting comes back when the last one goes. Without ALSA at build
// time it does nothing.
class QuietAlsa {
 public:
  QuietAlsa();
  ~QuietAlsa();
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace mirelux
