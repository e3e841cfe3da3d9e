// The game's executable. The scenes come from assets/scenes (and any the game registers in code); the
// application opens the main menu first, or the scene named by --scene.
#include "engine/app/Application.h"

int main(int argc, char** argv) {
    Application::SetVersion(GEARKEEP_VERSION);
    AppConfig config;
    config.defaultScene = "MainMenuScene";
    return Application::Main(argc, argv, config);
}
