// Read-only game data: text resources under Resources/ and asset files under assets/, both in one
// folder, the data root.
//
// Where the data root is found (FindDataRoot). The first of these wins:
//   1. --data-root DIR, else the GEARKEEP_DATA environment variable. Taken as given: a folder without
//      the data is an error, never a reason to look elsewhere.
//   2. The executable's own folder (a game copied or unpacked together with its data).
//   3. The install prefix the executable sits in: <prefix>/share/gearkeep beside <prefix>/bin.
//   4. The source folder of the build tree the executable was built in. CMake names it in the file
//      gearkeep-source-dir.txt of the build folder, looked for in the executable's folder and the two
//      above it (the tests live in build/tests/). A copied or installed executable has no such file, so
//      it never reads a checkout's data behind the user's back.
// A folder counts when it holds both Resources/ and assets/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct DataRootSearch {
    std::filesystem::path option;         // --data-root; empty when not given
    std::filesystem::path variable;       // $GEARKEEP_DATA; empty when not set
    std::filesystem::path executableDir;  // empty when the platform cannot tell
};

struct DataRootResult {
    std::filesystem::path root;  // empty when nothing was found
    std::string error;           // one line saying where it looked and how to point the game at its data
    bool ok() const { return error.empty(); }
};

class Resources {
public:
    // "Levels/88" reads <data root>/Resources/Levels/88.json. Nothing when the file is absent; no log line.
    static std::optional<std::string> LoadText(std::string_view name);
    // Whether LoadText(name) finds a file (it may still fail to read).
    static bool HasText(std::string_view name);
    // The data root. Unless set, it is searched on first use (DefaultDataRootSearch); when nothing is
    // found that is logged once as an error and every load fails.
    static void SetDataRoot(std::filesystem::path root);
    static const std::filesystem::path& DataRoot();
    // Changes whenever the data root is set (SetDataRoot, or the search on first use), even to the folder
    // it was: something read once from the root keeps the value it was read at and reads again when it
    // differs. A test that writes new files into its root and sets it again is read anew.
    static uint64_t DataRootGeneration();
    // <data root>/assets/<relative>.
    static std::filesystem::path AssetPath(std::string_view relative);
    // The whole text of a file, or nothing.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    // The search of this process: the given option, $GEARKEEP_DATA and the executable's folder.
    static DataRootSearch DefaultDataRootSearch(std::filesystem::path option = {});
    [[nodiscard]] static DataRootResult FindDataRoot(const DataRootSearch& search);
    // True when the folder holds Resources/ and assets/.
    static bool HoldsData(const std::filesystem::path& folder);
    // Name of the file in a build folder that holds the source folder's path.
    static constexpr const char* kSourceDirFile = "gearkeep-source-dir.txt";
    // The build folder this executable was built in: the one holding kSourceDirFile, looked for in the
    // executable's folder and the two above it (found once). Empty for a copied or installed executable.
    static const std::filesystem::path& BuildFolder();
};
