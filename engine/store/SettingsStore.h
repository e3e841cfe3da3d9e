// The persistent key-value settings store: integers and strings in one SQLite file, settings.db, in the
// game's data folder. Every set is its own committed transaction (WAL journal, synchronous=NORMAL), so a
// crash or a kill of the process loses nothing that was set. A file that cannot be opened or read is
// moved aside as settings.db.broken-<time> with a log line and a fresh store takes its place.
//
//   SettingsStore::Open(dataDir);            // optional: the default folder is opened on first use
//   SettingsStore::SetInt("Coins", 150);     // committed when it returns
//   int coins = SettingsStore::GetInt("Coins", 0);
//
// Main thread only. The schema is one table other programs can read:
//   settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL), kind 'int' or 'string'.
#pragma once

#include <filesystem>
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
    // Committed before they return; false (and a log line) when the write failed.
    static bool SetInt(std::string_view key, int value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Folds the write-ahead log into the main file (when the game goes to the background or quits).
    static void Save();

    // Runs SQLite's full integrity check on the open file (diagnostics and tests).
    static bool CheckIntegrity();
};
