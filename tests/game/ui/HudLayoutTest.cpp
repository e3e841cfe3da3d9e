// The HUD over the game room with every control shown: touch targets big enough for a thumb, none on
// top of another, and a screenshot for the eye (kept when GEARKEEP_HUD_SCREENSHOT names a file;
// GEARKEEP_HUD_LANGUAGE picks its language).
#include <cstdlib>
#include <filesystem>

#include "HudFixture.h"
#include "game/ui/PauseMenuController.h"

namespace {
// One touch control as measured in the layout under test. The rectangle is a copy in screen
// points, so it goes stale once the size or hand changes and has to be gathered again.
struct Target {
    std::string name;
    UIRect rect;
};
// The comparisons are strict, so controls that merely share an edge do not overlap: one from x 0
// to 100 and the next starting at 100 fail 100 < 100.
bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

class HudLayoutTest : public HudTest {
protected:
    TestHarness::Options HarnessOptions() const override {
        TestHarness::Options o;
        o.width = 1280;  // a phone-sized 16:9 view: the canvas scales by 2/3
        o.height = 720;
        o.display = true;
        return o;
    }
    // Calls the setters directly, so no item or weapon has to be in the store. The test must have
    // set ui first, and the buy button stays out because it shares its place with use.
    void ShowEverything() {
        ui->SetMeleeButtonActive(true, true);
        ui->SetJumpButtonActive(true, false);
        ui->SetMapButtonActive(true, false);
        ui->SetTeleportButtonActive(true, false);
        ui->SetRangeButtonActive(true, false);
        ui->SetBombButtonActive(true, false, 12);
        ui->SetKeyIconActive(true, false);
        ui->SetGoldKeyIconActive(true, false);
        ui->SetMedicalKitIconActive(true, false);
        ui->SetUseButtonActive(true, Localization::Get("Use"));
    }
};

// Every layout the pause panel offers: the three sizes, right- and left-handed.
TEST_F(HudLayoutTest, TouchTargetsAreThumbSizedAndApart) {
    LoadGameSceneWithHud();
    // LoadGameSceneWithHud fills in only hud, so ui is fetched here before ShowEverything goes
    // through it.
    ui = hud->GetComponent<InterfaceController>();
    h->StepFrame();
    ShowEverything();
    // Time for the opening animations to finish; a button measured halfway through could look too
    // small.
    h->StepSeconds(0.5f);
    PauseMenuController* pause = PauseMenuController::Current();
    ASSERT_NE(pause, nullptr);
    // The pause controls hang on a canvas of their own, so the searches below start from both
    // roots.
    GameObject* pauseCanvas = pause->gameObject();

    // 720 / 1080 is 2/3, so a control 90 points wide counts as 90 / (2/3) = 135 canvas units.
    float scale = 720.0f / 1080.0f;  // screen points per canvas unit here
    for (int size = 0; size < ControlSettings::SizeSteps; ++size) {
        for (bool leftHanded : {false, true}) {
            while (pause->controlSettings().size != size) pause->NextControlsSize();
            // The settings carry over from one pass to the next, so the hand is toggled only when
            // it differs: after a left-handed pass the next size first switches back to right.
            if (pause->controlSettings().leftHanded != leftHanded) pause->ToggleLeftHanded();
            // The new size and hand get a frame to reach the rectangles before these are read.
            h->StepFrame();
            SCOPED_TRACE(testing::Message() << "size step " << size << (leftHanded ? ", left-handed" : ", right-handed"));

            std::vector<Target> targets;
            for (GameObject* root : {hud, pauseCanvas})
                for (Button* b : root->GetComponentsInChildren<Button>())
                    if (b->gameObject()->transform()->parent()->gameObject()->name == "Main")
                        targets.push_back({b->gameObject()->name, b->GetComponent<RectTransform>()->GetScreenRect()});
            // Joysticks are not buttons, so the search above passes them by and they are added
            // here.
            for (Joystick* j : hud->GetComponentsInChildren<Joystick>())
                targets.push_back({j->gameObject()->name, j->GetComponent<RectTransform>()->GetScreenRect()});
            // Without a minimum count, a search that found nothing would let every check below
            // pass.
            ASSERT_GE(targets.size(), 10u);
            for (auto& t : targets) {
                // 9 mm on a 16:9 phone about 75 mm high is an eighth of the screen height: 135 canvas units.
                EXPECT_GE(t.rect.width / scale, 134) << t.name;
                // One unit below the 135 wanted leaves room for rounding; 134 units are about 89.3
                // points here.
                EXPECT_GE(t.rect.height / scale, 134) << t.name;
                // Half a point of slack on each edge of the 1280 × 720 view absorbs float
                // rounding.
                EXPECT_GE(t.rect.x, -0.5f) << t.name << " is off screen";
                EXPECT_LE(t.rect.x + t.rect.width, 1280.5f) << t.name << " is off screen";
                EXPECT_GE(t.rect.y, -0.5f) << t.name << " is off screen";
                EXPECT_LE(t.rect.y + t.rect.height, 720.5f) << t.name << " is off screen";
            }
            // Starting k at i + 1 takes each pair once and never compares a control with itself.
            for (size_t i = 0; i < targets.size(); ++i)
                for (size_t k = i + 1; k < targets.size(); ++k) {
                    // Use and buy share their place and are never shown together.
                    if ((targets[i].name == "UseButton" && targets[k].name == "BuyButton") ||
                        (targets[i].name == "BuyButton" && targets[k].name == "UseButton"))
                        continue;
                    EXPECT_FALSE(Overlap(targets[i].rect, targets[k].rect)) << targets[i].name << " overlaps " << targets[k].name;
                }
        }
    }
    // Nothing written smaller than 24 units of the 1080-high layout.
    for (GameObject* root : {hud, pauseCanvas})
        for (Text* t : root->GetComponentsInChildren<Text>(true)) EXPECT_GE(t->fontSize, 24) << t->gameObject()->name;
}

TEST_F(HudLayoutTest, ScreenshotOfTheWholeHudOverTheRoom) {
    LoadGameSceneWithHud();
    ui = hud->GetComponent<InterfaceController>();
    messages = hud->GetComponent<UIMessageSystem>();
    h->StepFrame();
    // The language has to change before ShowEverything, which asks for the use button's label
    // right away.
    if (const char* language = std::getenv("GEARKEEP_HUD_LANGUAGE")) Localization::SetLanguage(language);
    ShowEverything();
    std::string gears = Localization::Get("YouGotGears");
    // The placeholder "{[COUNT]}" is 9 characters long, hence the 9. A translation lacking it
    // makes find return npos, and replace then throws std::out_of_range.
    gears.replace(gears.find("{[COUNT]}"), 9, "25");
    messages->ShowSmallMessage(gears, messages->IconWrench.shared());
    h->StepSeconds(0.5f);

    std::filesystem::path file = h->dataDir() / "hud.png";
    ASSERT_TRUE(h->app().Screenshot(file.string()));
    // The picture is looked for only after one more frame, not straight after the request.
    h->StepFrame();
    EXPECT_TRUE(std::filesystem::exists(file));
    // The big and medium messages are pictured only when a file is named; the plain run ends with
    // the check above. Overwriting lets the same name be used again.
    if (const char* keep = std::getenv("GEARKEEP_HUD_SCREENSHOT")) {
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
        messages->ShowBigMessage(Localization::Get("InfoTerminalMessage1"), Localization::Get("FromSecuritySystem"), 2);
        h->StepSeconds(0.5f);
        // The suffix is added to the whole name, so hud.png gives hud.png.big.png beside it.
        ASSERT_TRUE(h->app().Screenshot(std::string(keep) + ".big.png"));
        h->StepFrame();
        // The big message is closed first so that it does not appear in the medium one's picture.
        messages->CloseBigMessage();
        messages->ShowMediumMessage(Localization::Get("YouGotPistol1"), messages->IconPistol.shared());
        h->StepSeconds(0.5f);
        ASSERT_TRUE(h->app().Screenshot(std::string(keep) + ".medium.png"));
        h->StepFrame();
    }
}
