#include "core/SyncManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/Capture.h"
#include "core/DataManager.h"
#include "core/FatePicture.h"
#include "core/Registry.h"

namespace mirelux {

namespace {

const std::string RULE(25, '=');

// The earliest begin of the timeline that is not 0, or t when none is earlier.
std::int64_t earliestBegin(const Fate& fate, std::int64_t t) {
  std::int64_t b = t;
  for (const auto& list : fate.places)
    for (const PlaceInterval& i : list)
      if (i.begin != 0) b = std::min(b, i.begin);
  for (const FoodInterval& i : fate.catbox)
    if (i.begin != 0) b = std::min(b, i.begin);
  return b;
}

std::string describe(const PlaceSnapshot& p) {
  return p.state ? "pet " + std::to_string(p.petId) + " (gift " + std::to_string(p.giftId) + "x" +
                       std::to_string(p.giftNum) + ")"
                 : std::string("empty");
}

std::string describe(const BoxSnapshot& b) {
  return b.state ? "food " + std::to_string(b.foodId) : std::string("no food");
}

// Whether a food interval other than box[k] holds food at moment m.
bool otherFoodAt(const std::vector<FoodInterval>& box, std::size_t k, std::int64_t m) {
  for (std::size_t j = 0; j < box.size(); ++j)
    if (j != k && box[j].state && box[j].begin <= m && m < box[j].over) return true;
  return false;
}

}  // namespace

// Something the timeline says happened at `time`: a pet came, a pet left with its
// gifts, or the box ran out of food.
struct SyncManager::Happening {
  enum class Kind { Come, Leave, BoxEmpty };
  Kind kind = Kind::Come;
  std::int64_t time = 0;
  std::int64_t petId = 0, giftId = 0, giftNum = 0;
};

// What one pass at moment t works on and gives.
struct SyncManager::Pass {
  std::int64_t t = 0;
  StateSnapshot snap;
  std::vector<SettlementRecord> records;
  std::vector<Happening> happenings;
  bool changed = false;
};

SyncManager::SyncManager(Registry& registry) : reg_(registry) {}

void SyncManager::debugLine(const std::string& text) {
  if (reg_.debugging()) reg_.console().line(text);
}

std::int64_t SyncManager::now() const { return std::max(reg_.clock().now(), reg_.GM.SettledUntil); }

// One pass: the places, then the box, then what happened in time order, then the
// records; it is one change of the store. Every pass settles alike, so the start-up
// replay, the tick and the own island's pass agree whenever and however often they run:
// what the timeline says happened by t is credited once, with the timeline's times.
StateSnapshot SyncManager::syncFromFate(std::int64_t t) {
  DataManager::Change change(*reg_.dataManager);
  if (!reg_.GM.fate) reg_.GM.fate = std::make_shared<Fate>();
  Pass pass;
  // A clock set back never settles anything again: the pass waits at the last settled
  // instant until the wall passes it.
  pass.t = std::max(t, reg_.GM.SettledUntil);
  for (int p = 1; p <= PLACE_COUNT; ++p) settlePlace(pass, p);
  settleBox(pass);
  credit(pass);
  keepRecords(pass);
  reg_.GM.SettledUntil = pass.t;
  if (pass.changed) reg_.dataManager->saveGameState();
  return pass.snap;
}

// A place's list in list order: the interval holding t fills the snapshot. A stay has
// come once its begin is reached (credited once: its syncing flag) and has left once its
// over is reached (the pet leaves at over): it is then recorded, removed and its gifts
// credited. A free interval that is over goes.
void SyncManager::settlePlace(Pass& pass, int p) {
  const std::int64_t t = pass.t;
  auto& list = reg_.GM.fate->place(p);
  std::size_t keep = 0;
  for (std::size_t r = 0; r < list.size(); ++r) {
    PlaceInterval i = list[r];
    if (i.begin <= t && t < i.over) {
      PlaceSnapshot& s = pass.snap.place(p);
      s.state = i.state;
      s.petId = i.state ? i.petId : 0;
      s.giftId = i.state ? i.giftId : 0;
      s.giftNum = i.state ? i.giftNum : 0;
    }
    bool remove = false;
    if (i.state && i.begin <= t) {
      if (!i.syncing) {
        pass.happenings.push_back({Happening::Kind::Come, i.begin, i.petId, 0, 0});
        i.syncing = true;
        pass.changed = true;
      }
      if (i.over <= t) {
        pass.records.push_back(
            SettlementRecord{RECORD_STAY_ENDED, i.over, i.begin, i.over, 0, p, i.petId, i.giftId, i.giftNum});
        pass.happenings.push_back({Happening::Kind::Leave, i.over, i.petId, i.giftId, i.giftNum});
        remove = true;
      }
    } else if (!i.state && i.begin < t && i.over < t) {
      remove = true;
    }
    if (remove)
      pass.changed = true;
    else
      list[keep++] = i;
  }
  list.resize(keep);
}

// The box list in list order: the interval holding t fills the snapshot; a food that
// has begun is recorded once as begun (its syncing flag) and, when over, as ended and
// removed; the box ran empty at that over unless another food holds that moment.
void SyncManager::settleBox(Pass& pass) {
  const std::int64_t t = pass.t;
  auto& box = reg_.GM.fate->catbox;
  const std::vector<FoodInterval> before = box;
  std::size_t keep = 0;
  for (std::size_t r = 0; r < before.size(); ++r) {
    FoodInterval i = before[r];
    const bool begun = i.begin < t;
    const bool over = i.over < t;
    if (i.begin <= t && t < i.over) {
      pass.snap.catbox.state = i.state;
      pass.snap.catbox.foodId = i.state ? i.foodId : 0;
    }
    bool remove = false;
    if (i.state && begun) {
      if (!i.syncing) {
        pass.records.push_back(SettlementRecord{RECORD_FOOD_BEGAN, i.begin, i.begin, i.over, i.foodId, 0, 0, 0, 0});
        i.syncing = true;
        pass.changed = true;
      }
      if (over) {
        pass.records.push_back(SettlementRecord{RECORD_FOOD_ENDED, i.over, i.begin, i.over, i.foodId, 0, 0, 0, 0});
        if (!otherFoodAt(before, r, i.over)) pass.happenings.push_back({Happening::Kind::BoxEmpty, i.over, 0, 0, 0});
        remove = true;
      }
    } else if (!i.state && begun && over) {
      remove = true;
    }
    if (remove)
      pass.changed = true;
    else
      box[keep++] = i;
  }
  box.resize(keep);
}

// What happened, in time order (equal times in the order met: places 1 to 5 in list
// order, a stay's arrival before its departure, then the box): the pet book, the gifts
// and the events, each event with the timeline's time.
void SyncManager::credit(Pass& pass) {
  std::stable_sort(pass.happenings.begin(), pass.happenings.end(),
                   [](const Happening& a, const Happening& b) { return a.time < b.time; });
  for (const Happening& h : pass.happenings) {
    switch (h.kind) {
      case Happening::Kind::Come:
        petComming(h.petId, h.time);
        break;
      case Happening::Kind::Leave:
        petLeaving(h.petId, h.giftId, h.giftNum, h.time);
        break;
      case Happening::Kind::BoxEmpty:
        reg_.dataManager->foodEmpty_toServer(h.time);
        break;
    }
  }
}

// The pass's records in time order (equal times in the order of making) at the end of
// Sync; the debug picture of what is left.
void SyncManager::keepRecords(Pass& pass) {
  std::stable_sort(pass.records.begin(), pass.records.end(),
                   [](const SettlementRecord& a, const SettlementRecord& b) { return a.syncTime < b.syncTime; });
  if (reg_.debugging()) {
    const std::int64_t start = earliestBegin(*reg_.GM.fate, pass.t);
    debugLine("SyncManager>>>>>>>>>syncFromFate(\t" + std::to_string(ceilDiv(pass.t - start, TIME_SCALE)) + "\t)");
    reg_.capture->printCatboxAndPosition(start, pass.t);
  }
  if (pass.records.empty()) return;
  pass.changed = true;
  auto& sync = reg_.GM.Sync;
  sync.insert(sync.end(), pass.records.begin(), pass.records.end());
}

void SyncManager::syncOnStart() {
  debugLine(RULE);
  debugLine("     SYNC ON START");
  debugLine(RULE);
  reg_.CurrentState = syncFromFate(now());
  if (_schedule) return;
  if (!reg_.services.scheduler) {
    reg_.console().diag("SyncManager: no timer service, the 2-second settlement does not run");
    return;
  }
  _schedule = reg_.services.scheduler->scheduleRepeating(2.0, [this] { syncBySchedule(); });
}

// The tick settles exactly as the start-up replay does; the snapshots are compared only
// for the debug lines.
void SyncManager::syncBySchedule() {
  if (!reg_.CurrentState) return;  // no start-up replay yet
  debugLine(RULE);
  debugLine("     SYNC BY SCHEDULE");
  debugLine(RULE);
  std::optional<DataManager::Change> change(*reg_.dataManager);
  const StateSnapshot fresh = syncFromFate(now());
  if (auto island = reg_.myGM.get("OwnIsland")) island->refreshUI(fresh);

  const StateSnapshot& old = *reg_.CurrentState;
  if (old.catbox != fresh.catbox)
    debugLine("SyncManager>>>>>>>>>catbox: " + describe(old.catbox) + " -> " + describe(fresh.catbox));
  for (int p = 1; p <= PLACE_COUNT; ++p)
    if (old.place(p) != fresh.place(p))
      debugLine("SyncManager>>>>>>>>>place " + std::to_string(p) + ": " + describe(old.place(p)) + " -> " +
                describe(fresh.place(p)));
  reg_.CurrentState = fresh;
  change.reset();
  reg_.dataManager->sendSyncToServer();
}

void SyncManager::petComming(std::int64_t petId, std::int64_t moment) {
  DataManager::Change change(*reg_.dataManager);
  reg_.dataManager->petCome_toServer(petId, 2, 2, moment);
  auto& book = reg_.GM.PetsData;
  const bool known = std::any_of(book.begin(), book.end(), [petId](const PetBookEntry& e) { return e.petId == petId; });
  if (!known) book.push_back(PetBookEntry{petId, 2});
  reg_.dataManager->saveGameState();
}

void SyncManager::petLeaving(std::int64_t petId, std::int64_t giftId, std::int64_t giftNum, std::int64_t moment) {
  DataManager::Change change(*reg_.dataManager);
  auto& gifts = reg_.GM.GiftsData;
  std::int64_t before = 0;
  std::int64_t after = giftNum;
  auto it = std::find_if(gifts.begin(), gifts.end(), [giftId](const GiftEntry& e) { return e.giftId == giftId; });
  if (it != gifts.end()) {
    before = it->giftNum;
    it->giftNum += giftNum;
    after = it->giftNum;
  } else {
    gifts.push_back(GiftEntry{giftId, giftNum});
  }
  reg_.console().line(RULE);
  reg_.dataManager->petLeave_toServer(petId, giftId, before, after, moment);
  reg_.dataManager->saveGameState();
}

}  // namespace mirelux
