#pragma once

#include <cstdint>
#include <string>

#include "devserver/MoodleStore.h"
#include "devserver/Seed.h"
#include "devserver/SqliteDb.h"

namespace cueplay::devserver {

// Writes a seed into the site's tables: adds what is missing and updates what the seed names, by
// natural key (user name, course short name, activity name, SCO identifier). Learners' attempts,
// tracks and tokens are left alone, except that a changed password drops the user's tokens.
class StoreSeeder {
  public:
    StoreSeeder(SqliteDb& db, std::int64_t now) : _db(db), _now(now) {}

    static void CreateSchema(SqliteDb& db);
    // The caller holds the transaction.
    void Apply(const Seed& seed);

  private:
    std::int64_t UpsertUser(const SeedUser& user);
    std::int64_t UpsertCourse(const SeedCourse& course);
    void UpsertScorm(std::int64_t courseId, const SeedScorm& scorm, const SeedSite& site);
    std::int64_t UpsertSco(std::int64_t scormId, int sortOrder, const ScoRecord& sco);
    void SetSite(const char* key, const std::string& value);

    SqliteDb& _db;
    std::int64_t _now;
};

}  // namespace cueplay::devserver
