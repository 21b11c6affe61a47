/*
 * Turns a script into commands, one line at a time: the comment and outer blanks are cut off, the
 * rest is split into words, and the branch for the first word checks the arguments and fills the
 * fields its kind uses. The first bad line throws, so a caller gets the whole script or nothing.
 */
#include "engine/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace mirelux {

namespace {

// A generous bound: a virtual day runs in seconds, a virtual year would not end.
constexpr double MAX_WAIT = 7 * 24 * 3600.0;

// Dropping "\r" lets files with CRLF line ends parse like the others.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

double number(const std::string& tok, int line, const std::string& what) {
  const char* p = tok.c_str();
  char* end = nullptr;
  double v = std::strtod(p, &end);
  // strtod stops at the first character it can't read, so "12px" fails the end test. It also takes
  // hexadecimal, "nan" and "inf", which the letters x, p and n rule out; "1e3" still passes as
  // 1000, and "1e999" overflows and is not finite.
  if (tok.empty() || end != p + tok.size() || !std::isfinite(v) || tok.find_first_of("xXpPnN") != std::string::npos)
    throw ScriptError{line, what + " must be a number, not \"" + tok + "\""};
  return v;
}

}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& text) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines are skipped, so errors name the line as it stands in the text,
    // from 1.
    ++line;
    std::string s = raw;
    // A "#" starts a comment anywhere, even inside a word, so no argument can contain one.
    if (auto h = s.find('#'); h != std::string::npos) s.erase(h);
    s = trim(s);
    if (s.empty()) continue;
    std::istringstream words(s);
    std::string cmd;
    words >> cmd;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // Keeps the blanks inside the argument, so a file name may have spaces: "host-state my
    // save.json" gives "my save.json", where args would hold two words.
    std::string rest = trim(s.substr(cmd.size()));
    auto need = [&](size_t n, const char* usage) {
      if (args.size() != n) throw ScriptError{line, std::string("usage: ") + usage};
    };
    ScriptCommand c{};
    c.line = line;
    if (cmd == "wait") {
      need(1, "wait SECONDS");
      c.kind = ScriptCommand::Kind::Wait;
      c.seconds = number(args[0], line, "the seconds of wait");
      // Both ends are allowed: 0 and 604800 (seven days) pass.
      if (c.seconds < 0 || c.seconds > MAX_WAIT)
        throw ScriptError{line, "wait takes 0 to " + std::to_string(int(MAX_WAIT)) + " seconds, not " + args[0]};
    } else if (cmd == "tap") {
      // The number of words alone decides: "tap 100" is a tap on the name "100", not half a point.
      if (args.size() == 1) {
        c.kind = ScriptCommand::Kind::TapName;
        c.text = args[0];
      } else if (args.size() == 2) {
        c.kind = ScriptCommand::Kind::TapPoint;
        c.from = {number(args[0], line, "X"), number(args[1], line, "Y")};
      } else {
        throw ScriptError{line, "usage: tap NAME | tap X Y"};
      }
    } else if (cmd == "swipe") {
      need(4, "swipe X1 Y1 X2 Y2");
      c.kind = ScriptCommand::Kind::Swipe;
      c.from = {number(args[0], line, "X1"), number(args[1], line, "Y1")};
      c.to = {number(args[2], line, "X2"), number(args[3], line, "Y2")};
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
      // These commands take no arguments, so the word itself serves as the usage text.
      need(0, cmd.c_str());
      c.kind = cmd == "back"         ? ScriptCommand::Kind::Back
               : cmd == "background" ? ScriptCommand::Kind::Background
               : cmd == "foreground" ? ScriptCommand::Kind::Foreground
                                     : ScriptCommand::Kind::Quit;
    } else if (cmd == "signin") {
      need(1, "signin AMOUNT");
      c.kind = ScriptCommand::Kind::Signin;
      char* end = nullptr;
      // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
      // otherwise reject a good amount.
      errno = 0;
      c.amount = std::strtoll(args[0].c_str(), &end, 10);
      // "12.5" stops at the point and is refused; "-5" is a whole number and passes.
      if (end != args[0].c_str() + args[0].size() || errno == ERANGE)
        throw ScriptError{line, "the amount of signin must be a whole number, not \"" + args[0] + "\""};
    } else if (cmd == "login") {
      need(1, "login on|off");
      if (args[0] != "on" && args[0] != "off") throw ScriptError{line, "usage: login on|off"};
      c.kind = ScriptCommand::Kind::Login;
      c.on = args[0] == "on";
    } else if (cmd == "host-state") {
      if (rest.empty()) throw ScriptError{line, "usage: host-state FILE"};
      c.kind = ScriptCommand::Kind::HostState;
      c.text = rest;
    } else if (cmd == "screenshot") {
      if (rest.empty()) throw ScriptError{line, "usage: screenshot FILE.png"};
      // The length is tested first because size() - 4 would wrap around for a shorter name and
      // make substr throw. The match is case-sensitive, so ".PNG" is refused.
      if (rest.size() < 4 || rest.substr(rest.size() - 4) != ".png")
        throw ScriptError{line, "screenshot takes a .png file name, not \"" + rest + "\""};
      c.kind = ScriptCommand::Kind::Screenshot;
      c.text = rest;
    } else {
      throw ScriptError{line, "unknown command \"" + cmd + "\""};
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace mirelux
