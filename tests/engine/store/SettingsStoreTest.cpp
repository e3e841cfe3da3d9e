/*
 * Exercises SettingsStore on real files: round trips, batches, damaged or unwritable files, and a
 * process killed while writing. The store is one static object shared by the whole process, so
 * tests close and reopen it to make sure a value comes from disk. In the kill tests a forked child
 * writes and reports finished work through a pipe, and the parent then opens the file and
 * compares. Forced write failures are process-wide too and have to be switched off with -1.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder and starts with the store open in it; a test that needs another
// state closes it first.
class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // made.
        char pattern[] = "/tmp/gearkeep-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_TRUE(SettingsStore::Open(dir));
    }
    void TearDown() override {
        // Closed before the folder is deleted, so no open database is left behind on removed
        // files.
        SettingsStore::Close();
        fs::remove_all(dir);
    }
    // Lists the databases that were set aside. A write-ahead log moved along with its database
    // ends in "-wal" and is skipped, so one damaged database counts once.
    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir))
            if (const std::string name = entry.path().filename().string();
                name.rfind("settings.db.broken-", 0) == 0 && !name.ends_with("-wal"))
                out.push_back(entry.path());
        return out;
    }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteAll(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

TEST_F(SettingsStoreTest, ValuesRoundTripAcrossReopenAndKindsStayApart) {
    // Quotes and SQL words used both as key and as value. They must come back unchanged, as plain
    // data, and leave the table in place.
    const std::string hostile = "x'); DROP TABLE settings; --";
    const std::string json = R"({"Health":10,"note":"ünï \"quoted\""})";
    EXPECT_TRUE(SettingsStore::SetInt("Coins", 150));
    EXPECT_TRUE(SettingsStore::SetInt("room-x", -3));
    EXPECT_TRUE(SettingsStore::SetString("player-data", json));
    EXPECT_TRUE(SettingsStore::SetString(hostile, hostile));
    EXPECT_TRUE(SettingsStore::SetString("empty", ""));
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(dir));

    EXPECT_EQ(SettingsStore::GetInt("Coins", 7), 150);
    EXPECT_EQ(SettingsStore::GetInt("room-x"), -3);
    EXPECT_EQ(SettingsStore::GetString("player-data"), json);
    EXPECT_EQ(SettingsStore::GetString(hostile), hostile);
    EXPECT_TRUE(SettingsStore::HasKey("empty"));
    // An empty string is a stored value, not an absent one, so the default is not returned.
    EXPECT_EQ(SettingsStore::GetString("empty", "default"), "");
    // The other kind reads as absent, and a key can change kind.
    EXPECT_EQ(SettingsStore::GetInt("player-data", 42), 42);
    EXPECT_EQ(SettingsStore::GetString("Coins", "none"), "none");
    // A key holds one value of one kind: storing text replaces the number, after which GetInt
    // falls back to its default.
    EXPECT_TRUE(SettingsStore::SetString("Coins", "many"));
    EXPECT_EQ(SettingsStore::GetInt("Coins", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("Coins"), "many");

    EXPECT_TRUE(SettingsStore::DeleteKey("Coins"));
    EXPECT_FALSE(SettingsStore::HasKey("Coins"));
    EXPECT_EQ(SettingsStore::GetInt("missing", 5), 5);
    EXPECT_TRUE(SettingsStore::DeleteAll());
    EXPECT_FALSE(SettingsStore::HasKey("player-data"));
    EXPECT_FALSE(SettingsStore::HasKey(hostile));
    EXPECT_TRUE(SettingsStore::CheckIntegrity());
}

// A child writes a burst of keys, reporting each one through a pipe once SetInt/SetString returned;
// it is killed in the middle. Every reported key must be there with its whole value.
TEST_F(SettingsStoreTest, EveryCommittedWriteSurvivesSigkill) {
    SettingsStore::Close();  // a connection must not cross fork()
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // Derives the value from the key's number, so the parent can work out what the child wrote.
    // Lengths run from 100 to 3099; for i = 27 it is 127 times 'b'.
    auto valueOf = [](int i) { return std::string(static_cast<size_t>(100 + i % 3000), static_cast<char>('a' + i % 26)); };
    if (child == 0) {
        // Each side closes the pipe end it does not use. If the parent kept its write end open,
        // its draining loop would never see the end of the pipe.
        close(fds[0]);
        Debug::SetEcho(false);
        // _exit leaves at once, without running the exit handlers and buffered output the child
        // inherited from the test process.
        if (!SettingsStore::Open(dir)) _exit(2);
        for (int i = 0;; ++i) {
            bool ok = (i % 2 == 0) ? SettingsStore::SetInt("int-" + std::to_string(i), i)
                                   : SettingsStore::SetString("text-" + std::to_string(i), valueOf(i));
            if (!ok) _exit(3);
            // Sent only after the store returned success, so a number in the pipe stands for a
            // finished write. Reversing the two steps would report writes that might not be in the
            // file.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    close(fds[1]);
    int last = -1, reported = 0;
    while (reported < 400 && read(fds[0], &last, sizeof last) == sizeof last) ++reported;
    // SIGKILL cannot be caught, so the child gets no chance to close the store or flush anything.
    kill(child, SIGKILL);
    // Drain what the child acknowledged before it died.
    for (int i; read(fds[0], &i, sizeof i) == sizeof i;) last = i;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code here would mean the child stopped by itself: 2 for opening, 3 for a store
    // write, 4 for the pipe.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << status;
    // Reports count from 0, so 400 of them end at 399 or later.
    ASSERT_GE(last, 399);

    LogCapture log;
    ASSERT_TRUE(SettingsStore::Open(dir));
    // A file left by a killed process is normal: it has to open without an error and without being
    // set aside as damaged.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(BrokenFiles().empty());
    EXPECT_TRUE(SettingsStore::CheckIntegrity());
    // Stops at the last reported number. The child may have finished one more write that it could
    // not report, and nothing is claimed about that one.
    for (int i = 0; i <= last; ++i) {
        if (i % 2 == 0)
            ASSERT_EQ(SettingsStore::GetInt("int-" + std::to_string(i), -1), i) << "key " << i;
        else
            ASSERT_EQ(SettingsStore::GetString("text-" + std::to_string(i)), valueOf(i)) << "key " << i;
    }
}

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideLoggedAndReplaced) {
    SettingsStore::SetInt("Coins", 10);
    SettingsStore::Close();
    const fs::path file = dir / "settings.db";
    // Read after Close, when the main file has to hold the data by itself; the damaged versions
    // are derived from it.
    const std::string good = ReadAll(file);
    ASSERT_GT(good.size(), 100u);

    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string badHeader = good;
    // Overwrites the 16 bytes that identify an SQLite file with a text of the same length, so the
    // rest of the file keeps its position.
    badHeader.replace(0, 16, "Not a database!!");
    std::string badPage = good;
    // Leaves the first 4104 bytes as they were, header included. This damage cannot be recognised
    // from the start of the file, so opening has to look further.
    for (size_t i = 4096 + 8; i < badPage.size(); ++i) badPage[i] = static_cast<char>(0xA5);
    const Damage damages[] = {
        {"plain text", "this is not a database at all\n"},
        {"broken header", badHeader},
        {"broken table page", badPage},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Removes what the previous round set aside, so that exactly one file is expected below.
        for (auto& f : BrokenFiles()) fs::remove(f);
        WriteAll(file, d.bytes);
        // A log left from an earlier round could be applied to the bytes just written and change
        // what is being tested.
        fs::remove(dir / "settings.db-wal");

        LogCapture log;
        EXPECT_TRUE(SettingsStore::Open(dir));
        EXPECT_TRUE(log.ContainsError("settings.db cannot be read"));
        auto broken = BrokenFiles();
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(ReadAll(broken[0]), d.bytes);  // kept as it was, for whoever wants to look at it
        // Opening succeeds, but on a new empty database: the old value is gone from the store and
        // remains only in the file set aside.
        EXPECT_EQ(SettingsStore::GetInt("Coins", -1), -1);
        EXPECT_TRUE(SettingsStore::SetInt("Coins", 20));
        SettingsStore::Close();
        ASSERT_TRUE(SettingsStore::Open(dir));
        EXPECT_EQ(SettingsStore::GetInt("Coins"), 20);
        SettingsStore::Close();
    }
}

// This file is a sound SQLite database with a table of the right name but other columns. It must
// be set aside like a damaged one, and a usable store put in its place.
TEST_F(SettingsStoreTest, TableOfAnotherLayoutIsSetAside) {
    SettingsStore::Close();
    fs::remove(dir / "settings.db");
    // The foreign table is made with the sqlite3 shell, so the test is skipped where the shell is
    // not installed.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell to make a foreign file";
    ASSERT_EQ(std::system(("sqlite3 " + (dir / "settings.db").string() + " 'CREATE TABLE settings(a, b)'").c_str()), 0);
    LogCapture log;
    EXPECT_TRUE(SettingsStore::Open(dir));
    EXPECT_TRUE(log.ContainsError("another layout"));
    EXPECT_EQ(BrokenFiles().size(), 1u);
    EXPECT_TRUE(SettingsStore::SetInt("Coins", 1));
}

// Pins down the layout that outside tools see: a settings table with key, kind and value columns,
// numbers readable as text. The shell reads while the store is still open, so an ordinary write
// must already be visible to another process.
TEST_F(SettingsStoreTest, TheSqliteShellReadsTheFile) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell";
    SettingsStore::SetInt("Coins", 150);
    SettingsStore::SetString("player-data", R"({"Health":10})");
    const std::string cmd = "sqlite3 -readonly " + (dir / "settings.db").string() +
                            " \"SELECT key || '|' || kind || '|' || value FROM settings ORDER BY key\"";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // A zero exit status shows that the query itself succeeded, not just that some output arrived.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "Coins|int|150\nplayer-data|string|{\"Health\":10}\n");
}

// With the store closed, the first write opens it in the default folder and creates that folder
// when needed.
TEST_F(SettingsStoreTest, DefaultFolderIsOpenedOnFirstUse) {
    SettingsStore::Close();
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), dir / "gearkeep");
    EXPECT_TRUE(SettingsStore::SetInt("Coins", 3));
    EXPECT_EQ(SettingsStore::FilePath(), dir / "gearkeep" / "settings.db");
    EXPECT_TRUE(fs::exists(dir / "gearkeep" / "settings.db"));
    // A relative XDG_DATA_HOME is ignored, and the folder under HOME is used instead.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path(std::getenv("HOME")) / ".local/share/gearkeep");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemoryWithoutTouchingDisk) {
    SettingsStore::Close();
    // A regular file stands where a folder is needed, so creating "sub" fails for any user, even
    // root.
    WriteAll(dir / "plain-file", "x");
    LogCapture log;
    EXPECT_FALSE(SettingsStore::Open(dir / "plain-file" / "sub"));
    EXPECT_TRUE(log.ContainsError("in memory"));
    // Writes still report success in this state, so a caller learns of the fallback from Open's
    // result and the log.
    EXPECT_TRUE(SettingsStore::SetInt("Coins", 9));
    EXPECT_EQ(SettingsStore::GetInt("Coins"), 9);
    EXPECT_EQ(ReadAll(dir / "plain-file"), "x");
}

// A batch is one transaction: a failure at any statement of its commit leaves the file as it was, and
// the change, kept in memory and still read back, is stored whole at the next checkpoint.
TEST_F(SettingsStoreTest, ABatchFailingAtAnyStatementLeavesAllOrNothingAndIsRetried) {
    ASSERT_TRUE(SettingsStore::SetInt("a", 1));
    ASSERT_TRUE(SettingsStore::SetString("b", "old"));
    ASSERT_TRUE(SettingsStore::SetInt("c", 3));
    // Touches four keys: two replaced, one deleted and one new. Half of it in the file would show
    // as a mix of old and new values.
    auto change = [] {
        SettingsStore::SetInt("a", 10);
        SettingsStore::SetString("b", "new");
        SettingsStore::DeleteKey("c");
        SettingsStore::SetInt("d", 4);
    };
    // BEGIN, three upserts and a delete, COMMIT.
    for (int failAt = 0; failAt < 6; ++failAt) {
        SCOPED_TRACE(failAt);
        LogCapture log;
        // Counts statements from zero: 0 fails BEGIN and 5 fails COMMIT. Failing goes on after
        // that point, as the later write of "e" shows, until -1 turns it off.
        SettingsStore::FailWritesForTesting(failAt);
        EXPECT_FALSE(SettingsStore::WriteBatch(change));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsError("kept in memory and written again"));
        // One pending entry per changed key: a, b, c and d.
        EXPECT_EQ(SettingsStore::PendingWriteCount(), 4);
        // The game reads its own change while the file holds none of it.
        EXPECT_EQ(SettingsStore::GetInt("a"), 10);
        EXPECT_FALSE(SettingsStore::HasKey("c"));
        // A later write that fails too joins the kept ones without a second line.
        EXPECT_FALSE(SettingsStore::SetInt("e", 5));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // Closed while writes still fail, so the kept changes cannot reach the file. Only then is
        // the failure switched off, and the reopened store shows what the file really held.
        SettingsStore::Close();  // the kept writes are lost with the process
        SettingsStore::FailWritesForTesting(-1);
        ASSERT_TRUE(SettingsStore::Open(dir));
        EXPECT_EQ(SettingsStore::GetInt("a"), 1);
        EXPECT_EQ(SettingsStore::GetString("b"), "old");
        EXPECT_EQ(SettingsStore::GetInt("c"), 3);
        EXPECT_FALSE(SettingsStore::HasKey("d"));
        EXPECT_FALSE(SettingsStore::HasKey("e"));
    }
    // The other outcome: the same batch fails, but writing works again before the store is closed,
    // so Save stores the kept changes.
    SettingsStore::FailWritesForTesting(0);
    EXPECT_FALSE(SettingsStore::WriteBatch(change));
    SettingsStore::FailWritesForTesting(-1);
    SettingsStore::Save();
    EXPECT_EQ(SettingsStore::PendingWriteCount(), 0);
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(dir));
    EXPECT_EQ(SettingsStore::GetInt("a"), 10);
    EXPECT_EQ(SettingsStore::GetString("b"), "new");
    EXPECT_FALSE(SettingsStore::HasKey("c"));
    EXPECT_EQ(SettingsStore::GetInt("d"), 4);
    EXPECT_TRUE(SettingsStore::CheckIntegrity());
}

TEST_F(SettingsStoreTest, BatchesNestDeleteAllInsideOneAndSeeTheirOwnWrites) {
    ASSERT_TRUE(SettingsStore::SetInt("kept", 1));
    ASSERT_TRUE(SettingsStore::SetInt("gone", 2));
    EXPECT_TRUE(SettingsStore::WriteBatch([] {
        SettingsStore::DeleteAll();
        EXPECT_FALSE(SettingsStore::HasKey("gone"));
        // After DeleteAll the key is absent, so GetInt gives the default 7 and 8 is stored. Had
        // the batch not seen its own deletion, the old value 1 would have led to 2.
        SettingsStore::WriteBatch([] { SettingsStore::SetInt("kept", SettingsStore::GetInt("kept", 7) + 1); });
        EXPECT_EQ(SettingsStore::GetInt("kept"), 8) << "the inner batch joins the outer one";
    }));
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(dir));
    EXPECT_EQ(SettingsStore::GetInt("kept"), 8);
    EXPECT_FALSE(SettingsStore::HasKey("gone"));
}

// A SIGKILL in the middle of a batch of many keys: the file holds every acknowledged batch whole.
TEST_F(SettingsStoreTest, AKillNeverTearsABatch) {
    SettingsStore::Close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    constexpr int kKeys = 40;
    if (child == 0) {
        close(fds[0]);
        Debug::SetEcho(false);
        if (!SettingsStore::Open(dir)) _exit(2);
        for (int round = 1;; ++round) {
            // One batch writes the same round number into all 40 keys, so a batch stored in part
            // would leave two different numbers in the file.
            if (!SettingsStore::WriteBatch([round] {
                    for (int k = 0; k < kKeys; ++k) SettingsStore::SetInt("k" + std::to_string(k), round);
                }))
                _exit(3);
            if (write(fds[1], &round, sizeof round) != sizeof round) _exit(4);
        }
    }
    close(fds[1]);
    int last = 0, reported = 0;
    while (reported < 200 && read(fds[0], &last, sizeof last) == sizeof last) ++reported;
    kill(child, SIGKILL);
    for (int i; read(fds[0], &i, sizeof i) == sizeof i;) last = i;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(SettingsStore::Open(dir));
    EXPECT_TRUE(SettingsStore::CheckIntegrity());
    const int round = SettingsStore::GetInt("k0");
    // May be larger than the last report: the child can be killed after a commit but before it
    // writes to the pipe. It must not be smaller, as that would lose an acknowledged batch.
    EXPECT_GE(round, last);
    // k0 gives the round, and the other 39 keys have to agree with it.
    for (int k = 1; k < kKeys; ++k) ASSERT_EQ(SettingsStore::GetInt("k" + std::to_string(k)), round) << "key " << k;
}

// A file that opens and reads but refuses writes is found at open: the game plays on a copy in memory
// and the file stays as it was.
TEST_F(SettingsStoreTest, AReadOnlyFileIsFoundAtOpenAndPlayedFromMemory) {
    ASSERT_TRUE(SettingsStore::SetInt("Coins", 42));
    SettingsStore::Close();
    const fs::path file = dir / "settings.db";
    const std::string before = ReadAll(file);
    // mkdtemp makes the folder private to its owner. Opening it up lets the unprivileged child get
    // in, and leaves the file's own permissions as the one obstacle to writing.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Shared by both branches below, as it has to run as a user whom the permissions bind. It
    // closes the store at the end, so the file can be compared afterwards.
    auto check = [&] {
        LogCapture log;
        EXPECT_FALSE(SettingsStore::Open(dir));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsError("cannot be written"));
        EXPECT_TRUE(log.ContainsError("in memory"));
        // An empty path tells callers that no file stands behind the store.
        EXPECT_EQ(SettingsStore::FilePath(), fs::path());
        EXPECT_EQ(SettingsStore::GetInt("Coins"), 42) << "the game continues from what the file held";
        EXPECT_TRUE(SettingsStore::SetInt("Coins", 43));
        EXPECT_EQ(SettingsStore::GetInt("Coins"), 43);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "no line per write";
        SettingsStore::Close();
    };
    if (geteuid() != 0) {
        check();
    } else {
        // Root writes read-only files: the check runs as an unprivileged user in a child.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed first, since a process that has given up root may no longer
            // change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            Debug::SetEcho(false);
            check();
            // Failures recorded in the child are unknown to the parent's gtest, so they are passed
            // on as the exit code.
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as an unprivileged user";
    }
    // Coins was set to 43 during the check, yet the file must still hold the same bytes as before.
    EXPECT_EQ(ReadAll(file), before);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
