/*
 * Keeps a state for each picture path asked for and moves it on as the page answers. ask() makes
 * the entry, from frameBegins() for pictures in use or from drawn() for whatever a frame draws.
 * arrived() settles it, and when the cache lets a picture go, frameBegins() erases it, so that the
 * next need asks again.
 */
#include "backends/web/PagePictures.h"

#include <algorithm>

#include "backends/web/WebPage.h"

namespace mirelux {

void PagePictures::ask(const std::string& path, std::size_t bytes) {
  if (states_.count(path)) return;
  const int asked = mx_decode_picture(path.c_str());
  if (asked < 0) {
    states_[path] = State::Broken;  // nothing is held, nothing will arrive
    return;
  }
  states_[path] = asked == 2 ? State::Ready : State::OnItsWay;
  cache_.used(path, bytes);
}

void PagePictures::frameBegins() {
  // `started_` makes the first frame ask even if the counter still equals the initial 0 of
  // `changesSeen_`.
  if (!started_ || use_.changes() != changesSeen_) {
    started_ = true;
    changesSeen_ = use_.changes();
    use_.forEachInUse([&](const std::string& path, std::size_t bytes) { ask(path, bytes); });
  }
  for (const std::string& path : cache_.frameBegins()) {
    mx_release_picture(path.c_str());
    states_.erase(path);
    leftOut_.erase(path);
  }
}

PagePictures::State PagePictures::drawn(const std::string& path, std::size_t bytes) {
  ask(path, bytes);
  // ask() has made an entry by now, so at() finds one.
  const State s = states_.at(path);
  if (s != State::Broken) cache_.used(path, bytes);
  return s;
}

PagePictures::State PagePictures::state(const std::string& path) const {
  auto it = states_.find(path);
  return it == states_.end() ? State::NotAsked : it->second;
}

bool PagePictures::arrived(const std::string& path, bool ok) {
  auto it = states_.find(path);
  if (it == states_.end() || it->second != State::OnItsWay) return false;  // let go meanwhile
  it->second = ok ? State::Ready : State::Broken;
  // erase() runs first, so the mark goes even when decoding failed. A good picture that no frame
  // left out gives false.
  return leftOut_.erase(path) > 0 || !ok;
}

void PagePictures::leftOut(const std::string& path) {
  leftOut_.insert(path);
  // Counts calls, not paths: one path left out twice adds 2 here but one entry to the set.
  ++leftOutCount_;
}

std::vector<std::pair<std::string, PagePictures::State>> PagePictures::missingInUse() const {
  std::vector<std::pair<std::string, State>> missing;
  use_.forEachInUse([&](const std::string& path, std::size_t) {
    const State s = state(path);
    if (s != State::Ready) missing.emplace_back(path, s);
  });
  std::sort(missing.begin(), missing.end());
  return missing;
}

std::size_t PagePictures::onTheirWay() const {
  return std::size_t(
      std::count_if(states_.begin(), states_.end(), [](const auto& entry) { return entry.second == State::OnItsWay; }));
}

const char* describe(PagePictures::State s) {
  switch (s) {
    case PagePictures::State::NotAsked:
      return "not asked for";
    case PagePictures::State::OnItsWay:
      return "on its way";
    case PagePictures::State::Ready:
      return "decoded";
    case PagePictures::State::Broken:
      return "cannot be decoded";
  }
  return "";
}

}  // namespace mirelux
