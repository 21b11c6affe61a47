// The event log half of the store: the eight logging operations and the upload.
#include <string>

#include "app/Data/Console.h"
#include "app/Data/DataManager.h"
#include "app/Data/NetWorkManager.h"
#include "app/Data/Registry.h"
#include "app/EventKinds.h"

namespace mirelux {

using nlohmann::json;

namespace {
json beforeAfter(const char* key, std::int64_t before, std::int64_t after) {
  return json{{"before", {{key, before}}}, {"after", {{key, after}}}};
}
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
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  r.fate = std::move(fate);
  syncToServer(std::move(r));
}

void DataManager::changFood_toServer(std::int64_t foodId, std::int64_t foodBefore, std::int64_t foodAfter,
                                     std::shared_ptr<const Fate> fate, std::int64_t time) {
  reg_.console().line("changFood_toServer");
  EventRecord r;
  r.fields = record("change_food", CHANG_FOOD, time);
  r.fields["foodId"] = foodId;
  r.fields.update(beforeAfter("foodNum", foodBefore, foodAfter));
  r.fate = std::move(fate);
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
  r.fields.update(beforeAfter("giftNum", giftBefore, giftAfter));
  syncToServer(std::move(r));
}

void DataManager::signin_toServer(std::int64_t goldBefore, std::int64_t goldAfter, std::int64_t time) {
  reg_.console().line("signin_toServer");
  EventRecord r;
  r.fields = record("signin", SIGNIN, time);
  r.fields.update(beforeAfter("gold", goldBefore, goldAfter));
  syncToServer(std::move(r));
}

void DataManager::syncToServer(EventRecord record) {
  reg_.console().line("syncToServer " + record.fields.dump());
  syncData_.push_back(std::move(record));
}

// TODO(event log): posting, the side file and its reading are built with the server client.
void DataManager::sendSyncToServer() {}
void DataManager::saveSyncData() {}
void DataManager::loadSyncData() {}

NetWorkManager& DataManager::network() { return *network_; }

}  // namespace mirelux
