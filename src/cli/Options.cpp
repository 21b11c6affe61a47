/*
 * Builds the run's options in layers: defaults first, then the environment, then the command line,
 * where a later word overwrites an earlier one. A subcommand in first place ends the parse at
 * once, with its words handed on unread. Otherwise each value is checked as it is read, while
 * rules that join two options, and the look at the disk, wait until all words are known. A value
 * that fails a check is thrown as a UsageError that names its option, and the partly filled
 * options are lost with it.
 */
#include "cli/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/ScaledClock.h"
#include "cli/AppSettings.h"
#include "core/ConfigTables.h"

namespace mirelux {

namespace {

// Accepts text only when the whole of it is a number from lo to hi, both included. from_chars
// skips no spaces, takes no plus sign and allows a minus only for signed types, so "-1" fails for
// an unsigned T. Overflow comes back in ec, and "12x" fails because p stops at the x.
template <class T>
T wholeValue(const std::string& option, const std::string& text, T lo, T hi) {
  T v{};
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
    throw UsageError{option + ": \"" + text + "\" is not a valid whole number"};
  return v;
}

// stod throws both for text that is no number and for one out of range; the empty catch sends both
// to the same error as a failed check. It also stops quietly at the first odd character, so "2x"
// is caught by used being 1 of 2, and it reads "inf" and "nan", which isfinite turns away.
double positiveReal(const std::string& option, const std::string& text) {
  try {
    std::size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && std::isfinite(v) && v > 0) return v;
  } catch (...) {}
  throw UsageError{option + ": \"" + text + "\" is not a positive number"};
}

// The stream drops trailing zeros, so 2.0 reads "2" in the message where std::to_string would give
// "2.000000".
std::string formatScale(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The match is exact, case included. On failure the message joins the allowed words, such as
// "desktop, none".
std::string oneOf(const std::string& option, const std::string& text, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (text == a) return text;
  std::string list;
  for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
  throw UsageError{option + ": \"" + text + "\" is not one of " + list};
}

// A file with the state key on its first line and the signing secret on its second, so
// the secrets never appear in the process list.
void readSecrets(const std::string& path, Settings& s) {
  std::ifstream in(path);
  std::string key, secret;
  if (!in || !std::getline(in, key) || !std::getline(in, secret) || key.empty() || secret.empty())
    throw UsageError{"--state-secrets: " + path + " must hold the state key and the signing secret on two lines"};
  // Set only after both lines were read and found non-empty, so a bad file leaves the settings as
  // they were. The lines are taken untrimmed: a trailing space becomes part of the key or secret.
  s.stateKey = key;
  s.stateSecret = secret;
}

// What a run needs from outside, checked before the run creates anything (the data
// directory, its database, the window): the script file and the configuration tables.
void checkBeforeStart(Options& o, bool resourceRootGiven) {
  // An empty path means that no script was given. The error_code form answers false for a path
  // that can't be examined, where the other form would throw something that isn't a UsageError.
  if (!o.script.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.script, ec))
      throw UsageError{"--script: \"" + o.script.string() + "\" is not a file"};
    // A regular file may still deny reading, which only opening it shows.
    if (!std::ifstream(o.script)) throw UsageError{"--script: \"" + o.script.string() + "\" cannot be read"};
  }
  std::error_code ec;
  // A directory given by hand is used or refused; the search below never replaces it, so a
  // mistyped --res can't run with other tables.
  if (resourceRootGiven) {
    if (!std::filesystem::is_regular_file(o.resourceRoot / THINGS_TABLE_FILE, ec))
      throw UsageError{"--res: \"" + o.resourceRoot.string() + "\" holds no " + THINGS_TABLE_FILE};
    return;
  }
  o.resourceRoot = defaultResourceRoot();
  if (o.resourceRoot.empty()) {
    std::string looked;
    for (const auto& dir : resourceRootCandidates()) looked += "\n  " + dir.string();
    throw UsageError{std::string("the game's resources (") + THINGS_TABLE_FILE + ") are in none of:" + looked +
                     "\ngive their directory with --res DIR"};
  }
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args, Settings fromEnvironment) {
  Options o;
  o.settings = std::move(fromEnvironment);
  o.dataDir = defaultDataDir();
  bool resourceRootGiven = false;
  // Read before the loop so that --signin-gold can overwrite it. A bad value here ends the parse
  // even if that option is given or a subcommand follows.
  if (const char* g = std::getenv("MIRELUX_SIGNIN_GOLD"))
    o.signinGold = wholeValue<long long>("MIRELUX_SIGNIN_GOLD", g, 0, 1'000'000'000);

  static const std::pair<const char*, Options::Command> SUBCOMMANDS[] = {{"save", Options::Command::Save},
                                                                         {"sync", Options::Command::Sync},
                                                                         {"yield", Options::Command::Yield},
                                                                         {"balance", Options::Command::Balance}};
  // Only the first word can name a subcommand: in "--headless save" the word "save" reaches the
  // loop and is an unknown option.
  if (!args.empty())
    for (const auto& [name, command] : SUBCOMMANDS)
      if (args[0] == name) {
        o.command = command;
        o.subcommandArgs.assign(args.begin() + 1, args.end());
        return o;
      }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own step goes past it. The next word is taken whatever
    // it looks like: "--res --headless" makes "--headless" the directory. The reference a still
    // names the option after i has moved.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // The loop goes on, so a bad word after --help is still a usage error.
      o.command = Options::Command::Help;
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--res") {
      o.resourceRoot = value();
      resourceRootGiven = true;
    } else if (a == "--server") {
      o.settings.serverUrl = value();
      // The empty test must come first, since back() on an empty string is undefined.
      if (o.settings.serverUrl.empty() || o.settings.serverUrl.back() != '/')
        throw UsageError{"--server: the base URL must end in \"/\""};
    } else if (a == "--host") {
      o.host = oneOf(a, value(), {"desktop", "none"});
    } else if (a == "--platform") {
      o.android = oneOf(a, value(), {"android", "desktop"}) == "android";
    } else if (a == "--scene") {
      o.scene = oneOf(a, value(), {"LoadingView", "AnalyseScene", "MainScene"});
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--show-fps") {
      o.showFps = true;
    } else if (a == "--script") {
      o.script = value();
    } else if (a == "--clock") {
      o.clock = wholeValue<std::int64_t>(a, value(), 0, INT64_C(253402300799));
    } else if (a == "--seed") {
      o.seed = wholeValue<std::uint64_t>(a, value(), 0, UINT64_MAX);
    } else if (a == "--time-scale") {
      o.timeScale = positiveReal(a, value());
      // positiveReal has already ruled out zero, negatives and infinities; this narrows the value
      // to what the clock accepts.
      if (!ScaledClock::saneScale(o.timeScale))
        throw UsageError{a + ": " + formatScale(o.timeScale) + " is outside the range " +
                         formatScale(ScaledClock::MIN_SCALE) + " to " + formatScale(ScaledClock::MAX_SCALE)};
    } else if (a == "--signin-gold") {
      o.signinGold = wholeValue<long long>(a, value(), 0, 1'000'000'000);
    } else if (a == "--state-secrets") {
      readSecrets(value(), o.settings);
    } else {
      throw UsageError{"unknown option \"" + a + "\""};
    }
  }
  // Checked after the loop so that --script and --headless may come in either order.
  if (!o.script.empty() && !o.headless) throw UsageError{"--script needs --headless"};
  if (o.clock && !o.headless) throw UsageError{"--clock needs --headless"};
  // Help needs neither script nor tables, so it works where no resources are installed.
  if (o.command == Options::Command::Play) checkBeforeStart(o, resourceRootGiven);
  return o;
}

std::string usageText() {
  return R"(Usage: mirelux [options]
       mirelux save show|verify [--data-dir DIR]
       mirelux sync status [--data-dir DIR]
       mirelux yield --food ID [--runs N] [--seed S] [--json] [--res DIR]
       mirelux balance [--players N] [--days D] [--seed S] [--json] [--svg FILE] [--check]
                       (mirelux balance --help lists every option)

Options:
  --data-dir DIR        writable directory for saves (default: $XDG_DATA_HOME/mirelux
                        or ~/.local/share/mirelux)
  --res DIR             resource root holding res/ (default: share/mirelux beside the
                        program's bin/, else the build tree, else mirelux/ in
                        $XDG_DATA_HOME and $XDG_DATA_DIRS)
  --server URL          game server base URL ending in "/" (default: http://127.0.0.1:8765/;
                        environment: MIRELUX_SERVER)
  --host desktop|none   host application: the desktop stand-in (default) or none
  --platform android|desktop
                        which variant of the screens runs (default: desktop)
  --scene NAME          first screen: LoadingView (default), AnalyseScene or MainScene
  --headless            run without a window or audio device
  --script FILE         with --headless: run the commands of FILE on a virtual clock
  --clock EPOCH         with --headless: start time of the virtual clock (seconds)
  --seed N              seed the random generator with N instead of the clock
  --time-scale X        the game's clock runs X times faster (for trying the game)
  --signin-gold N       the desktop host's daily sign-in reward (default )" +
         std::to_string(DEFAULT_SIGNIN_GOLD) + R"(;
                        environment: MIRELUX_SIGNIN_GOLD)
  --state-secrets FILE  file with the state key and signing secret on two lines
                        (environment: MIRELUX_STATE_KEY, MIRELUX_STATE_SECRET)
  --show-fps            show the frame rate and the time a draw takes at the top left
                        (F3 in the window shows and hides it)
  --help                show this text

Saves, the desktop host's login and its database are in the data directory; remove it
to start afresh. Events are posted to the game server (run mirelux-server beside the
game, or they wait in the game until it answers). See mirelux(6).
)";
}

}  // namespace mirelux
