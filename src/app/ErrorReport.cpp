/*
 * Prints an error with its call trace and collects that trace from the running stack.
 * currentCallTrace takes the raw frames and passes each through demangleFrame; its result is what
 * reportError expects as trace.
 */
#include "app/ErrorReport.h"

#include <cxxabi.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define MIRELUX_HAS_BACKTRACE 1
#endif

#include <cstdlib>
#include <memory>

#include "base/Console.h"

namespace mirelux {

void reportError(Console& console, const std::string& message, const std::vector<std::string>& trace) {
  const std::string dashes(40, '-');
  console.line(dashes);
  console.line("ERROR: " + message);
  console.line("");
  for (const auto& frame : trace) console.line(frame);
  console.line(dashes);
}

namespace {
// "binary(mangled+0x12) [0x...]" → "binary(demangled+0x12) [0x...]"
std::string demangleFrame(const char* raw) {
  std::string s = raw;
  auto open = s.find('(');
  auto plus = s.find('+', open == std::string::npos ? 0 : open);
  // Frames without a function name, such as "binary(+0x12) [0x...]", are returned unchanged.
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return s;
  std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the release through free.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                              std::free);
  if (status != 0 || !name) return s;
  return s.substr(0, open + 1) + name.get() + s.substr(plus);
}
}  // namespace

std::vector<std::string> currentCallTrace(int skip) {
#ifndef MIRELUX_HAS_BACKTRACE
  // No call trace where the C library cannot walk the stack (the browser build): the
  // browser's console shows its own.
  (void)skip;
  (void)demangleFrame;
  return {};
#else
  void* frames[48];
  const int n = ::backtrace(frames, 48);
  // backtrace_symbols returns one block holding the array and its strings, so only the array
  // pointer is freed.
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
  std::vector<std::string> out;
  if (!symbols) return out;
  // Frame 0 is this function, which the default skip of 1 leaves out. A skip of n or more gives an
  // empty trace.
  for (int i = skip; i < n; ++i) out.push_back(demangleFrame(symbols.get()[i]));
  return out;
#endif
}

}  // namespace mirelux
