#pragma once
// Build settings of the game: fixed when the game is built, never changed while it runs.
// The two state-file secrets and the server address are only defaults here; the
// environment and the command line may replace them (see Settings).

namespace mirelux::build {

inline constexpr int DEBUG_LEVEL = 1;  // 0 none, 1 reduced, 2 verbose
inline constexpr bool SHOW_FPS = false;
inline constexpr bool MEMORY_REPORT = false;
inline constexpr const char* ORIENTATION = "portrait";
inline constexpr int DESIGN_WIDTH = 750;
inline constexpr int DESIGN_HEIGHT = 1334;
inline constexpr const char* SCALING = "fixed width";

// Default secrets of the state file: the 4-character cipher key and the 5-character
// signing secret. Override with MIRELUX_STATE_KEY / MIRELUX_STATE_SECRET.
inline constexpr const char* STATE_KEY = "m1rx";
inline constexpr const char* STATE_SECRET = "lux55";

inline constexpr const char* SERVER_URL = "http://127.0.0.1:8765/";

}  // namespace mirelux::build
