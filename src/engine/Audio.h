#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelux {

class SearchPaths;

// Background music (one looping track: play, pause, resume, stop, rewind) and sound
// effects. This class keeps the state and a record of everything it was asked to do,
// so tests can check sounds; by itself it is silent (the headless backend uses it as
// is). The window backend's mixer derives from it and makes the sounds.
class Audio {
 public:
  enum class Call { PlayMusic, PauseMusic, ResumeMusic, StopMusic, RewindMusic, PlayEffect, StopEffects };
  struct Entry {
    Call call;
    std::string name;  // the file for PlayMusic and PlayEffect
    bool loop = false;
    bool found = true;  // whether the file was in the search paths
  };
  enum class MusicState { Stopped, Playing, Paused };

  // The sound files are found through `paths`, which outlive the audio.
  explicit Audio(const SearchPaths& paths) : paths_(paths) {}
  virtual ~Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  void playBackgroundMusic(const std::string& name, bool loop = true);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // `release` also forgets the loaded track.
  void stopBackgroundMusic(bool release = false);
  void rewindBackgroundMusic();
  void playEffect(const std::string& name, bool loop = false);
  void stopAllEffects();

  // A file the backend fetches after the start (a page loads its music after the first
  // frame, since it cannot sound before the player's first touch anyway). Until it
  // arrives, asking for it is not an error: the music asked for starts when fileArrived
  // names it, paused if it was paused meanwhile, and not at all if it was stopped or
  // another track was asked for. Effects with that file stay silent until then.
  void awaitFile(const std::string& name);
  void fileArrived(const std::string& name);

  MusicState musicState() const { return state_; }
  bool isBackgroundMusicPlaying() const { return state_ == MusicState::Playing; }
  const std::string& musicName() const { return music_; }

  const std::vector<Entry>& record() const { return record_; }
  void clearRecord() { record_.clear(); }
  // How often the record holds that call (with that file, when one is given).
  size_t count(Call call, const std::string& name = "") const;

 protected:
  // What a sounding backend does; `path` is where the file was found.
  virtual void onPlayMusic(const std::string& path, bool loop) {}
  virtual void onPauseMusic() {}
  virtual void onResumeMusic() {}
  virtual void onStopMusic(bool release) {}
  virtual void onRewindMusic() {}
  virtual void onPlayEffect(const std::string& path, bool loop) {}
  virtual void onStopEffects() {}

 private:
  struct AwaitedMusic {
    bool loop = true;
    bool paused = false;
  };
  std::string locate(const std::string& name, bool& found) const;
  const SearchPaths& paths_;
  std::vector<Entry> record_;
  MusicState state_ = MusicState::Stopped;
  std::string music_;
  std::set<std::string> awaited_;
  std::optional<AwaitedMusic> awaitedMusic_;  // the music_ asked for before its file arrived
};

}  // namespace mirelux
