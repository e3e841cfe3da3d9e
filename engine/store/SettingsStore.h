// The persistent key-value settings store: integers and strings in one SQLite file, settings.db, in the
// game's data folder. Every set is a committed transaction (WAL journal, synchronous=NORMAL), so a crash
// or a kill of the process loses nothing that was set. A file that cannot be opened or read is moved
// aside as settings.db.broken-<time> with a log line and a fresh store takes its place; a file that
// opens but cannot be written (read-only) is found at open, and the game runs on a copy of it in memory.
//
//   SettingsStore::Open(dataDir);            // optional: the default folder is opened on first use
//   SettingsStore::SetInt("Coins", 150);     // committed when it returns
//   int coins = SettingsStore::GetInt("Coins", 0);
//   SettingsStore::WriteBatch([&] {          // one change of several keys: all of it or none
//       SettingsStore::SetInt("room-x", 4);
//       SettingsStore::SetInt("room-y", 7);
//   });
//
// A write that fails (a full disk, a lost file) is not dropped: it is kept, reads see it, and it is
// written again, together with every later write, at the next write or checkpoint (Save). A batch
// stays one transaction through those retries, so the file always holds whole changes.
//
// Main thread only. The schema is one table other programs can read:
//   settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL), kind 'int' or 'string'.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class SettingsStore {
public:
    // $XDG_DATA_HOME/gearkeep, else ~/.local/share/gearkeep (./gearkeep when neither is set).
    static std::filesystem::path DefaultDataDir();

    // Opens (creating the folder and the file when needed) <dataDir>/settings.db, closing any store that
    // is open. Returns false only when no file could be used at all; the store then lives in memory for
    // this run (logged), so the game still plays.
    static bool Open(const std::filesystem::path& dataDir);
    // Checkpoints and closes; the next use opens the default folder again.
    static void Close();
    static bool IsOpen();
    // The file in use (empty while closed or running in memory).
    static std::filesystem::path FilePath();

    // A missing key, or a key that holds the other kind, yields the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Committed before they return (inside a batch: when the batch ends); false (and a log line) when
    // the write failed, in which case it is kept and retried.
    static bool SetInt(std::string_view key, int value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Every set and delete made by `writes` (nested batches included) is committed as one transaction
    // when it returns: a kill or a failed write leaves all of the change or none of it in the file.
    // Reads inside see the change. Returns false when it could not be written (kept and retried).
    static bool WriteBatch(const std::function<void()>& writes);
    // Writes that failed and wait for their retry.
    static int PendingWriteCount();
    // Retries the kept writes, then folds the write-ahead log into the main file (when the game goes to
    // the background, quits, or at a checkpoint of play).
    static void Save();

    // Tests: the statement after `statements` successful ones of every commit fails, as a full disk
    // would, until called again with -1.
    static void FailWritesForTesting(int statements);

    // Runs SQLite's full integrity check on the open file (diagnostics and tests).
    static bool CheckIntegrity();
};
