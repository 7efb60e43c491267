#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cueplay::devserver {

// A database fault (disk full, corrupt file, a broken statement). The server turns it into Moodle's
// database error answer; it never leaves the server.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection. Every statement is prepared with placeholders and values are bound, so no
// request text ever becomes part of SQL.
class SqliteDb {
  public:
    class Statement {
      public:
        Statement(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&&) = delete;
        Statement(const Statement&) = delete;
        ~Statement();

        // Placeholders are numbered from 1.
        Statement& Bind(int index, std::int64_t value);
        Statement& Bind(int index, std::string_view text);
        Statement& BindBlob(int index, const std::vector<unsigned char>& blob);
        Statement& BindNull(int index);

        // Advances to the next row; false when there is none (the statement is done).
        bool Step();
        // Runs a statement that returns no rows.
        void Run();

        std::int64_t Int(int column) const;
        std::string Text(int column) const;
        std::vector<unsigned char> Blob(int column) const;
        bool IsNull(int column) const;

      private:
        void Check(int rc, const char* what) const;
        sqlite3* _db;
        sqlite3_stmt* _stmt;
    };

    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // ":memory:" opens a private in-memory database.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return _db != nullptr; }

    // Runs fixed SQL text (schema, pragmas, transaction control); never request data.
    void Exec(const char* sql);
    Statement Prepare(const char* sql);
    std::int64_t LastInsertId() const;

    // Runs `work` inside a transaction; a StoreError (or any exception) rolls it back and rethrows.
    template <class Work>
    void Transaction(Work&& work) {
        Exec("BEGIN IMMEDIATE");
        try {
            work();
        } catch (...) {
            RollbackQuietly();
            throw;
        }
        Exec("COMMIT");
    }

  private:
    void RollbackQuietly() noexcept;
    sqlite3* _db = nullptr;
};

}  // namespace cueplay::devserver
