#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "screens/GameRun.h"

namespace mirelux::test {

inline std::string currentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// What the side files say before a run starts (nothing written for an unset field).
struct SavedSettings {
  std::optional<bool> music, sound;
  std::optional<int> firstLogin, flag;
};

inline void writeSettings(const std::filesystem::path& dir, const SavedSettings& s) {
  FileStorage files(dir);
  if (s.music || s.sound)
    files.writeAtomic("musicdata.txt",
                      nlohmann::json{{"music", s.music.value_or(true)}, {"sound", s.sound.value_or(true)}}.dump());
  nlohmann::json flags = nlohmann::json::object();
  if (s.firstLogin) flags["firstLogin"] = *s.firstLogin;
  if (s.flag) flags["flag"] = *s.flag;
  if (!flags.empty()) files.writeAtomic("firstlogindata.txt", flags.dump());
}

// Options of a run on a fresh data directory named after the test, with settings saved.
inline GameRun::Options freshOptions(const SavedSettings& s = {}, const std::string& suffix = "") {
  GameRun::Options o;
  o.dataDir = freshDataDir(currentTestName() + suffix);
  writeSettings(o.dataDir, s);
  return o;
}

// A returning player: the guide was shown before.
inline SavedSettings returning() {
  SavedSettings s;
  s.firstLogin = 1;
  return s;
}

// Through the loading screen to the main island, with the screens not yet built standing in.
// Every text under `node`, depth first.
inline std::vector<std::string> textsUnder(Node& node) {
  std::vector<std::string> out;
  if (auto* t = dynamic_cast<Text*>(&node)) out.push_back(t->getString());
  for (const auto& child : node.children()) {
    auto more = textsUnder(*child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

inline void toMainIsland(GameRun& run) {
  registerProbes(run, {"OwnIsland", "ShopScene", "PackageScene"});
  run.script("wait 3");
}

}  // namespace mirelux::test
