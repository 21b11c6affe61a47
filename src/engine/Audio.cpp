/*
 * Requests are written to the record whether or not they have an effect; then the state is updated
 * and the hook for a sounding backend is called. Pause, resume and rewind reach their hooks only
 * in a fitting state, while the stop calls reach theirs each time.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <iostream>

#include "base/SearchPaths.h"

namespace mirelux {

std::string Audio::locate(const std::string& name, bool& found) const {
  auto p = paths_.find(name);
  found = p.has_value();
  if (!found && !awaited_.count(name)) std::cerr << "audio: \"" << name << "\" is in none of the search paths\n";
  return found ? p->string() : std::string();
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
  bool found = false;
  std::string path = locate(name, found);
  record_.push_back({Call::PlayMusic, name, loop, found});
  // The name is kept even when the file is not found, because fileArrived compares against it.
  music_ = name;
  state_ = found ? MusicState::Playing : MusicState::Stopped;
  // A new request replaces one still waiting for its file.
  awaitedMusic_.reset();
  if (found) {
    onPlayMusic(path, loop);
  } else if (awaited_.count(name)) {
    awaitedMusic_ = AwaitedMusic{loop, false};
  }
}

void Audio::awaitFile(const std::string& name) { awaited_.insert(name); }

void Audio::fileArrived(const std::string& name) {
  // Removed first, so that if the file still cannot be found, the replay below reports it instead
  // of waiting again.
  awaited_.erase(name);
  if (!awaitedMusic_ || name != music_) return;
  // A copy, since playBackgroundMusic resets awaitedMusic_.
  const AwaitedMusic asked = *awaitedMusic_;
  // Goes through the public calls, so the record gains a second PlayMusic entry and, if paused,
  // another PauseMusic.
  playBackgroundMusic(name, asked.loop);
  if (asked.paused) pauseBackgroundMusic();
}

void Audio::pauseBackgroundMusic() {
  record_.push_back({Call::PauseMusic, "", false, true});
  // While the file is awaited the state is Stopped, so the wish to pause is remembered here.
  if (awaitedMusic_) awaitedMusic_->paused = true;
  if (state_ == MusicState::Playing) {
    state_ = MusicState::Paused;
    onPauseMusic();
  }
}

void Audio::resumeBackgroundMusic() {
  record_.push_back({Call::ResumeMusic, "", false, true});
  if (awaitedMusic_) awaitedMusic_->paused = false;
  if (state_ == MusicState::Paused) {
    state_ = MusicState::Playing;
    onResumeMusic();
  }
}

void Audio::stopBackgroundMusic(bool release) {
  record_.push_back({Call::StopMusic, "", false, true});
  state_ = MusicState::Stopped;
  awaitedMusic_.reset();
  if (release) music_.clear();
  onStopMusic(release);
}

void Audio::rewindBackgroundMusic() {
  record_.push_back({Call::RewindMusic, "", false, true});
  // Paused music is rewound too and stays paused in the state.
  if (state_ != MusicState::Stopped) onRewindMusic();
}

void Audio::playEffect(const std::string& name, bool loop) {
  bool found = false;
  std::string path = locate(name, found);
  record_.push_back({Call::PlayEffect, name, loop, found});
  if (found) onPlayEffect(path, loop);
}

void Audio::stopAllEffects() {
  record_.push_back({Call::StopEffects, "", false, true});
  onStopEffects();
}

size_t Audio::count(Call call, const std::string& name) const {
  return size_t(std::count_if(record_.begin(), record_.end(),
                              [&](const Entry& e) { return e.call == call && (name.empty() || e.name == name); }));
}

}  // namespace mirelux
