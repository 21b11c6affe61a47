#pragma once
#include <map>
#include <string>

#include "engine/Audio.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace mirelux {

// Audio that sounds, through SDL_mixer. When no audio device can be opened it stays
// silent (and says so once on standard error) but keeps its record like the base.
class MixerAudio : public Audio {
 public:
  explicit MixerAudio(const SearchPaths& paths);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;
  bool sounding() const { return open_; }

 protected:
  void onPlayMusic(const std::string& path, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic(bool release) override;
  void onRewindMusic() override;
  void onPlayEffect(const std::string& path, bool loop) override;
  void onStopEffects() override;

 private:
  bool open_ = false;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  bool musicLoop_ = true;
  std::map<std::string, Mix_Chunk*> effects_;
};

}  // namespace mirelux
