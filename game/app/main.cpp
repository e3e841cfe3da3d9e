// The game's executable. The scenes come from assets/scenes (and any the game registers in code); the
// application opens the main menu first, or the scene named by --scene. The game reads one option of
// its own before the engine sees the rest: --edit-level N opens room N in the level editor.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "game/tools/LevelEditorController.h"

namespace {
// Takes "--edit-level N" (or "--edit-level=N") out of the arguments. False, with a line on stderr,
// when its value is not a room number.
bool TakeEditLevel(std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t taken = 1;
        if (args[i] == "--edit-level") {
            if (i + 1 >= args.size()) {
                std::fputs("gearkeep: --edit-level needs a room number\n", stderr);
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind("--edit-level=", 0) == 0) {
            value = args[i].substr(13);
        } else {
            continue;
        }
        int number = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || end != value.data() + value.size() || number < 1) {
            std::fprintf(stderr, "gearkeep: --edit-level: \"%s\" is not a room number\n", value.c_str());
            return false;
        }
        LevelEditorController::s_LevelToOpen = number;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        bool sceneGiven = false;
        for (const std::string& a : args) sceneGiven = sceneGiven || a == "--scene" || a.rfind("--scene=", 0) == 0;
        if (!sceneGiven) args.insert(args.end(), {"--scene", "LevelEditor"});
        return true;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    Application::SetVersion(GEARKEEP_VERSION);
    std::vector<std::string> args(argv, argv + argc);
    if (!TakeEditLevel(args)) return Application::kExitUsage;
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    AppConfig config;
    config.defaultScene = "MainMenuScene";
    config.extraHelp =
        "  --edit-level N        open level file N in the level editor (the scene LevelEditor unless --scene says another)\n";
    return Application::Main(static_cast<int>(pointers.size()), pointers.data(), config);
}
