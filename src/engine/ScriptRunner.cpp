/*
 * Drives a Director from a parsed script, one command after another, with time that moves only
 * when a wait command asks for it. A script text is parsed whole, the stage is settled once, and
 * then each command posts input or changes the host and lets a frame pass so that the effect is
 * handled before the next command. Commands report trouble by throwing, and the loop turns that
 * into a printed line and exit code 1. The elapsed time and the quit flag live in the runner and
 * are not reset between scripts.
 */
#include "engine/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "base/ManualClock.h"
#include "engine/Director.h"
#include "engine/ScriptHost.h"
#include "engine/StageSearch.h"

namespace mirelux {

namespace {

// A failure of a command that was well formed.
struct CommandFailed {
  // Not derived from std::exception, so the command loop needs a catch of its own for it.
  std::string message;
};

std::string readFile(const std::filesystem::path& p, const char* what) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw CommandFailed{std::string("cannot read ") + what + " \"" + p.string() + "\""};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ScriptRunner::ScriptRunner(Director& director, ScriptHost* host, Screenshot screenshot, ManualClock* clock)
    : director_(director), host_(host), screenshot_(std::move(screenshot)), clock_(clock) {
  // Read once: wait() sets the clock to this value plus the whole seconds elapsed, overwriting
  // whatever else was set meanwhile.
  if (clock_) clockStart_ = clock_->now();
}

Node* ScriptRunner::findVisible(const std::string& name) const { return findVisibleOnStage(director_, name); }

void ScriptRunner::settle() { director_.frame(0); }

void ScriptRunner::wait(double seconds) {
  // Rounds up so that no frame is longer than FRAME: 0.04 s is 2.4 frames, so 3 frames of about
  // 0.0133 s. The small subtraction keeps a rounding error from adding a frame to an exact
  // multiple. Zero seconds gives no frames, and the division by frames below is not reached.
  long frames = long(std::ceil(seconds / FRAME - 1e-9));
  double base = elapsed_;
  double before = base;
  for (long i = 1; i <= frames && !director_.hasEnded(); ++i) {
    // Each frame's time is computed from the start of the wait, so long waits do not drift.
    double now = base + seconds * double(i) / double(frames);
    elapsed_ = now;
    // The clock counts whole seconds. The small addition lets a sum that falls just short, such as
    // 0.9999999999, count as 1. It is set before the frame so that code run in the frame reads the
    // new time.
    if (clock_) clock_->set(clockStart_ + std::int64_t(std::floor(elapsed_ + 1e-9)));
    director_.frame(now - before);
    before = now;
  }
  // Lands on the exact end, also when the director ended early and frames were skipped.
  elapsed_ = base + seconds;
  if (clock_) clock_->set(clockStart_ + std::int64_t(std::floor(elapsed_ + 1e-9)));
}

void ScriptRunner::touchAt(Vec2 p) {
  // Each phase gets its own frame, so the press is handled before the release is posted.
  director_.postTouch(Director::TouchPhase::Began, p);
  settle();
  director_.postTouch(Director::TouchPhase::Ended, p);
  settle();
}

void ScriptRunner::execute(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  auto needHost = [&](const char* cmd) {
    if (!host_) throw CommandFailed{std::string(cmd) + ": this run has no host"};
  };
  switch (c.kind) {
    case K::Wait:
      wait(c.seconds);
      break;
    case K::TapName: {
      // During a change of screen the search could find a node on the screen that is about to
      // leave, so the tap is refused.
      if (director_.inTransition() || director_.hasPendingScene())
        throw CommandFailed{"tap " + c.text + ": the screen is still changing (wait for the transition to end)"};
      Node* n = findVisible(c.text);
      if (!n) throw CommandFailed{"tap " + c.text + ": no visible node of that name on the screen"};
      touchAt(n->worldCentre());
      break;
    }
    case K::TapPoint:
      touchAt(c.from);
      break;
    case K::Swipe: {
      constexpr int STEPS = 8;
      director_.postTouch(Director::TouchPhase::Began, c.from);
      settle();
      for (int i = 1; i <= STEPS; ++i) {
        // Eight equal moves, the last one at the end point: a swipe of 80 points moves 10 at a
        // time.
        director_.postTouch(Director::TouchPhase::Moved, c.from + (c.to - c.from) * (double(i) / STEPS));
        settle();
      }
      director_.postTouch(Director::TouchPhase::Ended, c.to);
      settle();
      break;
    }
    case K::Back:
      director_.postBackKey();
      settle();
      break;
    case K::Background:
      director_.postEnterBackground();
      settle();
      break;
    case K::Foreground:
      director_.postEnterForeground();
      settle();
      break;
    case K::Signin:
      needHost("signin");
      host_->signin(c.amount);
      settle();
      break;
    case K::Login:
      needHost("login");
      host_->setLogin(c.on);
      settle();
      break;
    case K::HostState:
      needHost("host-state");
      host_->setHostState(readFile(c.text, "host state file"));
      settle();
      break;
    case K::Screenshot: {
      if (!screenshot_) throw CommandFailed{"screenshot: this run cannot draw"};
      std::filesystem::path p(c.text);
      if (p.has_parent_path()) {
        std::error_code ec;
        // The error code form does not throw; a missing directory is left for the screenshot call
        // to meet.
        std::filesystem::create_directories(p.parent_path(), ec);
      }
      screenshot_(p);
      break;
    }
    case K::Quit:
      // Only sets the flag; the loop in runText tests it before the next command.
      quit_ = true;
      break;
  }
}

int ScriptRunner::run(const std::filesystem::path& file, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << file.string() << ": cannot read the script\n";
    return 1;
  }
  std::string text(std::istreambuf_iterator<char>(in), {});
  return runText(text, file.string(), err);
}

int ScriptRunner::runText(const std::string& text, const std::string& fileName, std::ostream& err) {
  std::vector<ScriptCommand> commands;
  try {
    // Parsing comes first and covers the whole text, so a syntax error on the last line stops the
    // script before its first command runs.
    commands = parseScript(text);
  } catch (const ScriptError& e) {
    err << fileName << ":" << e.line << ": " << e.message << "\n";
    return 1;
  }
  settle();  // the first screen comes on the stage
  for (auto& c : commands) {
    if (quit_ || director_.hasEnded()) break;
    try {
      execute(c);
    } catch (const CommandFailed& e) {
      err << fileName << ":" << c.line << ": " << e.message << "\n";
      return 1;
    } catch (const std::exception& e) {
      err << fileName << ":" << c.line << ": " << e.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace mirelux
