/*
 * Resets the player's state in the shared registry, pays the sign-in gold into it and answers
 * queries about pets and first-login flags. A sign-in arrives through the handler that
 * initGameState registers, changes the gold, is logged as an event and then counts as a save. The
 * registry must outlive the manager, which owns its network client.
 */
#include "app/Data/DataManager.h"

#include "app/Data/Clock.h"
#include "app/Data/Console.h"
#include "app/Data/NetWorkManager.h"
#include "app/Data/Registry.h"
#include "app/Data/SyncManager.h"

namespace mirelux {

using nlohmann::json;

DataManager::DataManager(Registry& registry)
    : reg_(registry), network_(std::make_unique<NetWorkManager>(registry)) {}

// Defined where NetWorkManager is a complete type, which unique_ptr needs in order to delete it.
DataManager::~DataManager() = default;

DataManager* DataManager::getInstance() { return reg().dataManager.get(); }

// TODO(store): state file, side files and the backup come with the store.
void DataManager::initGameState() {
  reg_.GM = GameState{};
  reg_.gmOpened = true;
  reg_.MusicData = MusicSettings{};
  reg_.FirstLoginData = FirstLoginFlags{};
  // The handler captures this, so the manager must stay alive for as long as the bridge may call
  // it.
  reg_.bridge.registerSignin([this](long long gold) { onSignin(gold); });
  reg_.syncManager->syncOnStart();
}

void DataManager::saveGameState() { ++saveCount_; }

void DataManager::onSignin(long long gold) {
  // Read before the gold is added, because the event reports both amounts: 100 gold and a reward
  // of 50 log 100 and 150.
  const auto before = reg_.GM.GoldCount;
  reg_.GM.GoldCount += gold;
  reg_.console().line("signin reward: " + std::to_string(gold));
  signin_toServer(before, reg_.GM.GoldCount, reg_.clock().now());
  saveGameState();
}

void DataManager::login(int loginState) {}

int DataManager::isUserLogin() const { return reg_.bridge.userLoginStatus(); }

// Walks the pet table rather than the player's entries, so a pet the player has no entry for is
// still listed, with petState 0. If entries repeat a petId, the first one counts.
json DataManager::getPetList() const {
  json list = json::array();
  for (const auto& [id, pet] : reg_.tables.PetsTable) {
    json entry = pet.raw;
    std::int64_t state = 0;
    for (const auto& p : reg_.GM.PetsData)
      if (p.petId == id) {
        state = p.petState;
        break;
      }
    entry["petState"] = state;
    list.push_back(std::move(entry));
  }
  return list;
}

void DataManager::saveSoundData() {}
// Empty both when no flags are held and when this flag is unset; callers cannot tell the two
// apart.
std::optional<std::int64_t> DataManager::isFirstLogin() const {
  return reg_.FirstLoginData ? reg_.FirstLoginData->firstLogin : std::nullopt;
}
void DataManager::saveFirstLogin() {}
std::optional<std::int64_t> DataManager::isFlag() const {
  return reg_.FirstLoginData ? reg_.FirstLoginData->flag : std::nullopt;
}
void DataManager::saveFlag(std::int64_t flag) {}
void DataManager::saveIsFirstLoginData() {}

void DataManager::setTableforKey(const json& key, const json& table) {}
json* DataManager::getTableforKey(const json& key) { return nullptr; }
void DataManager::setValueforKey(const json& key, const json& value) {}
std::optional<json> DataManager::getValueforKey(const json& key) const { return std::nullopt; }
void DataManager::clearValueforKey(const json& key) {}
void DataManager::clearTableforKey(const json& key) {}
void DataManager::clear() {}

}  // namespace mirelux
