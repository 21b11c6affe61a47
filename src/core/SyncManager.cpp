#include "core/SyncManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Capture.h"
#include "base/Clock.h"
#include "base/Console.h"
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

}  // namespace

// Holds back the saves asked for inside it and writes one when the outermost ends. The
// event log's side file is held the same way and written first, so that a save never
// holds a change whose event could still be lost.
class SyncManager::SaveBatch {
 public:
  explicit SaveBatch(SyncManager& m) : m_(m) {
    ++m_.batchDepth_;
    m_.reg_.dataManager->holdSyncWrites();
  }
  ~SaveBatch() { flush(); }
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;
  void flush() {
    if (done_) return;
    done_ = true;
    m_.reg_.dataManager->releaseSyncWrites();
    if (--m_.batchDepth_ == 0 && m_.savePending_) {
      m_.savePending_ = false;
      m_.reg_.dataManager->saveGameState();
    }
  }

 private:
  SyncManager& m_;
  bool done_ = false;
};

SyncManager::SyncManager(Registry& registry) : reg_(registry) {}

void SyncManager::requestSave() {
  if (batchDepth_ > 0)
    savePending_ = true;
  else
    reg_.dataManager->saveGameState();
}

void SyncManager::debugLine(const std::string& text) {
  if (reg_.debugging()) reg_.console().line(text);
}

StateSnapshot SyncManager::syncFromFate(std::int64_t t, bool need) {
  SaveBatch batch(*this);
  if (!reg_.GM.fate) reg_.GM.fate = std::make_shared<Fate>();
  Fate& fate = *reg_.GM.fate;
  StateSnapshot snap;
  std::vector<SettlementRecord> records;
  bool changed = false;

  for (int p = 1; p <= PLACE_COUNT; ++p) {
    auto& list = fate.place(p);
    std::size_t keep = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      const PlaceInterval i = list[r];
      const bool begun = i.begin < t;
      if (i.begin <= t && t < i.over) {
        PlaceSnapshot& s = snap.place(p);
        s.state = i.state;
        s.petId = i.state ? i.petId : 0;
        s.giftId = i.state ? i.giftId : 0;
        s.giftNum = i.state ? i.giftNum : 0;
      }
      // A replayed stay that ends exactly now has ended too (its pet left at `over`):
      // it is settled in full here, since no later tick would see it go.
      const bool over = i.over < t || (need && i.state && i.over == t);
      bool remove = false;
      if (i.state && begun && over) {
        records.push_back(SettlementRecord{RECORD_STAY_ENDED, i.over, i.begin, i.over, 0, p, i.petId, i.giftId, i.giftNum});
        remove = true;
        if (need) {
          petComming(i.petId, i.begin);
          petLeaving(i.petId, i.giftId, i.giftNum, i.over);
        }
      } else if (i.state && begun && need) {
        petComming(i.petId, i.begin);
      } else if (!i.state && begun && over) {
        remove = true;
      }
      if (remove)
        changed = true;
      else
        list[keep++] = i;
    }
    list.resize(keep);
  }

  auto& box = fate.catbox;
  std::size_t keep = 0;
  for (std::size_t r = 0; r < box.size(); ++r) {
    FoodInterval i = box[r];
    const bool begun = i.begin < t;
    const bool over = i.over < t;
    if (i.begin <= t && t < i.over) {
      snap.catbox.state = i.state;
      snap.catbox.foodId = i.state ? i.foodId : 0;
    }
    bool remove = false;
    if (i.state && begun) {
      if (!i.syncing) {
        records.push_back(SettlementRecord{RECORD_FOOD_BEGAN, i.begin, i.begin, i.over, i.foodId, 0, 0, 0, 0});
        i.syncing = true;
        changed = true;
      }
      if (over) {
        records.push_back(SettlementRecord{RECORD_FOOD_ENDED, i.over, i.begin, i.over, i.foodId, 0, 0, 0, 0});
        remove = true;
      }
    } else if (!i.state && begun && over) {
      remove = true;
    }
    if (remove)
      changed = true;
    else
      box[keep++] = i;
  }
  box.resize(keep);

  std::stable_sort(records.begin(), records.end(),
                   [](const SettlementRecord& a, const SettlementRecord& b) { return a.syncTime < b.syncTime; });

  if (reg_.debugging()) {
    const std::int64_t start = earliestBegin(fate, t);
    debugLine("SyncManager>>>>>>>>>syncFromFate(\t" + std::to_string(ceilDiv(t - start, TIME_SCALE)) + "\t)");
    reg_.capture->printCatboxAndPosition(start, t);
  }

  if (!records.empty()) changed = true;
  auto& sync = reg_.GM.Sync;
  sync.insert(sync.end(), records.begin(), records.end());
  if (changed) requestSave();
  return snap;
}

void SyncManager::syncOnStart() {
  debugLine(RULE);
  debugLine("     SYNC ON START");
  debugLine(RULE);
  {
    SaveBatch batch(*this);
    reg_.CurrentState = syncFromFate(reg_.clock().now(), true);
  }
  if (_schedule) return;
  if (!reg_.services.scheduler) {
    reg_.console().diag("SyncManager: no timer service, the 2-second settlement does not run");
    return;
  }
  _schedule = reg_.services.scheduler->scheduleRepeating(2.0, [this] { syncBySchedule(); });
}

void SyncManager::syncBySchedule() {
  if (!reg_.CurrentState) return;  // no start-up replay yet: nothing to compare with
  debugLine(RULE);
  debugLine("     SYNC BY SCHEDULE");
  debugLine(RULE);
  const std::int64_t now = reg_.clock().now();
  SaveBatch batch(*this);
  const StateSnapshot fresh = syncFromFate(now, false);
  if (auto island = reg_.myGM.get("OwnIsland")) island->refreshUI(fresh);

  const StateSnapshot old = *reg_.CurrentState;
  if (old.catbox != fresh.catbox)
    debugLine("SyncManager>>>>>>>>>catbox: " + describe(old.catbox) + " -> " + describe(fresh.catbox));
  if (old.catbox.state != fresh.catbox.state && !fresh.catbox.state) reg_.dataManager->foodEmpty_toServer(now);

  for (int p = 1; p <= PLACE_COUNT; ++p) {
    const PlaceSnapshot& was = old.place(p);
    const PlaceSnapshot& is = fresh.place(p);
    if (was != is)
      debugLine("SyncManager>>>>>>>>>place " + std::to_string(p) + ": " + describe(was) + " -> " + describe(is));
    if (was.state == is.state) continue;
    if (is.state)
      petComming(is.petId, now);
    else
      petLeaving(was.petId, was.giftId, was.giftNum, now);
  }
  reg_.CurrentState = fresh;
  batch.flush();
  reg_.dataManager->sendSyncToServer();
}

void SyncManager::petComming(std::int64_t petId, std::int64_t moment) {
  reg_.dataManager->petCome_toServer(petId, 2, 2, moment);
  auto& book = reg_.GM.PetsData;
  const bool known = std::any_of(book.begin(), book.end(), [petId](const PetBookEntry& e) { return e.petId == petId; });
  if (!known) book.push_back(PetBookEntry{petId, 2});
  requestSave();
}

void SyncManager::petLeaving(std::int64_t petId, std::int64_t giftId, std::int64_t giftNum, std::int64_t moment) {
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
  requestSave();
}

}  // namespace mirelux
