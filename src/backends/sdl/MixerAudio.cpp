/*
 * Plays one music track and any number of cached effects through SDL_mixer. The constructor tries
 * once to open the device and records the outcome in open_; without it each hook returns at once.
 * The track is loaded again only when its path changes or it was released, while decoded effects
 * stay in effects_ until the destructor.
 */
#include "backends/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <iostream>

#include "backends/sdl/QuietAlsa.h"

namespace mirelux {

MixerAudio::MixerAudio(const SearchPaths& paths) : Audio(paths) {
  QuietAlsa quiet;  // no card: one line of ours below instead of a screenful of the library's
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "audio: no audio device, playing silently (" << Mix_GetError() << ")\n";
    return;
  }
  Mix_AllocateChannels(16);
  open_ = true;
}

MixerAudio::~MixerAudio() {
  if (!open_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [p, c] : effects_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::onPlayMusic(const std::string& path, bool loop) {
  if (!open_) return;
  if (path != musicPath_ || !music_) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    musicPath_ = music_ ? path : "";
    if (!music_) {
      std::cerr << "audio: \"" << path << "\" cannot be played: " << Mix_GetError() << "\n";
      return;
    }
  }
  musicLoop_ = loop;
  // This call counts plays while Mix_PlayChannel counts repeats, so 1 here and 0 in onPlayEffect
  // both mean once; -1 loops in both.
  Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::onPauseMusic() {
  if (open_) Mix_PauseMusic();
}

void MixerAudio::onResumeMusic() {
  if (open_) Mix_ResumeMusic();
}

void MixerAudio::onStopMusic(bool release) {
  if (!open_) return;
  Mix_HaltMusic();
  if (release && music_) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
  }
}

void MixerAudio::onRewindMusic() {
  if (!open_ || !music_) return;
  // Not every format can seek; starting the track again has the same effect.
  bool paused = Mix_PausedMusic();
  Mix_HaltMusic();
  Mix_PlayMusic(music_, musicLoop_ ? -1 : 1);
  // Starting the track clears a pause, so the state read before the halt is put back.
  if (paused) Mix_PauseMusic();
}

void MixerAudio::onPlayEffect(const std::string& path, bool loop) {
  if (!open_) return;
  // The lookup adds a null entry for a new path. A failed load erases it, so the next call tries
  // the file again.
  Mix_Chunk*& c = effects_[path];
  if (!c) c = Mix_LoadWAV(path.c_str());
  if (!c) {
    std::cerr << "audio: \"" << path << "\" cannot be played: " << Mix_GetError() << "\n";
    effects_.erase(path);
    return;
  }
  Mix_PlayChannel(-1, c, loop ? -1 : 0);
}

void MixerAudio::onStopEffects() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace mirelux
