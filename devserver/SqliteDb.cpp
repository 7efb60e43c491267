/*
 * Wraps a SQLite connection and its prepared statements so that they are released by destructors
 * and errors arrive as StoreError. Open is the exception and reports through a bool and a message.
 * A statement is prepared, bound, then stepped, and its columns are read while a row is current.
 * Parameter indexes start at 1, but column indexes start at 0.
 */
#include "devserver/SqliteDb.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace cueplay::devserver {

// Clearing the source makes sure that only one of the two objects finalizes the statement.
SqliteDb::Statement::Statement(Statement&& other) noexcept : _db(other._db), _stmt(other._stmt) {
    other._stmt = nullptr;
}

SqliteDb::Statement::~Statement() {
    if (_stmt)
        sqlite3_finalize(_stmt);
}

void SqliteDb::Statement::Check(int rc, const char* what) const {
    if (rc != SQLITE_OK)
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(_db));
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(_stmt, index, value), "bind");
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go away
// before Step.
SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text64(_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindBlob(int index, const std::vector<unsigned char>& blob) {
    Check(sqlite3_bind_blob64(_stmt, index, blob.data(), blob.size(), SQLITE_TRANSIENT), "bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindNull(int index) {
    Check(sqlite3_bind_null(_stmt, index), "bind");
    return *this;
}

// True means a row is ready to read, false that the statement has finished.
bool SqliteDb::Statement::Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw StoreError(std::string("step: ") + sqlite3_errmsg(_db));
}

// Steps to the end and discards any rows, for statements run for their effect.
void SqliteDb::Statement::Run() {
    while (Step()) {
    }
}

std::int64_t SqliteDb::Statement::Int(int column) const {
    return sqlite3_column_int64(_stmt, column);
}

std::string SqliteDb::Statement::Text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and change its
    // byte count. NULL comes back as an empty string; IsNull tells them apart.
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    int size = sqlite3_column_bytes(_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

std::vector<unsigned char> SqliteDb::Statement::Blob(int column) const {
    const void* data = sqlite3_column_blob(_stmt, column);
    int size = sqlite3_column_bytes(_stmt, column);
    if (!data || size <= 0)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

bool SqliteDb::Statement::IsNull(int column) const {
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

SqliteDb::~SqliteDb() {
    Close();
}

bool SqliteDb::Open(const std::string& path, std::string& error) {
    Close();
    // The file holds password hashes: readable by its owner only. SQLite gives its journal files
    // the same permissions.
    if (path != ":memory:" && !path.empty()) {
        // O_EXCL creates the file only if it is absent, so an existing file keeps its mode. A
        // failure here is passed over, as the open below reports real problems.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. Its message is copied before
        // Close frees it.
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    // Another process holding the file (a second server on the same database) waits briefly rather
    // than failing at once.
    sqlite3_busy_timeout(_db, 2000);
    try {
        Exec("PRAGMA foreign_keys = ON");
        Exec("PRAGMA journal_mode = WAL");
    } catch (const StoreError& e) {
        error = e.what();
        Close();
        return false;
    }
    return true;
}

void SqliteDb::Close() {
    if (_db) {
        // The v2 call defers the release until outstanding statements are finalized, so a
        // Statement may outlive Close.
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void SqliteDb::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        // The message belongs to SQLite's allocator, so it is copied and freed before the throw.
        sqlite3_free(message);
        throw StoreError(text);
    }
}

void SqliteDb::RollbackQuietly() noexcept {
    // Errors are dropped, such as the one SQLite gives when no transaction is active.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteDb::Statement SqliteDb::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw StoreError(std::string("prepare: ") + sqlite3_errmsg(_db));
    return Statement(_db, stmt);
}

std::int64_t SqliteDb::LastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

}  // namespace cueplay::devserver
