// Fuzzes the judgement of a game server's reply: whatever the status and body, exactly
// one of the two callbacks runs, and a success only comes with status 200 and ret 0.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/Console.h"
#include "core/Http.h"
#include "core/NetWorkManager.h"
#include "core/Registry.h"

using namespace mirelux;

namespace {

// Keeps the one request's listener so that the reply can be handed to it.
class OneReply : public Http {
 public:
  RequestId post(FormPost, Listener l) override {
    listener = std::move(l);
    return 1;
  }
  RequestId getToFile(FileGet, Listener l) override {
    listener = std::move(l);
    return 1;
  }
  void cancel(RequestId) override {}
  void poll() override {}
  std::size_t openRequests() const override { return 0; }
  Listener listener;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  OneReply http;
  CapturingConsole console;
  Services services;
  services.console = &console;
  services.http = &http;
  Registry registry(services);
  NetWorkManager net(registry);
  int successes = 0, failures = 0;
  net.requestData(
      "api/sync/add", {nlohmann::json::object(), {}}, [&](const nlohmann::json&) { ++successes; },
      [&](const std::string&) { ++failures; });
  Http::Report report;
  switch (data[0] % 3) {
    case 0:
      report.kind = Http::Report::Kind::Completion;
      break;
    case 1:
      report.kind = Http::Report::Kind::Failure;
      report.errorCode = 7;
      break;
    default:
      report.kind = Http::Report::Kind::Progress;
      break;
  }
  report.status = data[1] % 2 ? 200 : 100 + data[1];
  report.body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  report.message = report.body;
  http.listener(report);
  if (report.kind == Http::Report::Kind::Progress) {
    if (successes + failures != 0) __builtin_trap();
    return 0;
  }
  if (successes + failures != 1) __builtin_trap();
  if (successes == 1) {
    if (report.kind != Http::Report::Kind::Completion || report.status != 200) __builtin_trap();
    auto reply = nlohmann::json::parse(report.body, nullptr, false);
    if (!reply.is_object() || reply.value("ret", nlohmann::json(1)) != 0) __builtin_trap();
  }
  return 0;
}
