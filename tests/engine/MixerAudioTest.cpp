// The sounding audio layer on a machine as it is: with no sound card it says so in one
// line of its own and the sound library's own complaints stay off the console.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backends/sdl/MixerAudio.h"
#include "base/SearchPaths.h"

namespace mirelux {
namespace {

// Everything written to file descriptor 2 (C and C++ streams alike) while `run` runs.
template <class F>
std::string standardErrorOf(F run) {
  char name[] = "/tmp/mirelux-stderr-XXXXXX";
  const int file = ::mkstemp(name);
  const int saved = ::dup(2);
  std::fflush(stderr);
  std::cerr.flush();
  ::dup2(file, 2);
  run();
  std::fflush(stderr);
  std::cerr.flush();
  ::dup2(saved, 2);
  ::close(saved);
  ::close(file);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(name);
  return text.str();
}

TEST(MixerAudio, OpeningThroughAlsaPrintsAtMostItsOwnLine) {
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);  // the driver that complains when there is no card
  bool sounding = false;
  const std::string err = standardErrorOf([&] {
    SearchPaths paths;
    MixerAudio audio(paths);
    sounding = audio.sounding();
  });
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  if (sounding) {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_EQ(err.rfind("audio: no audio device, playing silently (", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  }
}

}  // namespace
}  // namespace mirelux
