/*
 * Turns a key press into a picture file: Update watches the key, and CaptureScreenshot builds a
 * name from the local time through FileName and has the running Application write it.
 */
#include "game/app/MyScreenCapture.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

#include <filesystem>

void MyScreenCapture::Update() {
    if (Input::GetKeyDown("p")) CaptureScreenshot();
}

std::string MyScreenCapture::FileName(const std::string& prefix, const std::tm& localTime) {
    char stamp[32];
    // 5 March 2024, 14:07:09 gives "240305_140709", 13 characters that fit the buffer with room to
    // spare.
    std::strftime(stamp, sizeof stamp, "%y%m%d_%H%M%S", &localTime);
    return "Screens/" + prefix + "_" + stamp + ".png";
}

bool MyScreenCapture::CaptureScreenshot() {
    std::error_code ec;
    // An existing folder is no error, and the error-code form does not throw.
    std::filesystem::create_directories("Screens", ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string file = FileName(filenamePrefix, local);
    Application* app = Application::Current();
    if (!app || !app->Screenshot(file)) {
        Debug::LogError("MyScreenCapture: " + file + " was not written");
        return false;
    }
    Debug::LogDebug("Screen saved " + file);
    return true;
}

GEARKEEP_REGISTER_COMPONENT(MyScreenCapture);
