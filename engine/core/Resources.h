// Read-only game data: text resources under Resources/ and asset files under assets/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Resources {
public:
    // "Levels/88" reads <data root>/Resources/Levels/88.json. Nothing when the file is absent; no log line.
    static std::optional<std::string> LoadText(std::string_view name);
    // Whether LoadText(name) finds a file (it may still fail to read).
    static bool HasText(std::string_view name);
    // The folder that holds Resources/ and assets/ (defaults to the source tree the build came from,
    // or the GEARKEEP_DATA environment variable).
    static void SetDataRoot(std::filesystem::path root);
    static const std::filesystem::path& DataRoot();
    // <data root>/assets/<relative>.
    static std::filesystem::path AssetPath(std::string_view relative);
    // The whole text of a file, or nothing.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
};
