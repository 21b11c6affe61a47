#pragma once
#include <cstdint>
#include <optional>

namespace mirelux {

// MusicData: the player's two switches, kept in "musicdata.txt". Both on at first start.
struct MusicSettings {
  bool music = true;
  bool sound = true;
};

// FirstLoginData, kept in "firstlogindata.txt": the guide marker (1 once the main island
// has shown its guide) and the settings-corner flag (1 open, 0 closed; absent: closed).
struct FirstLoginFlags {
  std::optional<std::int64_t> firstLogin;
  std::optional<std::int64_t> flag;
  bool empty() const { return !firstLogin && !flag; }
};

}  // namespace mirelux
