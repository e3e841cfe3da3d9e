/*
 * Runs the HUD's message system in the HudTest harness: a test shows a message, steps the clock,
 * then reads back the active panels, their texts and the time scale. Small messages count down on
 * game time, while medium and big ones set the time scale to 0 until they are closed, so the steps
 * between calls decide what is checked. Tests that look at panels call MakeHud first, since it
 * supplies them. Two tests stand apart: one walks the localised terms in both languages, the other
 * counts the sounds that popups and the use button play.
 */
#include "HudFixture.h"
#include "engine/localization/Localization.h"
#include "game/ui/BigMessageUIController.h"

TEST_F(HudTest, SmallMessageGoesAfterTwoSecondsAndANewOneRestartsTheTimer) {
    MakeHud();
    messages->ShowSmallMessage("first");
    EXPECT_TRUE(Active("Messages/SmallMessage"));
    EXPECT_EQ(TextAt("Messages/SmallMessage/Text"), "first");
    // Stops half a second short of the two-second limit, so the second message replaces one that
    // is still showing rather than one already gone.
    h->StepSeconds(1.5f);
    messages->ShowSmallMessage("second");
    EXPECT_EQ(TextAt("Messages/SmallMessage/Text"), "second");
    h->StepSeconds(1.9f);  // 3.4 s after the first
    EXPECT_TRUE(Active("Messages/SmallMessage"));
    // Comes to 2.05 s after the second message. Together with the 1.9 s check this brackets the
    // limit from both sides; a timer still counting from the first message would have hidden the
    // panel at 2.0 s, before the 3.4 s check.
    h->StepSeconds(0.15f);
    EXPECT_FALSE(Active("Messages/SmallMessage"));
    EXPECT_EQ(Time::timeScale(), 1) << "small messages never pause";
}

TEST_F(HudTest, SmallMessageIconIsHiddenWithoutOneAndShownAgainWithOne) {
    MakeHud();
    messages->ShowSmallMessage("no icon");
    EXPECT_FALSE(Active("Messages/SmallMessage/Icon"));
    // The call before switched the icon object off, so this one has to switch it back on as well
    // as set its sprite.
    messages->ShowSmallMessage("heart", messages->IconHeart.shared());
    EXPECT_TRUE(Active("Messages/SmallMessage/Icon"));
    EXPECT_EQ(Obj("Messages/SmallMessage/Icon")->GetComponent<Image>()->sprite.get(), messages->IconHeart.get());
    // Keeps the comparison above meaningful: if the icon had failed to load, two null pointers
    // would compare equal.
    ASSERT_NE(messages->IconHeart.get(), nullptr);
}

TEST_F(HudTest, MediumMessagePausesUntilItsCloseButton) {
    MakeHud();
    messages->ShowMediumMessage("You got a sword!", messages->IconSword.shared());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Active("Messages/MediumMessage"));
    EXPECT_TRUE(Active("Messages/MediumMessage/Window/Icon"));
    EXPECT_EQ(TextAt("Messages/MediumMessage/Window/Text"), "You got a sword!");
    // The opening plays on real time while the game stands still.
    h->StepFrame();
    // One frame is enough for the animator to enter its opening state. With the time scale at 0,
    // reaching "Shown" 0.4 s later is possible only if the window animates on unscaled time.
    EXPECT_EQ(StateOf("Messages/MediumMessage/Window"), "HorizontalOpening");
    h->StepSeconds(0.4f);
    EXPECT_EQ(StateOf("Messages/MediumMessage/Window"), "Shown");

    TapObject("MediumMessage/Window/CloseButton");
    EXPECT_FALSE(Active("Messages/MediumMessage"));
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(HudTest, BigMessageThemesAndSenderLine) {
    MakeHud();
    auto* letter = Obj("Messages/BigMessage")->GetComponent<BigMessageUIController>();
    ASSERT_NE(letter, nullptr);
    struct Case {
        int type;
        // Type 1 alone gives the info look; 2, 0 and the out-of-range 7 all fall to the warning
        // look.
        bool info;
    } cases[] = {{1, true}, {2, false}, {0, false}, {7, false}};
    // All cases share one HUD, so the warning cases also prove that the info header and frame left
    // on by the first pass are switched off again.
    for (auto& c : cases) {
        messages->ShowBigMessage("Body text", "Developer", c.type);
        EXPECT_EQ(Time::timeScale(), 0);
        // The sender is shown as a title with a colon added: "Developer" becomes "Developer:".
        EXPECT_EQ(TextAt("Messages/BigMessage/Window/Title"), "Developer:");
        EXPECT_EQ(TextAt("Messages/BigMessage/Window/Body"), "Body text");
        EXPECT_EQ(Active("Messages/BigMessage/Window/InfoHeader"), c.info) << c.type;
        EXPECT_EQ(Active("Messages/BigMessage/Window/InfoFrame"), c.info) << c.type;
        EXPECT_EQ(Active("Messages/BigMessage/Window/WarningHeader"), !c.info) << c.type;
        EXPECT_EQ(Active("Messages/BigMessage/Window/WarningFrame"), !c.info) << c.type;
        h->StepSeconds(0.3f);  // the opening, on real time
        TapObject("BigMessage/Window/CloseButton");
        EXPECT_FALSE(Active("Messages/BigMessage"));
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

TEST_F(HudTest, SmallMessageWaitsOutAPauseAndPausesDoNotNest) {
    MakeHud();
    messages->ShowSmallMessage("picked up");
    h->StepSeconds(1.0f);
    messages->ShowMediumMessage("new item");
    messages->ShowBigMessage("letter", "Developer", 1);
    // These five seconds pass at time scale 0, so the small message's timer stays at 1.0 s. The
    // later steps bring it to 1.9 s, still shown, and then to 2.05 s, gone.
    h->StepSeconds(5.0f);
    EXPECT_TRUE(Active("Messages/SmallMessage")) << "its timer runs on game time";
    // Closing either popup resumes the game, even with the other still open.
    messages->CloseBigMessage();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(Active("Messages/MediumMessage"));
    h->StepSeconds(0.9f);
    EXPECT_TRUE(Active("Messages/SmallMessage"));
    h->StepSeconds(0.15f);
    EXPECT_FALSE(Active("Messages/SmallMessage"));
    // Closes the second popup when the game is already running: the scale has to stay at 1, so
    // closing sets it outright and does not undo a pause step by step.
    messages->HideMediumMessage();
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(HudTest, PopupsWithoutPanelsNeverLeaveTheGamePaused) {
    // The component is added to an empty object, so none of its panels is set. A pause made here
    // would have no close button to end it.
    GameObject* go = GameObject::Create("Bare");
    auto* bare = go->AddComponent<UIMessageSystem>();
    h->StepFrame();
    bare->ShowSmallMessage("x");
    bare->ShowMediumMessage("x");
    EXPECT_EQ(Time::timeScale(), 1);
    bare->ShowBigMessage("x", "y", 1);
    EXPECT_EQ(Time::timeScale(), 1);
    // Runs past the two seconds of a small message, so whatever the calls above left pending comes
    // due while the panels are still absent.
    h->StepSeconds(2.5f);
}

TEST(HudTexts, EveryTermKeyOfTheGameHasAnEnglishAndARussianText) {
    std::vector<std::string> keys = {"OutOfBombs",
                                     "Falling",
                                     "YouGotSword1",
                                     "YouGotSword3",
                                     "YouGotPistol1",
                                     "YouGotPistol3",
                                     "YouGotSilverKey",
                                     "YouGotGoldKey",
                                     "MaximumHealthIncreased",
                                     "YouGotPersonalMap",
                                     "YouGotPersonalTeleporterBlueprint",
                                     "YouGotRocketBoots",
                                     "YouGotBackpackBlueprint",
                                     "YouGotMedicalKit",
                                     "YouGotBombs",
                                     "HealthRestored",
                                     "ColorChanged",
                                     "Hmmm",
                                     "ThankYou",
                                     "YouGotGears",
                                     "NotEnoughGears",
                                     "YouFullOfMedicalKit",
                                     "YouFullOfBombs",
                                     "BoughtAllHearts",
                                     "NoFishFeed",
                                     "BombLockedDoorTip",
                                     "SilverKeyLockedDoorTip",
                                     "GoldKeyLockedDoorTip",
                                     "InfoTerminalMessage1",
                                     "FromSecuritySystem",
                                     "FromDeveloper",
                                     "InfoTerminalColor",
                                     "InfoTerminalHintGoBack",
                                     "Use",
                                     "ElectricGeneratorSuccess",
                                     "YouLose",
                                     "YouHaveBetter",
                                     "SoundEffects",
                                     "Music",
                                     "OnEnabled",
                                     "OffDisabled"};
    // Number 1 is in the list above, so the loop starts at 2.
    for (int i = 2; i <= 6; ++i) keys.push_back("InfoTerminalMessage" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) keys.push_back("ComixText" + std::to_string(i));
    for (const char* language : {"en", "ru"}) {
        Localization::Reset();
        ASSERT_TRUE(Localization::SetLanguage(language));
        for (auto& key : keys) EXPECT_FALSE(Localization::Get(key).empty()) << language << ": " << key;
        // The placeholders callers replace must survive translation.
        EXPECT_NE(Localization::Get("YouGotGears").find("{[COUNT]}"), std::string::npos) << language;
        // The shop tests put the price in by searching for this exact mark, so a translation that
        // drops or alters it breaks them as well.
        EXPECT_NE(Localization::Get("NotEnoughGears").find("{[PRICE]}"), std::string::npos) << language;
    }
    // The language is static state; without this, "ru" would stay chosen for the tests that follow
    // in the same process.
    Localization::Reset();
}

#include "game/app/SoundController.h"

TEST_F(HudTest, PopupsAndTheUseButtonPlayTheirSounds) {
    ASSERT_NE(Instantiate(TemplateRef("templates/app/SoundController"), Vector3(0, 0, 0), Quaternion(1, 0, 0, 0)), nullptr);
    MakeHud();
    SoundController* sound = SoundController::GetInstance();
    ASSERT_NE(sound, nullptr);
    auto played = [&](auto&& action) {
        int before = sound->playedCount();
        action();
        return sound->playedCount() == before + 1 ? sound->lastPlayed() : std::string("<none>");
    };
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(played([&] { messages->ShowSmallMessage("a"); }), "PopupSmall"));
    EXPECT_TRUE(endsWith(played([&] { messages->ShowMediumMessage("b"); }), "PopupMedium"));
    EXPECT_TRUE(endsWith(played([&] { messages->ShowBigMessage("c", "d", 1); }), "PopupBig"));
    EXPECT_TRUE(endsWith(played([&] { messages->CloseBigMessage(); }), "PopupClose"));
    // Every call that shows the use button plays its sound, also over a button already shown.
    EXPECT_TRUE(endsWith(played([&] { ui->SetUseButtonActive(true, "Use"); }), "UseButtonAppears"));
    EXPECT_TRUE(endsWith(played([&] { ui->SetUseButtonActive(true, "Use"); }), "UseButtonAppears"));
    // Hiding the button is silent, so the count must not move.
    EXPECT_EQ(played([&] { ui->SetUseButtonActive(false, ""); }), "<none>");
}
