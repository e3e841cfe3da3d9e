// A game controller through SDL, with SDL's virtual joystick standing in for a device: plugging in,
// sticks (up is +Y, as on screen), triggers, buttons with their edges, and pulling it out again.
#include "engine/app/Application.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Starts a headless application and attaches one virtual pad to SDL before each test. The tests
// set raw joystick values, run Frame() and then read Input, since the application's frame is what
// carries the device state over.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.dataDir = ::testing::TempDir();
        AppConfig config;
        config.useDisplay = false;
        app = std::make_unique<Application>(options, config);
        ASSERT_TRUE(app->Start());
        // GTEST_SKIP returns from SetUp here, but TearDown still runs: index is then -1 and
        // joystick null, so just the application is shut down.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no game controller subsystem here";
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    // The handle is closed before its device is detached, and both go while the application is
    // still up. The guards cover a SetUp that stopped half way.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        if (app) app->Shutdown();
    }
    void Frame() { ASSERT_TRUE(app->Frame()); }

    std::unique_ptr<Application> app;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, SticksTriggersAndButtonsReachTheInput) {
    // The pad was attached after Start(), so a frame has to pass before Input is asked about it.
    Frame();
    ASSERT_TRUE(Input::gamepadConnected());

    // The raw range is lopsided, -32768 to 32767, yet both ends must read as 1: dividing 32768 by
    // 32767 gives about 1.00003, which EXPECT_FLOAT_EQ would refuse.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f) << "up on the stick is +Y";
    EXPECT_GT(Input::GetGamepadAxis(GamepadAxis::TriggerLeft), 0.99f);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_TRUE(Input::gamepadActiveThisFrame());

    Frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::A)) << "a press is an edge of one frame";
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_TRUE(Input::gamepadActiveThisFrame()) << "a stick held keeps the controller in use";

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);  // a virtual trigger rests at its low end
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
    // The frame that sees the release is not tested for activity; one more frame without changes
    // must report none.
    Frame();
    EXPECT_FALSE(Input::gamepadActiveThisFrame());

    // Pulled out while a button is held: everything lets go.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));
    SDL_JoystickClose(joystick);
    // Cleared, like index below, so that TearDown does not close or detach a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    Frame();
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
}

}  // namespace
