/*
 * Picks the store class by the start of the address, and gives each store a single-record add on
 * top of its batch add.
 */
#include "server/RecordStore.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace mirelux::server {

RecordStore::Added RecordStore::add(const std::string& player, const std::string& content, std::int64_t receivedAt) {
  // at(0) throws if the batch hands back no result, where [0] would be undefined.
  return addBatch({NewRecord{player, content, receivedAt}}).at(0);
}

bool isPostgresAddress(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0 || where.rfind("host=", 0) == 0 ||
         where.rfind("dbname=", 0) == 0;
}

std::unique_ptr<RecordStore> openStore(const std::string& where) {
  if (isPostgresAddress(where)) return std::make_unique<PostgresStore>(where);
  return std::make_unique<SqliteStore>(where);
}

}  // namespace mirelux::server
