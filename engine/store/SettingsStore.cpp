// SQLite behind the settings store. One connection, a few prepared statements. Writes go first into a
// pending overlay (key → value or deleted); outside a batch the overlay is committed at once as one
// transaction, inside one when the outermost batch ends. A commit that fails leaves the overlay as it
// is, so reads still see the writes and the next commit carries them along. Keys and values are
// always bound parameters.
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
#include <map>
#include <optional>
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
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

struct StoredValue {
    bool isInt = false;
    sqlite3_int64 number = 0;
    std::string text;
};

// Writes not yet committed: those of a running batch, and those whose commit failed.
struct Overlay {
    bool clearAll = false;  // DeleteAll: every key of the file counts as gone
    std::map<std::string, std::optional<StoredValue>, std::less<>> entries;  // nullopt: deleted
    bool empty() const { return !clearAll && entries.empty(); }
    void clear() {
        clearAll = false;
        entries.clear();
    }
};

Overlay g_pending;
int g_batchDepth = 0;
int g_failAfterStatements = -1;
bool g_failureReported = false;

Connection g_store;

enum class OpenResult { Ok, BadContent, Unusable };

struct OpenFailure {
    OpenResult result = OpenResult::Ok;
    std::string reason;
};

void Finalize(Connection& c) {
    for (sqlite3_stmt** s : {&c.get, &c.upsert, &c.has, &c.remove, &c.removeAll, &c.begin, &c.commit, &c.rollback}) {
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
        {&c.begin, "BEGIN IMMEDIATE"},
        {&c.commit, "COMMIT"},
        {&c.rollback, "ROLLBACK"},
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

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// A file can open and read fine and still refuse every write (a read-only file in a writable folder).
// A write in a transaction that is rolled back finds out without changing anything.
bool CanWrite(Connection& c, std::string& reason) {
    // SQLite opens a file it may not write read-only without a word, and in WAL mode a write can even
    // commit into the log and only fail when it is folded into the file.
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        reason = "the file is read-only";
        return false;
    }
    int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(c.db, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES('.write-test', 'int', 0)", nullptr,
                          nullptr, nullptr);
    if (rc != SQLITE_OK) reason = Message(c.db);
    if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

struct Row {
    std::string key, kind;
    StoredValue value;
};

std::vector<Row> ReadRows(Connection& c) {
    std::vector<Row> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr) != SQLITE_OK) return rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [stmt](int column) {
            const unsigned char* t = sqlite3_column_text(stmt, column);
            return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                     : std::string();
        };
        Row row{text(0), text(1), {}};
        row.value.isInt = sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
        if (row.value.isInt)
            row.value.number = sqlite3_column_int64(stmt, 2);
        else
            row.value.text = text(2);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

void CopyRows(Connection& c, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        BindKey(c.upsert, row.key);
        sqlite3_bind_text(c.upsert, 2, row.kind.c_str(), -1, SQLITE_TRANSIENT);
        if (row.value.isInt)
            sqlite3_bind_int64(c.upsert, 3, row.value.number);
        else
            sqlite3_bind_text(c.upsert, 3, row.value.text.data(), static_cast<int>(row.value.text.size()), SQLITE_STATIC);
        sqlite3_step(c.upsert);
        sqlite3_reset(c.upsert);
        sqlite3_clear_bindings(c.upsert);
    }
}

bool EnsureOpen() {
    if (!g_store.db) SettingsStore::Open(SettingsStore::DefaultDataDir());
    return g_store.db != nullptr;
}

// Steps a prepared statement that returns no rows, then resets it. `budget` counts the statements a
// test lets succeed before it injects a failure.
int Step(sqlite3_stmt* stmt, int& budget) {
    int rc;
    if (budget == 0) {
        rc = SQLITE_FULL;
    } else {
        if (budget > 0) --budget;
        rc = sqlite3_step(stmt);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

std::string Describe(int rc) {
    if (rc == SQLITE_FULL && g_failAfterStatements >= 0) return "database or disk is full (injected by a test)";
    std::string text = sqlite3_errstr(rc);
    if (g_store.db && sqlite3_errcode(g_store.db) == rc) text = Message(g_store.db);
    return text;
}

// Writes the overlay into the file as one transaction. On failure the file keeps its last whole state
// and the overlay stays for the next attempt.
bool CommitPending(std::string& failure) {
    if (g_pending.empty()) return true;
    int budget = g_failAfterStatements;
    int rc = Step(g_store.begin, budget);
    if (rc != SQLITE_DONE) {
        failure = Describe(rc);
        return false;
    }
    if (g_pending.clearAll) rc = Step(g_store.removeAll, budget);
    for (auto it = g_pending.entries.begin(); rc == SQLITE_DONE && it != g_pending.entries.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            BindKey(g_store.remove, key);
            rc = Step(g_store.remove, budget);
            continue;
        }
        BindKey(g_store.upsert, key);
        if (value->isInt) {
            sqlite3_bind_text(g_store.upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(g_store.upsert, 3, value->number);
        } else {
            sqlite3_bind_text(g_store.upsert, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(g_store.upsert, 3, value->text.data(), static_cast<int>(value->text.size()), SQLITE_STATIC);
        }
        rc = Step(g_store.upsert, budget);
    }
    if (rc == SQLITE_DONE) rc = Step(g_store.commit, budget);
    if (rc != SQLITE_DONE) {
        failure = Describe(rc);
        // A failed COMMIT may leave the transaction open; a failed statement leaves it open for sure.
        if (!sqlite3_get_autocommit(g_store.db)) {
            int ignored = -1;
            Step(g_store.rollback, ignored);
        }
        return false;
    }
    g_pending.clear();
    return true;
}

// Commits what is pending unless a batch is still gathering it. `what` names the write for the log.
bool Flush(std::string_view what) {
    if (g_batchDepth > 0) return true;
    if (g_pending.empty()) return true;
    if (!EnsureOpen()) return false;
    const size_t count = g_pending.entries.size() + (g_pending.clearAll ? 1 : 0);
    std::string failure;
    if (CommitPending(failure)) {
        if (g_failureReported)
            Debug::Log("Settings store: the kept writes are stored now (" + std::to_string(count) + " key(s))");
        g_failureReported = false;
        return true;
    }
    // One line per run of failures, not one per write.
    if (!g_failureReported)
        Debug::LogError("Settings store: writing " + std::string(what) + " failed: " + failure + "; " + std::to_string(count) +
                        " key(s) are kept in memory and written again at the next write or checkpoint");
    g_failureReported = true;
    return false;
}

enum class Lookup { Absent, Value, NotInOverlay };

// What the overlay says about a key.
Lookup FindPending(std::string_view key, const StoredValue*& value) {
    auto it = g_pending.entries.find(key);
    if (it != g_pending.entries.end()) {
        if (!it->second) return Lookup::Absent;
        value = &*it->second;
        return Lookup::Value;
    }
    return g_pending.clearAll ? Lookup::Absent : Lookup::NotInOverlay;
}

bool Write(std::string_view key, std::optional<StoredValue> value) {
    if (!EnsureOpen()) return false;
    auto it = g_pending.entries.find(key);
    if (it != g_pending.entries.end())
        it->second = std::move(value);
    else
        g_pending.entries.emplace(std::string(key), std::move(value));
    return Flush("\"" + std::string(key) + "\"");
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
    if (std::string reason; !CanWrite(g_store, reason)) {
        // The file is left as it is; the game plays on with what it held, in memory.
        const std::vector<Row> rows = ReadRows(g_store);
        Finalize(g_store);
        OpenInMemory(file.string() + " cannot be written (" + reason + "); started from its " + std::to_string(rows.size()) +
                     " key(s), which stay unchanged on disk");
        if (g_store.db) CopyRows(g_store, rows);
        return false;
    }
    return true;
}

void SettingsStore::Close() {
    if (!g_store.db) return;
    Save();
    if (!g_pending.empty())
        Debug::LogError("Settings store: " + std::to_string(PendingWriteCount()) +
                        " kept write(s) could not be stored before closing and are lost");
    g_pending.clear();
    g_failureReported = false;
    Finalize(g_store);
}

bool SettingsStore::IsOpen() { return g_store.db != nullptr; }

fs::path SettingsStore::FilePath() { return g_store.file; }

int SettingsStore::GetInt(std::string_view key, int defaultValue) {
    if (!EnsureOpen()) return defaultValue;
    const StoredValue* pending = nullptr;
    if (Lookup found = FindPending(key, pending); found != Lookup::NotInOverlay)
        return found == Lookup::Value && pending->isInt ? static_cast<int>(pending->number) : defaultValue;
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
    const StoredValue* pending = nullptr;
    if (Lookup found = FindPending(key, pending); found != Lookup::NotInOverlay)
        return found == Lookup::Value && !pending->isInt ? pending->text : result;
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
    return Write(key, StoredValue{true, value, {}});
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, StoredValue{false, 0, std::string(value)});
}

bool SettingsStore::HasKey(std::string_view key) {
    if (!EnsureOpen()) return false;
    const StoredValue* pending = nullptr;
    if (Lookup found = FindPending(key, pending); found != Lookup::NotInOverlay) return found == Lookup::Value;
    BindKey(g_store.has, key);
    int rc = sqlite3_step(g_store.has);
    sqlite3_reset(g_store.has);
    sqlite3_clear_bindings(g_store.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Debug::LogError("Settings store: reading \"" + std::string(key) + "\" failed: " + Message(g_store.db));
    return rc == SQLITE_ROW;
}

bool SettingsStore::DeleteKey(std::string_view key) { return Write(key, std::nullopt); }

bool SettingsStore::DeleteAll() {
    if (!EnsureOpen()) return false;
    g_pending.clear();
    g_pending.clearAll = true;
    return Flush("the deletion of every key");
}

bool SettingsStore::WriteBatch(const std::function<void()>& writes) {
    struct Depth {
        Depth() { ++g_batchDepth; }
        ~Depth() { --g_batchDepth; }
    };
    {
        Depth depth;
        writes();
    }
    return Flush("a batch of " + std::to_string(g_pending.entries.size()) + " key(s)");
}

int SettingsStore::PendingWriteCount() {
    return static_cast<int>(g_pending.entries.size()) + (g_pending.clearAll ? 1 : 0);
}

void SettingsStore::FailWritesForTesting(int statements) { g_failAfterStatements = statements; }

void SettingsStore::Save() {
    if (!g_store.db) return;
    Flush("the kept writes");
    if (g_store.file.empty()) return;
    int rc = sqlite3_exec(g_store.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Debug::LogError("Settings store: checkpoint failed: " + Message(g_store.db));
}

bool SettingsStore::CheckIntegrity() {
    if (!EnsureOpen()) return false;
    std::vector<std::string> rows;
    int rc = QueryTexts(g_store.db, "PRAGMA integrity_check", rows);
    return rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok";
}
