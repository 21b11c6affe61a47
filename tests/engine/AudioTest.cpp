/*
 * Checks the bookkeeping of Audio: its record of calls, its music state and what its playback
 * hooks are told. SoundingAudio overrides some of those hooks and lists what they hear, so a test
 * can compare what was asked with what would sound. The later tests announce a file with
 * awaitFile, ask for it, and then call fileArrived, which decides what becomes of the request.
 * Messages are caught by exchanging the buffer of std::cerr around the calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Audio.h"
#include "engine/PlatformFixture.h"

namespace mirelux::test {
namespace {

using AudioTest = PlatformTest;

TEST_F(AudioTest, TheRecordKeepsEveryCallAndTheMusicState) {
  Audio& a = director->audio();
  using C = Audio::Call;
  using S = Audio::MusicState;
  a.playBackgroundMusic("red.png");  // any file found through the search paths will do
  EXPECT_EQ(a.musicState(), S::Playing);
  a.pauseBackgroundMusic();
  EXPECT_EQ(a.musicState(), S::Paused);
  a.resumeBackgroundMusic();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.rewindBackgroundMusic();
  a.playEffect("blue.png");
  a.playEffect("blue.png");
  a.stopBackgroundMusic(true);
  EXPECT_EQ(a.musicState(), S::Stopped);
  EXPECT_EQ(a.musicName(), "");
  EXPECT_EQ(a.count(C::PlayEffect, "blue.png"), 2u);
  EXPECT_EQ(a.count(C::PlayMusic), 1u);
  // Play, pause, resume, rewind, two effects and stop; asking for the state adds no entry.
  ASSERT_EQ(a.record().size(), 7u);
  // The call gave no loop argument, so music loops by default.
  EXPECT_TRUE(a.record()[0].loop);
  EXPECT_EQ(a.record()[6].call, C::StopMusic);
}

TEST_F(AudioTest, AMissingSoundIsRecordedAsNotFoundAndPlaysNothing) {
  Audio& a = director->audio();
  a.playEffect("nothere.wav");
  a.playBackgroundMusic("nothere.wav");
  // Calls that find no file are recorded too.
  ASSERT_EQ(a.record().size(), 2u);
  EXPECT_FALSE(a.record()[0].found);
  EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
  // Resuming what never played changes nothing.
  a.resumeBackgroundMusic();
  EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
}

// What a sounding backend was told, in order.
class SoundingAudio : public Audio {
 public:
  using Audio::Audio;
  // Holds file names without their folder, which differs from run to run.
  std::vector<std::string> heard;

 protected:
  void onPlayMusic(const std::string& path, bool loop) override {
    heard.push_back("play " + std::filesystem::path(path).filename().string() + (loop ? " loop" : ""));
  }
  void onPauseMusic() override { heard.push_back("pause"); }
  void onPlayEffect(const std::string& path, bool) override {
    heard.push_back("effect " + std::filesystem::path(path).filename().string());
  }
};

TEST_F(AudioTest, MusicWhoseFileComesLaterStartsWhenItArrivesAsLastAsked) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto later = std::filesystem::temp_directory_path() / ("mirelux-audio-later-" + std::to_string(::getpid()));
  std::filesystem::remove_all(later);
  std::filesystem::create_directories(later);
  res().searchPaths().add(later.string() + "/");
  struct Case {
    const char* name;
    std::function<void(Audio&)> meanwhile;
    Audio::MusicState after;
    std::vector<std::string> heard;
  };
  // Only the last wish counts on arrival: a pause still starts the track and then pauses it, a
  // pause taken back leaves no trace, and a stop or another track drops the awaited one.
  const std::vector<Case> cases = {
      {"nothing else asked", [](Audio&) {}, Audio::MusicState::Playing, {"play ocean.wav loop"}},
      {"paused meanwhile",
       [](Audio& a) { a.pauseBackgroundMusic(); },
       Audio::MusicState::Paused,
       {"play ocean.wav loop", "pause"}},
      {"paused and resumed",
       [](Audio& a) { a.pauseBackgroundMusic(), a.resumeBackgroundMusic(); },
       Audio::MusicState::Playing,
       {"play ocean.wav loop"}},
      {"stopped meanwhile", [](Audio& a) { a.stopBackgroundMusic(); }, Audio::MusicState::Stopped, {}},
      {"another track asked",
       [](Audio& a) { a.playBackgroundMusic("red.png", false); },
       Audio::MusicState::Playing,
       {"play red.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left the file behind, and here it must be missing again.
    std::filesystem::remove(later / "ocean.wav");
    SoundingAudio a(res().searchPaths());
    a.awaitFile("ocean.wav");
    std::ostringstream said;
    auto* old = std::cerr.rdbuf(said.rdbuf());
    a.playBackgroundMusic("ocean.wav");
    // An effect is not made up for later: no case expects an "effect" entry.
    a.playEffect("ocean.wav");
    // Put back before the checks, because the stream would otherwise keep pointing at a local
    // buffer.
    std::cerr.rdbuf(old);
    EXPECT_EQ(said.str(), "") << "a file on its way is not an error";
    EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
    c.meanwhile(a);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // arrival is announced.
    std::ofstream(later / "ocean.wav") << "RIFF";
    a.fileArrived("ocean.wav");
    EXPECT_EQ(a.musicState(), c.after);
    EXPECT_EQ(a.heard, c.heard);
  }
  std::filesystem::remove_all(later);
}

TEST_F(AudioTest, AFileThatArrivesElsewhereIsReportedMissingThen) {
  SoundingAudio a(res().searchPaths());
  a.awaitFile("ocean.wav");
  a.playBackgroundMusic("ocean.wav");
  std::ostringstream said;
  // Caught only from here on, so the message found below comes from the arrival and not from the
  // play call.
  auto* old = std::cerr.rdbuf(said.rdbuf());
  a.fileArrived("ocean.wav");  // but not into any search path
  std::cerr.rdbuf(old);
  EXPECT_NE(said.str().find("\"ocean.wav\" is in none of the search paths"), std::string::npos);
  EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
  EXPECT_TRUE(a.heard.empty());
}

}  // namespace
}  // namespace mirelux::test
