// Where the game finds its data: the search order of the data root and its errors.
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// An empty path means not given: Search(exe, {}, other) leaves the option out, so the variable
// decides.
DataRootSearch Search(fs::path executableDir, fs::path option = {}, fs::path variable = {}) {
    DataRootSearch search;
    search.option = std::move(option);
    search.variable = std::move(variable);
    search.executableDir = std::move(executableDir);
    return search;
}

class DataRootTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char pattern[] = "/tmp/gearkeep-root-XXXXXX";
        // mkdtemp writes the generated name over the X's, so the pattern has to be a writable
        // array, and dir is taken from it only after the call succeeds.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // A folder with game data in it.
    fs::path Data(const fs::path& folder) {
        fs::create_directories(dir / folder / "Resources");
        fs::create_directories(dir / folder / "assets");
        return dir / folder;
    }
    // A build folder that names its source folder, as CMake writes it.
    void BuildTree(const fs::path& build, const fs::path& source) {
        fs::create_directories(dir / build);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a search can read it. The path is absolute and ends in a newline,
        // which must not turn up in the root that is found.
        std::ofstream(dir / build / Resources::kSourceDirFile) << (dir / source).string() << "\n";
    }
};

TEST_F(DataRootTest, FirstFolderWithTheDataWins) {
    struct Case {
        const char* what;
        std::function<void()> layout;
        fs::path exe;     // the executable's folder, below dir
        fs::path expect;  // below dir
    };
    // With the executable in usr/bin, the prefix case expects ../share/gearkeep, that is
    // usr/share/gearkeep. For build/tests the source folder's name is in the parent folder, build.
    // The last two cases lay out two valid candidates at once to pin which one wins. The lambdas
    // build their folders when layout() is called, not when the table is made.
    const Case cases[] = {
        {"copied with its data", [&] { Data("game"); }, "game", "game"},
        {"installed in a prefix", [&] { Data("usr/share/gearkeep"); }, "usr/bin", "usr/share/gearkeep"},
        {"the game of a build tree", [&] { Data("src"); BuildTree("build", "src"); }, "build", "src"},
        {"a test of a build tree", [&] { Data("src"); BuildTree("build", "src"); }, "build/tests", "src"},
        {"next to the executable beats the prefix",
         [&] { Data("usr/bin"); Data("usr/share/gearkeep"); }, "usr/bin", "usr/bin"},
        {"the prefix beats a build tree",
         [&] { Data("p/share/gearkeep"); Data("src"); BuildTree("p", "src"); }, "p/bin", "p/share/gearkeep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders left by an earlier case could satisfy a later one, so each case starts from an
        // empty dir.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.layout();
        // Some layouts don't create the executable's folder, such as usr/bin in the prefix case.
        // Where it already exists, this call changes nothing.
        fs::create_directories(dir / c.exe);
        DataRootResult found = Resources::FindDataRoot(Search(dir / c.exe));
        ASSERT_TRUE(found.ok()) << found.error;
        EXPECT_EQ(found.root, (dir / c.expect).lexically_normal());
    }
}

TEST_F(DataRootTest, OptionAndVariableAreTakenAsGiven) {
    fs::path exe = Data("game");
    fs::path other = Data("other");
    fs::path empty = dir / "empty";
    fs::create_directories(empty);

    // The variable names a folder without data, which would be an error if it were consulted, so
    // success shows that the option is taken first.
    EXPECT_EQ(Resources::FindDataRoot(Search(exe, other, empty)).root, other);
    EXPECT_EQ(Resources::FindDataRoot(Search(exe, {}, other)).root, other);

    // A folder without the data is an error, even though the executable's folder has data.
    DataRootResult option = Resources::FindDataRoot(Search(exe, empty, other));
    EXPECT_FALSE(option.ok());
    EXPECT_TRUE(option.root.empty());
    EXPECT_NE(option.error.find(empty.string()), std::string::npos) << option.error;
    EXPECT_NE(option.error.find("--data-root"), std::string::npos) << option.error;
    // The option is empty here, so the variable decides. Its folder doesn't exist, and the search
    // must fail and name the variable instead of falling back to exe, which has data.
    DataRootResult variable = Resources::FindDataRoot(Search(exe, {}, dir / "missing"));
    EXPECT_FALSE(variable.ok());
    EXPECT_NE(variable.error.find("GEARKEEP_DATA"), std::string::npos) << variable.error;
}

TEST_F(DataRootTest, NoDataAnywhereSaysWhereItLookedAndWhatToDo) {
    // A build tree whose source folder lost its data, and half a data folder next to the executable.
    BuildTree("build", "src");
    // Only assets is made, without Resources beside it, so one of the two folders must not be
    // enough to count as a data root.
    fs::create_directories(dir / "build" / "assets");
    DataRootResult found = Resources::FindDataRoot(Search(dir / "build"));
    EXPECT_FALSE(found.ok());
    EXPECT_TRUE(found.root.empty());
    EXPECT_EQ(found.error.find('\n'), std::string::npos);
    for (const std::string& part : {(dir / "build").string(), (dir / "src").string(), std::string("--data-root"), std::string("GEARKEEP_DATA")})
        EXPECT_NE(found.error.find(part), std::string::npos) << part << " in: " << found.error;

    // With all three paths empty there is nowhere to look, and the result must be an error as
    // well.
    EXPECT_FALSE(Resources::FindDataRoot(Search({})).ok());
}

TEST(DataRoot, TheTestsFindTheirCheckoutThroughTheBuildTree) {
    DataRootSearch search = Resources::DefaultDataRootSearch();
    // Clearing the variable keeps a setting in the developer's environment from deciding which
    // folder is found.
    search.variable.clear();
    DataRootResult found = Resources::FindDataRoot(search);
    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_TRUE(fs::exists(found.root / "Resources" / "Levels" / "88.json"));
}

}  // namespace
