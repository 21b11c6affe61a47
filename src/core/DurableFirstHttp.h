#pragma once
#include <deque>
#include <functional>
#include <map>

#include "core/Http.h"

namespace mirelux {

// Holds each post until the files the game wrote are kept for good, so that no event
// reaches the server before the change it tells of. A browser keeps a page's files in
// memory and copies them to IndexedDB a few milliseconds after each change: a tab closed
// in between would lose a purchase whose event the server already has. `filesPending`
// says whether such a copy is still on its way; while it is, posts wait, in the order
// they were made, and poll() starts them once it is done. Downloads are not held.
//
// The ids this client hands out are its own; a held post can be cancelled like any other.
class DurableFirstHttp : public Http {
 public:
  DurableFirstHttp(Http& inner, std::function<bool()> filesPending);

  RequestId post(FormPost request, Listener listener) override;
  RequestId getToFile(FileGet request, Listener listener) override;
  void cancel(RequestId id) override;
  void poll() override;
  std::size_t openRequests() const override;

  std::size_t heldPosts() const { return held_.size(); }

 private:
  struct Held {
    RequestId id;
    FormPost request;
    Listener listener;
  };
  // The listener, which also forgets `id` once the request has its final report.
  Listener forgettingWhenDone(RequestId id, Listener listener);
  RequestId startPost(RequestId id, FormPost request, Listener listener);
  void startHeld();

  Http& inner_;
  std::function<bool()> filesPending_;
  std::deque<Held> held_;
  std::map<RequestId, RequestId> started_;  // own id -> the inner client's
  RequestId next_ = 1;
};

}  // namespace mirelux
