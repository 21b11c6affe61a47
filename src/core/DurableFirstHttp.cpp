/*
 * Wraps another HTTP client and delays posts while file copies are pending. A post goes straight
 * to the inner client or joins a queue that poll empties from the front. Callers get ids from this
 * class's own counter, and a map leads from them to the inner ids until the final report or a
 * cancel.
 */
#include "core/DurableFirstHttp.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace mirelux {

DurableFirstHttp::DurableFirstHttp(Http& inner, std::function<bool()> filesPending)
    : inner_(inner), filesPending_(std::move(filesPending)) {}

Http::Listener DurableFirstHttp::forgettingWhenDone(RequestId id, Listener listener) {
  return [this, id, listener = std::move(listener)](const Report& report) {
    // Any kind but Progress is final; the id is forgotten before the listener runs, so cancelling
    // it from there does nothing.
    if (report.kind != Report::Kind::Progress) started_.erase(id);
    if (listener) listener(report);
  };
}

Http::RequestId DurableFirstHttp::startPost(RequestId id, FormPost request, Listener listener) {
  started_[id] = inner_.post(std::move(request), forgettingWhenDone(id, std::move(listener)));
  return id;
}

Http::RequestId DurableFirstHttp::post(FormPost request, Listener listener) {
  const RequestId id = next_++;
  // Behind posts already held, a new one waits too, so they leave in order.
  if (!held_.empty() || filesPending_()) {
    held_.push_back({id, std::move(request), std::move(listener)});
    return id;
  }
  return startPost(id, std::move(request), std::move(listener));
}

Http::RequestId DurableFirstHttp::getToFile(FileGet request, Listener listener) {
  const RequestId id = next_++;
  started_[id] = inner_.getToFile(std::move(request), forgettingWhenDone(id, std::move(listener)));
  return id;
}

void DurableFirstHttp::cancel(RequestId id) {
  const auto held = std::find_if(held_.begin(), held_.end(), [id](const Held& h) { return h.id == id; });
  // A held post never reached the inner client, so dropping it is enough; its listener is not
  // called.
  if (held != held_.end()) {
    held_.erase(held);
    return;
  }
  const auto it = started_.find(id);
  if (it == started_.end()) return;
  inner_.cancel(it->second);
  started_.erase(it);
}

void DurableFirstHttp::startHeld() {
  // Asked again before each post, so the rest stay held if files become pending meanwhile.
  while (!held_.empty() && !filesPending_()) {
    Held h = std::move(held_.front());
    held_.pop_front();
    startPost(h.id, std::move(h.request), std::move(h.listener));
  }
}

void DurableFirstHttp::poll() {
  startHeld();
  inner_.poll();
}

std::size_t DurableFirstHttp::openRequests() const { return held_.size() + inner_.openRequests(); }

}  // namespace mirelux
