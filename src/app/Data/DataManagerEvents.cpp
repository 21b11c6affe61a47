// The event log half of the store: the eight logging operations and the upload.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Data/Clock.h"
#include "app/Data/Console.h"
#include "app/Data/DataManager.h"
#include "app/Data/KeyValueFile.h"
#include "app/Data/MoveAside.h"
#include "app/Data/NetWorkManager.h"
#include "app/Data/Registry.h"
#include "app/EventKinds.h"

namespace mirelux {

using nlohmann::json;

namespace {
// For events where one quantity changes: ("gold", 100, 150) gives
// {"before":{"gold":100},"after":{"gold":150}}.
json beforeAfter(const char* key, std::int64_t before, std::int64_t after) {
  return json{{"before", {{key, before}}}, {"after", {{key, after}}}};
}
// The fields common to all events. The time is the caller's, so an event can carry a moment other
// than the one it is logged at.
json record(const char* name, int type, std::int64_t time) {
  return json{{"name", name}, {"type", type}, {"synctime", time}};
}
}  // namespace

void DataManager::buyFood_toServer(std::int64_t foodId, std::int64_t goldBefore, std::int64_t goldAfter,
                                   std::int64_t foodBefore, std::int64_t foodAfter, std::int64_t time) {
  reg_.console().line("buyFood_toServer");
  EventRecord r;
  r.fields = record("buy_food", BUY_FOOD, time);
  r.fields["foodId"] = foodId;
  // Two quantities change here, so the maps are built in place; beforeAfter holds a single key.
  r.fields["before"] = {{"gold", goldBefore}, {"foodNum", foodBefore}};
  r.fields["after"] = {{"gold", goldAfter}, {"foodNum", foodAfter}};
  syncToServer(std::move(r));
}

void DataManager::sellGift_toServer(std::int64_t giftId, std::int64_t goldBefore, std::int64_t goldAfter,
                                    std::int64_t giftBefore, std::int64_t giftAfter, std::int64_t time) {
  reg_.console().line("sellGift_toServer");
  EventRecord r;
  r.fields = record("sell_gift", SELL_GIFT, time);
  r.fields["giftId"] = giftId;
  r.fields["before"] = {{"gold", goldBefore}, {"giftNum", giftBefore}};
  r.fields["after"] = {{"gold", goldAfter}, {"giftNum", giftAfter}};
  syncToServer(std::move(r));
}

void DataManager::putFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                                   std::shared_ptr<const Fate> fate, std::int64_t time) {
  reg_.console().line("putFood_toServer");
  EventRecord r;
  r.fields = record("place_food", PUT_FOOD, time);
  r.fields["foodId"] = foodId;
  // update merges at the top level: it adds "before" and "after" and leaves the name, type, time
  // and foodId as they are.
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  // A null timeline is replaced by a default one, so toJson writes a "fate" entry for this kind of
  // event in either case.
  r.fate = fate ? std::move(fate) : std::make_shared<const Fate>();
  syncToServer(std::move(r));
}

// Same shape as putFood_toServer under another name and type; these two are the events that carry
// a timeline.
void DataManager::changFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                                     std::shared_ptr<const Fate> fate, std::int64_t time) {
  reg_.console().line("changFood_toServer");
  EventRecord r;
  r.fields = record("change_food", CHANG_FOOD, time);
  r.fields["foodId"] = foodId;
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  r.fate = fate ? std::move(fate) : std::make_shared<const Fate>();
  syncToServer(std::move(r));
}

void DataManager::foodEmpty_toServer(std::int64_t time) {
  reg_.console().line("foodEmpty_toServer");
  EventRecord r;
  r.fields = record("food_empty", BOX_EMPTY, time);
  syncToServer(std::move(r));
}

void DataManager::petCome_toServer(std::int64_t petId, std::int64_t stateBefore, std::int64_t stateAfter,
                                   std::int64_t time) {
  reg_.console().line("petCome_toServer");
  EventRecord r;
  r.fields = record("pet_come", PET_COME, time);
  r.fields["petId"] = petId;
  r.fields.update(beforeAfter("petState", stateBefore, stateAfter));
  syncToServer(std::move(r));
}

void DataManager::petLeave_toServer(std::int64_t petId, std::int64_t giftId, std::int64_t giftBefore,
                                    std::int64_t giftAfter, std::int64_t time) {
  reg_.console().line("petLeave_toServer");
  EventRecord r;
  r.fields = record("pet_leave", PET_LEAVE, time);
  r.fields["petId"] = petId;
  r.fields["giftId"] = giftId;
  // The counts are of the gift left behind, not of the pet's state as in petCome_toServer.
  r.fields.update(beforeAfter("giftNum", giftBefore, giftAfter));
  syncToServer(std::move(r));
}

// The gold must already have been changed by the caller; this logs the two amounts and touches no
// balance.
void DataManager::signin_toServer(std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t time) {
  reg_.console().line("signin_toServer");
  EventRecord r;
  r.fields = record("signin", SIGNIN, time);
  r.fields.update(beforeAfter("gold", goldBefore, goldAfter));
  syncToServer(std::move(r));
}

// The common end of the logging operations: appends the record and saves the log. Nothing is
// posted from here; that waits for a call to sendSyncToServer.
void DataManager::syncToServer(EventRecord record) {
  // Printed before the record is moved away. Only the fields are shown, so a timeline held in fate
  // does not appear in this line.
  reg_.console().line("syncToServer " + record.fields.dump());
  syncData_.push_back(std::move(record));
  // Written at once, so an event survives the application being killed before it goes
  // to the background.
  saveSyncData();
}

// Posts the oldest record, one per call and one at a time. It does nothing unless the login status
// is 1, no post is under way and the log has a record. After a success the next record waits for
// another call; after a failure the same record stays in front and is posted again by the next
// call.
void DataManager::sendSyncToServer() {
  if (isUserLogin() != 1) return;
  if (isSend_) return;
  if (syncData_.empty()) return;
  // Raised before the request goes out, so it is already set should an answer come back at once.
  // Both callbacks must lower it, or no further record could be posted.
  isSend_ = true;
  NetWorkManager::Request request;
  request.data = json{{"sync", syncData_.front().toJson()}};
  network_->requestData(
      SYNC_PATH, std::move(request),
      [this](const json&) {
        // Only this post takes records off the log, and records are only appended at its
        // end, so the first one is the one that was posted.
        if (!syncData_.empty()) syncData_.pop_front();
        // The shortened log is saved at once; otherwise the next start would load the posted
        // record and send it again.
        isSend_ = false;
        saveSyncData();
      },
      [this](const std::string&) {
        reg_.console().line("发送失败，。。。。。。");
        isSend_ = false;
      });
}

// Holds nest: each one needs its own release before writing resumes.
void DataManager::holdSyncWrites() { ++syncHolds_; }

// Only the last release writes, and only if a save was asked for meanwhile. Hold, hold, three
// events, release, release gives one write instead of three. A release without a hold is ignored,
// which keeps the count from going below zero.
void DataManager::releaseSyncWrites() {
  if (syncHolds_ == 0) return;
  if (--syncHolds_ == 0 && syncDirty_) saveSyncData();
}

// The whole log, keyed sync1, sync2, ... in log order. An empty log writes an empty map,
// so records the server has taken are not queued again at the next start.
void DataManager::saveSyncData() {
  // While held, a save is only remembered; the records themselves are already in memory.
  if (syncHolds_ > 0) {
    syncDirty_ = true;
    return;
  }
  syncDirty_ = false;
  json map = json::object();
  // Numbering starts at 1 on each save, so keys are positions and not lasting names: once the
  // first of three records is taken, the old sync2 is written as sync1.
  std::size_t position = 1;
  for (const auto& r : syncData_) map["sync" + std::to_string(position++)] = r.toJson();
  // A failed write leaves the records in memory, and the next save writes the whole log again.
  if (auto why = writeKeyValueFile(reg_.storage(), SYNC_FILE, map))
    reg_.console().line("the event log was not written: " + *why);
}

namespace {

// The position in "sync<N>", or nothing for any other key.
std::optional<std::uint64_t> syncPosition(const std::string& key) {
  constexpr std::string_view prefix = "sync";
  // The size test also turns away a bare "sync", which has no number to read.
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::uint64_t n = 0;
  const char* first = key.data() + prefix.size();
  const char* last = key.data() + key.size();
  auto [ptr, ec] = std::from_chars(first, last, n);
  // The digits must reach the end of the key and fit 64 bits, and numbering starts at 1. So
  // "sync12" gives 12, while "sync0", "sync-1", "sync2x" and a number too large give nothing.
  if (ec != std::errc() || ptr != last || n == 0) return std::nullopt;
  return n;
}

}  // namespace

// Replaces the log in memory with the one on disk. A file that does not exist means an empty log
// and no message; one that cannot be read is moved aside, and the log starts empty. Single bad
// entries are skipped without losing the others.
void DataManager::loadSyncData() {
  syncData_.clear();
  Storage& storage = reg_.storage();
  Console& console = reg_.console();
  if (!storage.exists(SYNC_FILE)) return;
  std::string error;
  auto map = readKeyValueFile(storage, SYNC_FILE, &error);
  if (!map) {
    auto kept = moveAside(storage, SYNC_FILE, reg_.clock().now());
    console.line(error + "; the event log starts empty" + (kept ? " and the file is kept as " + *kept : ""));
    return;
  }
  // Rebuilt in the order of the keys' numbers (sync2 before sync10), whatever order the
  // map gives its entries in.
  std::vector<std::pair<std::uint64_t, const json*>> records;
  bool skipped = false;
  for (const auto& [key, value] : map->items()) {
    auto position = syncPosition(key);
    if (!position) {
      console.line(std::string(SYNC_FILE) + ": key \"" + key + "\" is not a record key; skipped");
      skipped = true;
    } else if (!value.is_object()) {
      console.line(std::string(SYNC_FILE) + ": " + key + " is not a record (a " + value.type_name() + "); skipped");
      skipped = true;
    } else {
      // Points into map, which must stay alive and unchanged until the values are copied below.
      records.emplace_back(*position, &value);
    }
  }
  // Different keys can hold the same number, such as "sync7" and "sync07"; the stable sort keeps
  // both, in the map's order.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, value] : records) {
    // r.fate stays null, so toJson returns the stored fields as they are, including any "fate"
    // among them.
    EventRecord r;
    r.fields = *value;  // a place_food or change_food record keeps the timeline it was written with
    syncData_.push_back(std::move(r));
  }
  if (skipped) {
    // Keep the original for inspection and write back what was understood.
    if (auto kept = moveAside(storage, SYNC_FILE, reg_.clock().now()))
      console.line(std::string(SYNC_FILE) + " is kept as " + *kept);
    // Comes after the move because it writes under the same name. The numbers close up: records
    // read from sync2 and sync5 are written as sync1 and sync2.
    saveSyncData();
  }
}

NetWorkManager& DataManager::network() { return *network_; }

}  // namespace mirelux
