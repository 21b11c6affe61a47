#include <gtest/gtest.h>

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
  ASSERT_EQ(a.record().size(), 7u);
  EXPECT_TRUE(a.record()[0].loop);
  EXPECT_EQ(a.record()[6].call, C::StopMusic);
}

TEST_F(AudioTest, AMissingSoundIsRecordedAsNotFoundAndPlaysNothing) {
  Audio& a = director->audio();
  a.playEffect("nothere.wav");
  a.playBackgroundMusic("nothere.wav");
  ASSERT_EQ(a.record().size(), 2u);
  EXPECT_FALSE(a.record()[0].found);
  EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
  // Resuming what never played changes nothing.
  a.resumeBackgroundMusic();
  EXPECT_EQ(a.musicState(), Audio::MusicState::Stopped);
}

}  // namespace
}  // namespace mirelux::test
