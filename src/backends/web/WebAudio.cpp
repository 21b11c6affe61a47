/*
 * Turns each audio request into one mx_audio() call: a number for the action, a path or null, and
 * a flag that means loop when playing, release when stopping.
 */
#include "backends/web/WebAudio.h"

#include "backends/web/WebPage.h"

namespace mirelux {

namespace {
// mx_audio() is told the action by number alone, so these values must stay.
enum Call { PLAY_MUSIC = 0, PAUSE = 1, RESUME = 2, STOP = 3, REWIND = 4, EFFECT = 5, STOP_EFFECTS = 6 };
}

void WebAudio::onPlayMusic(const std::string& path, bool loop) { mx_audio(PLAY_MUSIC, path.c_str(), loop); }
void WebAudio::onPauseMusic() { mx_audio(PAUSE, nullptr, 0); }
void WebAudio::onResumeMusic() { mx_audio(RESUME, nullptr, 0); }
void WebAudio::onStopMusic(bool release) { mx_audio(STOP, nullptr, release); }
void WebAudio::onRewindMusic() { mx_audio(REWIND, nullptr, 0); }
void WebAudio::onPlayEffect(const std::string& path, bool loop) { mx_audio(EFFECT, path.c_str(), loop); }
void WebAudio::onStopEffects() { mx_audio(STOP_EFFECTS, nullptr, 0); }

}  // namespace mirelux
