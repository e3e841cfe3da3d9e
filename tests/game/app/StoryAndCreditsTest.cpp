/*
 * Drives two loaded scenes through the fixture's simulated time and taps, and checks what a player
 * would see. The story tests pick a story through a static number, load the scene, then alternate
 * waiting and tapping, because a tap that comes too soon is dropped. The last page's tap hands
 * over to the scene loader, whose state the tests read while its fade is still running. The
 * credits tests follow one button along two timers: a short one that a tap restarts, and a long
 * one after which the button stays.
 */
#include "game/app/AppFixture.h"

#include "engine/animation/Animation.h"
#include "game/app/ComixController.h"
#include "game/app/CreditsController.h"

#include <algorithm>
#include <string>

namespace {
using StoryPages = AppFixture;
using Credits = AppFixture;

// Looks the object up by name on every call, so a test gets the current scene's text, and null if
// there is no such object or it has no Text.
const Text* Caption() {
    GameObject* go = AppFixture::Object("Text");
    return go ? go->GetComponent<Text>() : nullptr;
}

TEST_F(StoryPages, ATapTurnsThePageOnlyAfterASecond) {
    ASSERT_TRUE(Load("ComixScene"));
    auto* comix = FindObjectOfType<ComixController>();
    ASSERT_NE(comix, nullptr);
    EXPECT_EQ(comix->currentPage(), 1);
    EXPECT_TRUE(Active("Page1"));
    ASSERT_NE(Caption(), nullptr);
    EXPECT_EQ(Caption()->text, Localization::Get("ComixText1"));

    // The tap at 0.5 s is refused and must not restart the delay: the next one, another 0.5 s
    // later, is a full second after the load and turns the page.
    h().StepSeconds(0.5f);
    h().Tap({640, 360});
    EXPECT_EQ(comix->currentPage(), 1) << "too early: ignored";
    h().StepSeconds(0.5f);
    h().Tap({640, 360});
    EXPECT_EQ(comix->currentPage(), 2);
    EXPECT_TRUE(Active("Page2"));
    EXPECT_FALSE(Active("Page1"));
    EXPECT_EQ(Caption()->text, Localization::Get("ComixText2"));
    auto* animator = Object("Text")->GetComponent<Animator>();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("SlowFadeIn"));
    // No time has been stepped since page 2 appeared, so this tap falls inside the new page's own
    // delay.
    h().Tap({640, 360});
    EXPECT_EQ(comix->currentPage(), 2) << "the delay starts again on every page";
}

TEST_F(StoryPages, TheEndingUsesItsOwnPicturesAndGoesToTheCredits) {
    // The story number is static and has to be set before the load, since the opening page is
    // checked straight after it.
    ComixController::ComixNumber = 2;
    ASSERT_TRUE(Load("ComixScene"));
    // Three taps for pages 6, 7 and 8: the first two turn the page, the third finds no page left
    // and starts the load. Waiting 1.05 s keeps every tap clear of the one-second delay.
    for (int page = 6; page <= 8; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(Active("Page" + std::to_string(page)));
        EXPECT_EQ(Caption()->text, Localization::Get("ComixText" + std::to_string(page)));
        h().StepSeconds(1.05f);
        h().Tap({640, 360});
    }
    SceneLoader* loader = SceneLoader::Existing();
    // Existing() can return null, so the pointer is tested before isLoading() is called on it.
    ASSERT_TRUE(loader && loader->isLoading());
    EXPECT_EQ(loader->loadingScene(), "CreditsScene");
    EXPECT_FLOAT_EQ(loader->fadeLength(), 2.0f);
    EXPECT_TRUE(loader->loadingCaption());
}

// The last page's text and the loading caption are never seen at once: the text goes as the fade
// starts, the caption comes only over an all but covered screen.
TEST_F(StoryPages, TheLoadingCaptionIsNeverShownOverTheLastPagesText) {
    ASSERT_TRUE(Load("ComixScene"));
    // Four taps lead from page 1 to page 5, and the fifth starts the scene change.
    for (int page = 1; page <= 5; ++page) {
        h().StepSeconds(1.6f);  // the page's text has faded in
        h().Tap({640, 360});
    }
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_TRUE(loader && loader->isLoading());
    const Text* loading = loader->overlay()->transform()->Find("SceneLoaderCaption")->gameObject()->GetComponent<Text>();
    float mostCaption = 0;
    while (loader->isLoading() && SceneManager::GetActiveScene()->name() == "ComixScene") {
        const Text* page = Caption();
        ASSERT_NE(page, nullptr);
        // The page's text lies under the fade, so its alpha is scaled by what the fade lets
        // through: alpha 1 under a fade of 0.99 counts as 0.01.
        const float pageSeen = page->gameObject()->activeInHierarchy() ? page->color.a * (1 - loader->fadeAlpha()) : 0;
        const float captionSeen = loading->gameObject()->activeInHierarchy() ? loading->color.a : 0;
        // The smaller of the two values is large only if both texts can be seen. Text 0.5 with
        // caption 0.01 gives 0.01 and passes; text 0.5 with caption 0.3 gives 0.3 and fails.
        EXPECT_LT(std::min(pageSeen, captionSeen), 0.02f) << "fade " << loader->fadeAlpha();
        mostCaption = std::max(mostCaption, captionSeen);
        h().StepFrame();
    }
    // Without this the loop would also pass if the caption had stayed hidden throughout, as the
    // minimum would then be 0 in every frame.
    EXPECT_GT(mostCaption, 0.5f) << "the caption is shown before the switch";
}

TEST_F(StoryPages, AnUnknownStoryShowsNothingAndNeverLeaves) {
    ComixController::ComixNumber = 3;
    ASSERT_TRUE(Load("ComixScene"));
    // Covers the pages of both stories, 1 to 5 and 6 to 8.
    for (int page = 1; page <= 8; ++page) EXPECT_FALSE(Active("Page" + std::to_string(page))) << page;
    for (int i = 0; i < 3; ++i) {
        // Longer than the page delay, so a tap without effect can't be put down to coming too
        // early.
        h().StepSeconds(1.1f);
        h().Tap({640, 360});
    }
    SceneLoader* loader = SceneLoader::Existing();
    // Passes both when no loader exists and when one exists but is idle.
    EXPECT_FALSE(loader && loader->isLoading());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ComixScene");
}

TEST_F(Credits, TapsOverUIDoNotShowTheButtonOtherTapsShowItForAWhile) {
    ASSERT_TRUE(Load("CreditsScene"));
    auto* credits = FindObjectOfType<CreditsController>();
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(Active("CloseButton"));

    // A UI element under the pointer takes the tap.
    GameObject* overlay = GameObject::Create("Blocker");
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* block = GameObject::Create("Block", overlay->transform());
    auto* rect = block->AddComponent<RectTransform>();
    // Big enough to catch the tap at (640, 360), while the one at (200, 150) lands outside it.
    rect->sizeDelta = {300, 300};
    block->AddComponent<Image>();
    h().StepFrame();
    h().Tap({640, 360});
    EXPECT_FALSE(Active("CloseButton"));

    h().Tap({200, 150});
    ASSERT_TRUE(Active("CloseButton"));
    auto* animator = Object("CloseButton")->GetComponent<Animator>();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ScaleIn"));
    h().StepSeconds(3.5f);
    h().Tap({200, 150});  // a new tap starts the four seconds again
    // Now 7 s after the first tap but 3.5 s after the second, so the button is still in. The next
    // 0.6 s make it 4.1 s, past the four-second limit.
    h().StepSeconds(3.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ScaleIn"));
    h().StepSeconds(0.6f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ScaleOut"));
    EXPECT_TRUE(Active("CloseButton")) << "the animation hides it, the object stays";
    EXPECT_FALSE(credits->buttonShowingForever());
}

TEST_F(Credits, AfterFortyFiveSecondsTheButtonStaysForGood) {
    ASSERT_TRUE(Load("CreditsScene"));
    auto* credits = FindObjectOfType<CreditsController>();
    h().StepSeconds(44.5f);
    EXPECT_FALSE(credits->buttonShowingForever());
    EXPECT_FALSE(Active("CloseButton"));
    // 44.5 + 0.6 = 45.1 s, just past the limit, and the button appears without any tap.
    h().StepSeconds(0.6f);
    EXPECT_TRUE(credits->buttonShowingForever());
    EXPECT_TRUE(Active("CloseButton"));
    h().Tap({200, 150});
    // A tap must no longer schedule the hiding. The 6 s that follow outlast the four-second timer
    // and confirm it.
    EXPECT_FALSE(credits->IsInvoking("HideButton"));
    h().StepSeconds(6);
    auto* animator = Object("CloseButton")->GetComponent<Animator>();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("ScaleIn"));

    ASSERT_TRUE(TapOn("CloseButton"));
    EXPECT_EQ(SceneLoader::Existing()->loadingScene(), "MainMenuScene");
}
}  // namespace
