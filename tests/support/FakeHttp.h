/*
 * Replaces the network in tests by a list of recorded calls and a queue of reports, which meet in
 * poll(). A call stays in the list after it ends, with flags that tell how it ended. Ids count up
 * from 1, which leaves 0 free to mean the latest request when a report is queued.
 */
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/Http.h"

namespace mirelux::test {

// An HTTP client that sends nothing: it keeps every request, and the test plays the
// server by queueing reports, which poll() delivers as the real client would.
class FakeHttp : public Http {
 public:
  // post is filled when isPost is true, get when it is false.
  struct Call {
    RequestId id = 0;
    bool isPost = true;
    FormPost post;
    FileGet get;
    Listener listener;
    bool finished = false;
    bool cancelled = false;
  };

  RequestId post(FormPost request, Listener listener) override {
    Call c;
    c.id = ++lastId_;
    c.post = std::move(request);
    c.listener = std::move(listener);
    calls.push_back(std::move(c));
    return lastId_;
  }
  RequestId getToFile(FileGet request, Listener listener) override {
    Call c;
    c.id = ++lastId_;
    c.isPost = false;
    c.get = std::move(request);
    c.listener = std::move(listener);
    calls.push_back(std::move(c));
    return lastId_;
  }
  void cancel(RequestId id) override {
    // The call is only marked and stays visible to the test; poll() drops its reports, including
    // those already queued.
    if (Call* c = find(id)) c->cancelled = true;
  }
  void poll() override {
    ++polls;
    std::deque<std::pair<RequestId, Report>> batch;
    // Swapped out first, because a listener may queue further reports. Those wait for the next
    // poll() instead of changing the deque under the loop.
    batch.swap(queued_);
    for (auto& [id, report] : batch) {
      Call* c = find(id);
      if (!c || c->cancelled || c->finished) continue;
      // Set before the listener runs, so openRequests() no longer counts this call if the listener
      // asks. Progress leaves the call open.
      if (report.kind != Report::Kind::Progress) c->finished = true;
      // Copied, because the listener may start a new request. That can reallocate calls and leave
      // c, and the function being run, dangling.
      auto listener = c->listener;
      listener(report);
    }
  }
  std::size_t openRequests() const override {
    std::size_t n = 0;
    for (const auto& c : calls) n += !c.finished && !c.cancelled;
    return n;
  }

  // Queue reports for request `id` (default: the latest one).
  void complete(long status, std::string body, RequestId id = 0) {
    Report r;
    r.kind = Report::Kind::Completion;
    r.status = status;
    r.body = std::move(body);
    // The default id is resolved when the report is queued, so a request made before poll() does
    // not receive it.
    queued_.emplace_back(id ? id : lastId_, std::move(r));
  }
  void fail(int code, std::string message, RequestId id = 0) {
    Report r;
    r.kind = Report::Kind::Failure;
    r.errorCode = code;
    r.message = std::move(message);
    queued_.emplace_back(id ? id : lastId_, std::move(r));
  }
  void progress(std::uint64_t received, std::uint64_t receiveTotal, std::uint64_t sent = 0, std::uint64_t sendTotal = 0,
                RequestId id = 0) {
    Report r;
    r.kind = Report::Kind::Progress;
    r.received = received;
    r.receiveTotal = receiveTotal;
    r.sent = sent;
    r.sendTotal = sendTotal;
    queued_.emplace_back(id ? id : lastId_, std::move(r));
  }
  // Queues a completion with status 200 and a reply of the game server.
  void answerOk(const std::string& resJson = "{}", RequestId id = 0) {
    // resJson is pasted in as it stands, so it has to be valid JSON.
    complete(200, R"({"ret":0,"msg":"","res":)" + resJson + "}", id);
  }

  // Needs at least one call. A later request may move the vector's elements, so do not keep the
  // reference across one.
  Call& last() { return calls.back(); }
  Call* find(RequestId id) {
    for (auto& c : calls)
      if (c.id == id) return &c;
    return nullptr;
  }

  std::vector<Call> calls;
  int polls = 0;

 private:
  RequestId lastId_ = 0;
  std::deque<std::pair<RequestId, Report>> queued_;
};

}  // namespace mirelux::test
