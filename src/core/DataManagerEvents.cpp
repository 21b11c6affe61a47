// The event log half of the store: the eight logging operations and the upload.
#include <string>

#include "base/Clock.h"
#include "base/Console.h"
#include "core/DataManager.h"
#include "core/DeadLetters.h"
#include "core/EventKinds.h"
#include "core/NetWorkManager.h"
#include "core/OnlineState.h"
#include "core/RecordOwners.h"
#include "core/Registry.h"
#include "core/SyncLogFile.h"

namespace mirelux {

using nlohmann::json;

namespace {
json beforeAfter(const char* key, std::int64_t before, std::int64_t after) {
  return json{{"before", {{key, before}}}, {"after", {{key, after}}}};
}
json record(const char* name, int type, std::int64_t time) {
  return json{{"name", name}, {"type", type}, {"synctime", time}};
}
// A record holds the timeline as it was when the record was made: later passes and puts
// change the live one.
std::shared_ptr<const Fate> snapshotOf(const std::shared_ptr<const Fate>& fate) {
  return fate ? std::make_shared<const Fate>(*fate) : std::make_shared<const Fate>();
}
}  // namespace

void DataManager::buyFood_toServer(std::int64_t foodId, std::int64_t goldBefore, std::int64_t goldAfter,
                                   std::int64_t foodBefore, std::int64_t foodAfter, std::int64_t time) {
  EventRecord r;
  r.fields = record("buy_food", BUY_FOOD, time);
  r.fields["foodId"] = foodId;
  r.fields["before"] = {{"gold", goldBefore}, {"foodNum", foodBefore}};
  r.fields["after"] = {{"gold", goldAfter}, {"foodNum", foodAfter}};
  logAs("buyFood_toServer", std::move(r));
}

void DataManager::sellGift_toServer(std::int64_t giftId, std::int64_t goldBefore, std::int64_t goldAfter,
                                    std::int64_t giftBefore, std::int64_t giftAfter, std::int64_t time) {
  EventRecord r;
  r.fields = record("sell_gift", SELL_GIFT, time);
  r.fields["giftId"] = giftId;
  r.fields["before"] = {{"gold", goldBefore}, {"giftNum", giftBefore}};
  r.fields["after"] = {{"gold", goldAfter}, {"giftNum", giftAfter}};
  logAs("sellGift_toServer", std::move(r));
}

void DataManager::putFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                                   const std::shared_ptr<const Fate>& fate, std::int64_t time) {
  EventRecord r;
  r.fields = record("place_food", PUT_FOOD, time);
  r.fields["foodId"] = foodId;
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  r.fate = snapshotOf(fate);
  logAs("putFood_toServer", std::move(r));
}

void DataManager::changFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                                     const std::shared_ptr<const Fate>& fate, std::int64_t time) {
  EventRecord r;
  r.fields = record("change_food", CHANG_FOOD, time);
  r.fields["foodId"] = foodId;
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  r.fate = snapshotOf(fate);
  logAs("changFood_toServer", std::move(r));
}

void DataManager::foodEmpty_toServer(std::int64_t time) {
  EventRecord r;
  r.fields = record("food_empty", BOX_EMPTY, time);
  logAs("foodEmpty_toServer", std::move(r));
}

void DataManager::petCome_toServer(std::int64_t petId, std::int64_t stateBefore, std::int64_t stateAfter,
                                   std::int64_t time) {
  EventRecord r;
  r.fields = record("pet_come", PET_COME, time);
  r.fields["petId"] = petId;
  r.fields.update(beforeAfter("petState", stateBefore, stateAfter));
  logAs("petCome_toServer", std::move(r));
}

void DataManager::petLeave_toServer(std::int64_t petId, std::int64_t giftId, std::int64_t giftBefore,
                                    std::int64_t giftAfter, std::int64_t time) {
  EventRecord r;
  r.fields = record("pet_leave", PET_LEAVE, time);
  r.fields["petId"] = petId;
  r.fields["giftId"] = giftId;
  r.fields.update(beforeAfter("giftNum", giftBefore, giftAfter));
  logAs("petLeave_toServer", std::move(r));
}

void DataManager::signin_toServer(std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t time) {
  EventRecord r;
  r.fields = record("signin", SIGNIN, time);
  r.fields.update(beforeAfter("gold", goldBefore, goldAfter));
  logAs("signin_toServer", std::move(r));
}

// The record waits for the end of its change, which saves the state and then appends it;
// a record logged outside a change is a change of its own.
void DataManager::syncToServer(EventRecord record) { logAs("", std::move(record)); }

// A record is the player's whose state the game is now: at a login that replaces the
// player the host already names the new one, yet what the old state settles is the old
// player's.
void DataManager::logAs(const char* operation, EventRecord record) {
  record.owner = reg_.GM.Owner;
  Change change(*this);
  pendingEvents_.push_back({operation, std::move(record)});
}

// On disk at once (in one write for the whole change), so that the events survive the
// game being killed before it goes to the background.
// NOLINTNEXTLINE(performance-unnecessary-value-param): its records are moved into the log
void DataManager::appendToLog(std::deque<PendingEvent> events) {
  syncFile().hold();
  for (auto& [operation, record] : events) {
    if (*operation) reg_.console().line(operation);
    reg_.console().line("syncToServer " + record.fields.dump(-1, ' ', false, json::error_handler_t::replace));
    syncData_.push_back(std::move(record));
    syncFile().appended(syncData_);
  }
  syncFile().release(syncData_);
}

// The oldest record the logged-in player may post goes out under that player's session;
// the records of other players wait in their places until their player logs in here.
void DataManager::sendSyncToServer() {
  retrySyncWrites();  // a write that failed is tried again at every tick
  if (!posting_) return;
  if (isUserLogin() != 1) return;
  adoptOwner();
  if (online_) online_->tick();
  if (isSend_) return;
  const std::string player = network_->sessionPlayer();
  const auto next = RecordOwners::nextFor(syncData_, player);
  if (!next) return;
  if (!backoff_.due(reg_.clock().now())) return;
  isSend_ = true;
  NetWorkManager::Request request;
  request.data = json{{"sync", syncData_[*next].toJson()}};
  // Only this post takes records off the log, and records are only appended at its end,
  // so the record at `index` is still the one that was posted when the answer comes.
  const std::size_t index = *next;
  network_->requestJudged(
      SYNC_PATH, std::move(request),
      [this, index](const json&) {
        if (index < syncData_.size()) {
          syncData_.erase(syncData_.begin() + static_cast<std::ptrdiff_t>(index));
          syncFile().removedAt(syncData_, index);
        }
        backoff_.succeeded();
        isSend_ = false;
      },
      [this, index](const std::string& message, bool refused) {
        reg_.console().line("发送失败，。。。。。。");
        isSend_ = false;
        if (refused && index < syncData_.size()) {
          setAsideRefused(index, message);
          return;
        }
        backoff_.failed(reg_.clock().now());
        reg_.console().line(uploadStatus());
      },
      player);
}

// The posted record was refused for good: it goes to the dead letters (kept first, then
// taken off the log, so it is never dropped) and the next one may go at once.
void DataManager::setAsideRefused(std::size_t index, const std::string& why) {
  if (auto fault = DeadLetters::keep(reg_.storage(), syncData_[index], why, reg_.clock().now())) {
    reg_.console().line("the refused record stays in the log: " + *fault);
    backoff_.failed(reg_.clock().now());
    return;
  }
  syncData_.erase(syncData_.begin() + static_cast<std::ptrdiff_t>(index));
  syncFile().removedAt(syncData_, index);
  backoff_.succeeded();
  reg_.console().line("the server refused a record for good (" + why + "); it is kept in " + DeadLetters::FILE);
}

std::string DataManager::uploadStatus() const {
  std::string s = "upload: " + std::to_string(syncData_.size()) + " record(s) queued, ";
  if (const std::size_t held = RecordOwners::heldFrom(syncData_, network_->sessionPlayer()); held > 0)
    s += std::to_string(held) + " of them held for players not logged in now, ";
  s += std::to_string(DeadLetters::count(reg_.storage())) + " refused and kept in " + DeadLetters::FILE;
  if (backoff_.failures() > 0)
    s += ", next try at " + std::to_string(backoff_.nextTry()) + " after " + std::to_string(backoff_.failures()) +
         " failure(s)";
  return s;
}

void DataManager::holdSyncWrites() { syncFile().hold(); }

void DataManager::releaseSyncWrites() { syncFile().release(syncData_); }

void DataManager::retrySyncWrites() { syncFile().retry(syncData_); }

// The whole log, keyed sync1, sync2, ... in log order. An empty log writes an empty map,
// so records the server has taken are not queued again at the next start.
void DataManager::saveSyncData() { syncFile().writeWhole(syncData_); }

void DataManager::loadSyncData() { syncData_ = syncFile().load(); }

SyncLogFile& DataManager::syncFile() {
  if (!syncFile_) syncFile_ = std::make_shared<SyncLogFile>(reg_);
  return *syncFile_;
}

NetWorkManager& DataManager::network() { return *network_; }

}  // namespace mirelux
