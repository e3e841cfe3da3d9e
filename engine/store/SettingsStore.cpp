// SQLite behind the settings store. One connection, five prepared statements, autocommit: each set is
// a transaction of its own. Keys and values are always bound parameters.
//
// Opening tells two kinds of failure apart. A file whose content is bad (not a database, a failed
// quick check, a settings table of another shape) is moved aside and replaced, since keeping it would
// lose every later write. A file that merely cannot be used right now (permissions, locked by another
// process, disk errors) is left alone and the store runs in memory for this run, so nothing on disk is
// touched or lost.
#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";
constexpr int kBusyTimeoutMs = 2000;

struct Connection {
    sqlite3* db = nullptr;
    fs::path file;  // empty when in memory
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

Connection g_store;

enum class OpenResult { Ok, BadContent, Unusable };

struct OpenFailure {
    OpenResult result = OpenResult::Ok;
    std::string reason;
};

void Finalize(Connection& c) {
    for (sqlite3_stmt** s : {&c.get, &c.upsert, &c.has, &c.remove, &c.removeAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (c.db) sqlite3_close_v2(c.db);
    c.db = nullptr;
    c.file.clear();
}

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Content errors mean the file itself is bad; everything else is a condition of this run.
OpenResult Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenResult::BadContent;
        default:
            return OpenResult::Unusable;
    }
}

// Runs a statement that yields rows of one text column; collects them.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The settings table must have exactly our three columns with key as the primary key. Returns false
// when it has another shape; creates it when it is missing.
bool EnsureSchema(sqlite3* db, OpenFailure& failure) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        failure = {Classify(rc), Message(db)};
        return false;
    }
    std::vector<std::pair<std::string, int>> columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 0);
        columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(stmt, 1));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        failure = {Classify(rc), Message(db)};
        return false;
    }
    if (columns.empty()) {
        rc = sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)", nullptr, nullptr,
                          nullptr);
        if (rc != SQLITE_OK) failure = {Classify(rc), Message(db)};
        return rc == SQLITE_OK;
    }
    const std::vector<std::pair<std::string, int>> expected{{"key", 1}, {"kind", 0}, {"value", 0}};
    if (columns != expected) {
        failure = {OpenResult::BadContent, "the settings table has another layout"};
        return false;
    }
    return true;
}

bool Prepare(Connection& c, OpenFailure& failure) {
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&c.get, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&c.upsert,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&c.has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&c.remove, "DELETE FROM settings WHERE key = ?1"},
        {&c.removeAll, "DELETE FROM settings"},
    };
    for (auto& s : statements) {
        int rc = sqlite3_prepare_v3(c.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
        if (rc != SQLITE_OK) {
            failure = {Classify(rc), Message(c.db)};
            return false;
        }
    }
    return true;
}

// Opens `file` (or memory when empty) and readies it; on failure the connection is closed again.
OpenFailure TryOpen(Connection& c, const fs::path& file) {
    OpenFailure failure;
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        failure = {Classify(rc), Message(c.db)};
        Finalize(c);
        return failure;
    }
    c.file = file;
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(c.db, 1);

    std::vector<std::string> rows;
    // The first real read of the file happens here, so a file that is not a database fails on it.
    rc = QueryTexts(c.db, "PRAGMA journal_mode=WAL", rows);
    if (rc == SQLITE_OK && !file.empty()) {
        rows.clear();
        rc = QueryTexts(c.db, "PRAGMA quick_check", rows);
        if (rc == SQLITE_OK && (rows.size() != 1 || rows[0] != "ok")) {
            failure = {OpenResult::BadContent, "quick check failed: " + (rows.empty() ? std::string("no answer") : rows[0])};
            Finalize(c);
            return failure;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        failure = {Classify(rc), Message(c.db)};
        Finalize(c);
        return failure;
    }
    if (!EnsureSchema(c.db, failure) || !Prepare(c, failure)) {
        Finalize(c);
        return failure;
    }
    return failure;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// settings.db → settings.db.broken-<time> (with -2, -3 … when that name is taken); its write-ahead log
// goes along under the matching name so the pair can still be examined. Returns the new path or empty.
fs::path MoveAside(const fs::path& file) {
    std::error_code ec;
    const std::string base = file.string() + ".broken-" + TimeStamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        Debug::LogError("Settings store: could not move " + file.string() + " aside: " + ec.message());
        return {};
    }
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, target.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return target;
}

void OpenInMemory(const std::string& why) {
    Debug::LogError("Settings store: " + why + "; settings are kept in memory for this run only");
    TryOpen(g_store, {});
}

bool EnsureOpen() {
    if (!g_store.db) SettingsStore::Open(SettingsStore::DefaultDataDir());
    return g_store.db != nullptr;
}

// Steps a prepared statement that returns no rows, then resets it.
bool Run(sqlite3_stmt* stmt, const char* what, std::string_view key) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Debug::LogError(std::string("Settings store: ") + what + " \"" + std::string(key) + "\" failed: " + Message(g_store.db));
    return false;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

bool Upsert(std::string_view key, const char* kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
    if (!EnsureOpen()) return false;
    BindKey(g_store.upsert, key);
    sqlite3_bind_text(g_store.upsert, 2, kind, -1, SQLITE_STATIC);
    bindValue(g_store.upsert);
    return Run(g_store.upsert, "writing", key);
}

}  // namespace

fs::path SettingsStore::DefaultDataDir() {
    // XDG asks to ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "gearkeep";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "gearkeep";
    std::error_code ec;
    return fs::current_path(ec) / "gearkeep";
}

bool SettingsStore::Open(const fs::path& dataDir) {
    Close();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        OpenInMemory("cannot create the folder " + dataDir.string() + " (" + ec.message() + ")");
        return false;
    }
    const fs::path file = dataDir / kFileName;
    OpenFailure failure = TryOpen(g_store, file);
    if (failure.result == OpenResult::BadContent) {
        fs::path aside = MoveAside(file);
        if (aside.empty()) {
            OpenInMemory(file.string() + " cannot be read (" + failure.reason + ") and cannot be moved aside");
            return false;
        }
        Debug::LogError("Settings store: " + file.string() + " cannot be read (" + failure.reason + "); moved it to " +
                        aside.string() + " and started a fresh store");
        failure = TryOpen(g_store, file);
    }
    if (failure.result != OpenResult::Ok) {
        OpenInMemory("cannot open " + file.string() + " (" + failure.reason + ")");
        return false;
    }
    return true;
}

void SettingsStore::Close() {
    if (!g_store.db) return;
    Save();
    Finalize(g_store);
}

bool SettingsStore::IsOpen() { return g_store.db != nullptr; }

fs::path SettingsStore::FilePath() { return g_store.file; }

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    if (!EnsureOpen()) return defaultValue;
    sqlite3_stmt* stmt = g_store.get;
    BindKey(stmt, key);
    int result = defaultValue;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(stmt, 0);
        if (kind && std::string_view(reinterpret_cast<const char*>(kind)) == "int" &&
            sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            // Another program may have stored a wider number; it is not ours to truncate.
            if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
        }
    } else if (rc != SQLITE_DONE) {
        Debug::LogError("Settings store: reading \"" + std::string(key) + "\" failed: " + Message(g_store.db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    if (!EnsureOpen()) return result;
    sqlite3_stmt* stmt = g_store.get;
    BindKey(stmt, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* kind = sqlite3_column_text(stmt, 0);
        if (kind && std::string_view(reinterpret_cast<const char*>(kind)) == "string" &&
            sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(stmt, 1);
            result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
        }
    } else if (rc != SQLITE_DONE) {
        Debug::LogError("Settings store: reading \"" + std::string(key) + "\" failed: " + Message(g_store.db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    return Upsert(key, "int", [value](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 3, value); });
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Upsert(key, "string", [value](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

bool SettingsStore::HasKey(std::string_view key) {
    if (!EnsureOpen()) return false;
    BindKey(g_store.has, key);
    int rc = sqlite3_step(g_store.has);
    sqlite3_reset(g_store.has);
    sqlite3_clear_bindings(g_store.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Debug::LogError("Settings store: reading \"" + std::string(key) + "\" failed: " + Message(g_store.db));
    return rc == SQLITE_ROW;
}

bool SettingsStore::DeleteKey(std::string_view key) {
    if (!EnsureOpen()) return false;
    BindKey(g_store.remove, key);
    return Run(g_store.remove, "deleting", key);
}

bool SettingsStore::DeleteAll() {
    if (!EnsureOpen()) return false;
    return Run(g_store.removeAll, "deleting", "every key");
}

void SettingsStore::Save() {
    if (!g_store.db || g_store.file.empty()) return;
    int rc = sqlite3_exec(g_store.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Debug::LogError("Settings store: checkpoint failed: " + Message(g_store.db));
}

bool SettingsStore::CheckIntegrity() {
    if (!EnsureOpen()) return false;
    std::vector<std::string> rows;
    int rc = QueryTexts(g_store.db, "PRAGMA integrity_check", rows);
    return rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok";
}
