#pragma once
#include "engine/Audio.h"

namespace mirelux {

// The engine's audio on Web Audio: the music loop and the effects, decoded by the
// browser from the game's sound files. The page starts sounding at the first touch, as
// browsers allow.
class WebAudio : public Audio {
 public:
  using Audio::Audio;

 protected:
  void onPlayMusic(const std::string& path, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic(bool release) override;
  void onRewindMusic() override;
  void onPlayEffect(const std::string& path, bool loop) override;
  void onStopEffects() override;
};

}  // namespace mirelux
