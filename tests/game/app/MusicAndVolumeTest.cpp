/*
 * Checks the music player, the volume switches and a few desktop helpers. The music tests step
 * time and follow the name of the clip on the player's source; the volume tests compare the stored
 * flags with the mixer and the button labels. The helper tests put single components on bare
 * objects, and the last one compares two scene files. The mixer and the application settings are
 * reached through static calls, so tests that change them for a moment reset them by hand.
 */
#include "game/app/AppFixture.h"

#include "engine/audio/Audio.h"
#include "game/app/MusicPlayer.h"
#include "game/app/MyScreenCapture.h"
#include "game/app/SoundController.h"
#include "game/app/SoundVolumeController.h"
#include "game/app/EventSystemDoNotDestroyOnLoad.h"
#include "game/app/FPSIncreaser.h"
#include "game/app/TestFunctionsController.h"
#include "game/app/VersionTextController.h"

#include "engine/app/Application.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <string>

namespace {
using Music = AppFixture;
using Volume = AppFixture;
using DesktopAids = AppFixture;

// Gives an empty name when the player, its source or the clip is missing, so a check fails with a
// readable mismatch and not a crash.
std::string ClipName() {
    MusicPlayer* music = MusicPlayer::Instance();
    if (!music || !music->audioSource() || !music->audioSource()->clip) return "";
    return music->audioSource()->clip->name();
}

// A group has two clips: the PreTheme plays once, then the Theme loops. Asking for the same group
// during its opening changes nothing; asking after it starts the opening again.
TEST_F(Music, AGroupOpensThenLoopsAndOneRequestDuringTheOpeningKeepsIt) {
    ASSERT_TRUE(Load("MainMenuScene"));
    MusicPlayer* music = MusicPlayer::Instance();
    ASSERT_NE(music, nullptr);
    AudioSource* source = music->audioSource();
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    EXPECT_FALSE(source->loop);

    // Taken from the clip, so the test fits a recording of any length. With a 4 s opening the
    // second request comes at 2 s and the check at 4.1 s; had the request restarted the clip, it
    // would be only 2.1 s in and still the PreTheme.
    const float opening = source->clip->length();
    h().StepSeconds(opening * 0.5f);
    music->PlayBase();  // a second base room while the opening plays
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    h().StepSeconds(opening * 0.5f + 0.1f);
    EXPECT_EQ(ClipName(), "sounds/music/BaseTheme");
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());

    music->PlayBase();  // after the opening ended the group starts again
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme");
    // Another group takes over at once, even though the base opening has only just begun.
    music->PlayHall();
    EXPECT_EQ(ClipName(), "sounds/music/HallPreTheme");
    // The source holds the hall opening by now, so this is the length of that clip and not of the
    // base one.
    h().StepSeconds(source->clip->length() + 0.1f);
    EXPECT_EQ(ClipName(), "sounds/music/HallTheme");

    // Each name builds both clip names, as in GardenPreTheme and GardenTheme.
    const std::pair<void (MusicPlayer::*)(), const char*> groups[] = {
        {&MusicPlayer::PlayStorehouse, "Storehouse"}, {&MusicPlayer::PlayGarden, "Garden"}, {&MusicPlayer::PlayBoss, "Boss"},
        {&MusicPlayer::PlayFinalBossDungeon, "FinalBossDungeon"}, {&MusicPlayer::PlayFinalBossFight, "FinalBossFight"}};
    // No time is stepped between the groups, so each one also has to replace the looping theme of
    // the group before it.
    for (auto [play, group] : groups) {
        (music->*play)();
        EXPECT_EQ(ClipName(), std::string("sounds/music/") + group + "PreTheme");
        music->PlayNext();  // as if the opening had just ended
        EXPECT_EQ(ClipName(), std::string("sounds/music/") + group + "Theme");
    }
}

TEST_F(Music, TheFirstPlayerSurvivesSceneLoadsAndLaterOnesGo) {
    ASSERT_TRUE(Load("MainMenuScene"));
    GameObject* first = MusicPlayer::musicPlayer.get();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("CreditsScene");
    // Gives a second player, should the new scene bring one, a few frames to remove itself before
    // the count below.
    h().StepFrames(3);
    EXPECT_EQ(MusicPlayer::musicPlayer.get(), first);
    EXPECT_EQ(FindObjectsOfType<MusicPlayer>().size(), 1u);
    EXPECT_EQ(ClipName(), "sounds/music/BasePreTheme") << "the music went on";
}

// Starts from 1234, which no check expects, so a GetFloat that writes nothing cannot pass for 0
// dB.
float Parameter(const char* name) {
    float value = 1234;
    AudioMixer::Main().GetFloat(name, value);
    return value;
}

// The flags say disabled: 1 means -80 dB and a label with OFF, 0 means 0 dB and ON. The first flag
// is stored before the load, so the menu has to apply it at start.
TEST_F(Volume, StoredFlagsDecideTheMixerAndTheLabels) {
    GameData::SetData(DataKey::SoundEffectsDisabled, 1);
    ASSERT_TRUE(Load("MainMenuScene"));
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), -80);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), 0);
    auto label = [](const char* button) { return AppFixture::Object(button)->transform()->Find("Label")->gameObject()->GetComponent<Text>()->text; };
    EXPECT_EQ(label("SoundEffectsButton"), "Sound effects OFF");
    EXPECT_EQ(label("MusicButton"), "Music ON");

    // The two taps turn 1 and 0 into 0 and 1, and the store, the mixer and the labels must all
    // follow.
    ASSERT_TRUE(TapOn("SoundEffectsButton"));
    ASSERT_TRUE(TapOn("MusicButton"));
    EXPECT_EQ(GameData::GetData(DataKey::SoundEffectsDisabled), 0);
    EXPECT_EQ(GameData::GetData(DataKey::MusicDisabled), 1);
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), -80);
    EXPECT_EQ(label("SoundEffectsButton"), "Sound effects ON");
    EXPECT_EQ(label("MusicButton"), "Music OFF");

    // A new run: the mixer starts at 0 dB and the menu puts the stored choice back.
    AudioMixer::Main().ResetParameters();
    ASSERT_TRUE(Load("MainMenuScene"));
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), -80);
}

TEST_F(Volume, TogglesWithoutLabelsStillSwitchStoreAndClick) {
    GameObject* go = GameObject::Create("Toggles");
    auto* toggles = go->AddComponent<SoundVolumeController>();
    // No scene is loaded here to supply the click sound, so its controller is made from the
    // template.
    GameObject* sounds = Instantiate(TemplateRef("templates/app/SoundController"));
    ASSERT_NE(sounds, nullptr);
    h().StepFrame();
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), 0);
    const int clicks = SoundController::Instance->playedCount();

    toggles->SoundEffectsButtonClicked();
    EXPECT_EQ(GameData::GetData(DataKey::SoundEffectsDisabled), 1);
    EXPECT_FLOAT_EQ(Parameter("soundEffectsVolume"), -80);
    // Two presses take the music flag from 0 to 1 and back. With the effects press above that
    // makes three clicks, which count although the effects are at -80 dB by then.
    toggles->MusicButtonClicked();
    toggles->MusicButtonClicked();
    EXPECT_EQ(GameData::GetData(DataKey::MusicDisabled), 0);
    EXPECT_FLOAT_EQ(Parameter("musicVolume"), 0);
    EXPECT_EQ(SoundController::Instance->playedCount() - clicks, 3);
    EXPECT_EQ(SoundController::Instance->lastPlayed(), "sounds/effects/ButtonClick");
}

TEST_F(DesktopAids, ScreenshotNamesFollowTheClock) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 0 is printed as 01. Each part has
    // two digits, which turns hour 7 into 07.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(MyScreenCapture::FileName("screenshot", t), "Screens/screenshot_260105_070309.png");
    // An hour past noon shows that the name uses the 24-hour clock.
    t.tm_hour = 23;
    EXPECT_EQ(MyScreenCapture::FileName("shot", t), "Screens/shot_260105_230309.png");
}

TEST_F(DesktopAids, ThePKeyWritesAPictureIntoScreens) {
    TestHarness::Options options;
    // A picture needs a display, which the fixture does not ask for, so this test runs a second
    // app of its own.
    options.display = true;
    TestHarness shots(options);
    ASSERT_TRUE(shots.started());
    const std::filesystem::path before = std::filesystem::current_path();
    // Screens is a relative path, so the working directory moves into the data folder of this app.
    // Until it is put back no ASSERT may be used, since leaving early would keep the changed
    // directory for later tests.
    std::filesystem::current_path(shots.dataDir());
    GameObject::Create("Capture")->AddComponent<MyScreenCapture>();
    shots.StepFrame();
    shots.PressKey("p");
    shots.PressKey("p");  // the same second: the same name, written over
    int pictures = 0;
    // With an error code a missing folder gives an empty walk and no exception, so the count stays
    // 0 and the check below reports it.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator("Screens", ec)) {
        ++pictures;
        EXPECT_TRUE(entry.path().filename().string().starts_with("screenshot_"));
        EXPECT_EQ(entry.path().extension(), ".png");
    }
    std::filesystem::current_path(before);
    EXPECT_GE(pictures, 1);
    EXPECT_LE(pictures, 2) << "two names only when the clock turned a second between the presses";
    EXPECT_TRUE(shots.log().Contains("Screen saved Screens/screenshot_"));
}

TEST_F(DesktopAids, TheTestKeyJumpsToARandomPlace) {
    if (!TestFunctionsController::kEnabledInBuild) GTEST_SKIP() << "desktop builds only";
    GameObject* go = GameObject::Create("Desk");
    go->AddComponent<TestFunctionsController>();
    h().StepFrame();
    h().PressKey("r");
    // The jump is random, so only its limits are checked: 20 to 349 coins, both included, and a
    // room inside the grid.
    const int coins = GameData::GetData(DataKey::Coins);
    EXPECT_GE(coins, 20);
    EXPECT_LE(coins, 349);
    const Vector2Int room = GameData::GetCurrentRoomCoordinates();
    EXPECT_TRUE(GameData::IsInsideGrid(room));
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_TRUE(loader && loader->isLoading());
    EXPECT_EQ(loader->loadingScene(), "GameScene-PC");
    EXPECT_FLOAT_EQ(loader->fadeLength(), 0.2f);
    EXPECT_FALSE(loader->loadingCaption());
}
// Counts the presses that reach its object and keeps the last position. It starts at -1, -1, off
// the screen, so an untouched value cannot pass for a press.
struct PressRecorder : Component, IPointerDownHandler {
    int presses = 0;
    Vector2 where{-1, -1};
    void OnPointerDown(const PointerEventData& e) override {
        ++presses;
        where = e.position;
    }
};

TEST_F(DesktopAids, StartUpHelpersPressSetTheFrameRateAndShowTheVersion) {
    Application::SetVersion("1.2.3");
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Version", canvas->transform());
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>();
    label->AddComponent<VersionTextController>();
    GameObject* pressed = GameObject::Create("Pressed", canvas->transform());
    pressed->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    // Sits on the same object as the helper that makes the press, so it sees what that helper
    // sends.
    auto* recorder = pressed->AddComponent<PressRecorder>();
    pressed->AddComponent<EventSystemDoNotDestroyOnLoad>();
    GameObject::Create("Rate")->AddComponent<FPSIncreaser>();
    // More than one frame, so a helper that pressed again on each frame would be counted more than
    // once.
    h().StepFrames(3);

    EXPECT_EQ(label->GetComponent<Text>()->text, "1.2.3");
    EXPECT_EQ(recorder->presses, 1) << "once, at start";
    // The middle of a 1280 × 720 screen, give or take a pixel.
    EXPECT_NEAR(recorder->where.x, 640, 1);
    EXPECT_NEAR(recorder->where.y, 360, 1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Both settings are static and outlive the app of this test, so they are reset for the tests
    // that follow.
    Application::SetTargetFrameRate(0);
    Application::SetVersion("");
}

// The desktop variant must stay the game scene plus the test components: every object of the game
// scene appears in it unchanged.
TEST_F(DesktopAids, TheDesktopSceneHoldsTheGameSceneUnchanged) {
    // A missing file gives null and a broken one a discarded value, as parsing is told not to
    // throw; neither is an object, so the ASSERT below stops both.
    auto read = [](const char* name) {
        auto text = Resources::ReadFile(Resources::AssetPath(std::string("scenes/") + name + ".json"));
        return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    };
    nlohmann::json game = read("GameScene"), pc = read("GameScene-PC");
    ASSERT_TRUE(game.is_object() && pc.is_object());
    for (auto& object : game["objects"]) {
        bool found = false;
        // Compares whole objects, so a single changed value counts as missing. The place of an
        // object in the scene and the order of its keys do not matter, but the order inside its
        // arrays does.
        for (auto& candidate : pc["objects"]) found = found || candidate == object;
        EXPECT_TRUE(found) << object.value("name", "?") << " differs or is missing (run assets/templates/menus/generate.py)";
    }
    // The other half of the rule: the desktop scene must also hold the test component that sets it
    // apart.
    bool tests = false;
    for (auto& candidate : pc["objects"])
        for (auto& component : candidate.value("components", nlohmann::json::array()))
            tests = tests || component.value("type", "") == "TestFunctionsController";
    EXPECT_TRUE(tests);

    // Equal files do not show that the scene runs, so it is loaded as well and has to start
    // building a level.
    ASSERT_TRUE(Load("GameScene-PC"));
    h().StepFrames(3);
    EXPECT_TRUE(h().log().Contains("Start building level #88"));
    EXPECT_NE(FindObjectOfType<TestFunctionsController>(), nullptr);
}
}  // namespace
