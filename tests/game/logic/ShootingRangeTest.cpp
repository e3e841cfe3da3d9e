// The shooting range in room 68 of the world, built headless: an attempt's bullets, the targets' life,
// the win, the loss and its delay, and what the range canvas takes over from the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/input/Input.h"
#include "engine/localization/Localization.h"
#include "engine/ui/UI.h"
#include "game/combat/BulletController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/PlayerController.h"
#include "game/items/ShootingRangeController.h"
#include "game/items/ShootingRangeSpawnerActivatableObjectController.h"
#include "game/items/ShootingRangeTargetController.h"
#include "game/items/ShootingRangeUIController.h"
#include "game/persistence/WorldData.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/UIMessageSystem.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

// Plays attempts at the range in its real room and checks what each one leaves behind. SetUp saves
// a player with a pistol, builds the scene and keeps the range controller. A test then opens an
// attempt with StartShooting and drives it through shots, reported misses or damage to a target.
// The outcome is read from the range's counters, the stored room and the HUD. The tests move game
// time on by running the engine, so a delay can be checked just before and just after it ends.
class ShootingRangeTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }

    ShootingRangeController* range = nullptr;

    void SetUp() override {
        RoomTest::SetUp();
        PlayerData player = GameData::GetDefaultPlayer();
        player.PistolType = 1;
        // Saved before the scene is built, so that the player in it starts with this pistol.
        GameData::SavePlayer(player);
        EnterRoom({7, 2}, {0, 1});
        ASSERT_NE(BuildGameScene(), nullptr);
        Engine::RunFrames(3);
        range = FindObjectOfType<ShootingRangeController>();
        ASSERT_NE(range, nullptr) << "the range terminal carries the range";
    }

    // Targets come and go during an attempt, so look them up again after running frames and do not
    // keep an earlier result.
    static std::vector<ShootingRangeTargetController*> Targets() { return FindObjectsOfType<ShootingRangeTargetController>(); }
    static bool Solved() { return WorldData::GetWorld().IsRoomActivated(68); }
    // Gives null when the HUD or the path is missing. MainCanvasShown dereferences the result
    // unchecked, which is why the first test asserts "Main" before using it.
    static Transform* Hud(const char* path) {
        auto* hud = FindObjectOfType<InterfaceController>();
        return hud ? hud->transform()->Find(path) : nullptr;
    }
    static bool MainCanvasShown() { return Hud("Main")->gameObject()->activeSelf(); }
    // The text must be visible and must also be the localized loss message, so another small
    // message on screen does not count as a loss.
    static bool SmallMessageShown() {
        Transform* text = Hud("Messages/SmallMessage/Text");
        return text && text->gameObject()->activeInHierarchy() &&
               text->GetComponent<Text>()->text == Localization::Get("YouLose");
    }
    // A target shot: its health runs out.
    static void Hit(ShootingRangeTargetController* target) { target->GetComponent<DamageableObject>()->SetDamage(1); }
    // Lets the pistol reload between shots.
    void Shoot() {
        range->TryForceShoot();
        Engine::RunSeconds(0.6f);
    }
};

TEST_F(ShootingRangeTest, AnAttemptPlacesThePlayerSwapsTheCanvasAndPutsUpTheFirstTarget) {
    ASSERT_NE(Hud("Main"), nullptr);
    range->StartShooting();
    Engine::RunFrames(2);
    auto* player = GameObject::Find("Player")->GetComponent<PlayerController>();
    EXPECT_FALSE(player->enabled()) << "the player neither walks nor fights on its own";
    EXPECT_NEAR(player->transform()->position().x, ShootingRangeController::FiringLine.x, 1e-3f);
    EXPECT_NEAR(player->transform()->position().z, ShootingRangeController::FiringLine.z, 1e-3f);
    EXPECT_EQ(player->RotationVector(), Vector3(0, 0, 1));
    ASSERT_NE(range->canvas(), nullptr);
    EXPECT_FALSE(MainCanvasShown());
    auto* ui = range->canvas()->GetComponent<ShootingRangeUIController>();
    ASSERT_TRUE(ui && ui->ShootButton && ui->BulletsCounter && ui->ReloadingStatusBar);
    // An attempt begins with three bullets, so this first shot leaves two.
    range->TryForceShoot();
    ASSERT_EQ(range->ammoLeft(), 2);
    Engine::RunFrames(2);
    EXPECT_TRUE(ui->ReloadingStatusBarObjectToShow->activeSelf()) << "the pistol reloads on the canvas's ring";

    auto targets = Targets();
    ASSERT_EQ(targets.size(), 1u);
    auto spawners = FindObjectsOfType<ShootingRangeSpawnerActivatableObjectController>();
    // The spawners are found in no particular order, so the one that puts up the first target is
    // picked by its number.
    auto first = std::find_if(spawners.begin(), spawners.end(), [](auto* s) { return s->number() == 1; });
    ASSERT_NE(first, spawners.end());
    Vector3 spawnedAt = (*first)->transform()->position() + ShootingRangeSpawnerActivatableObjectController::SpawnOffset;
    // Four frames have run since the attempt began. At one unit a second that is a drift of at
    // most about 0.07, which the tolerance covers.
    EXPECT_LT(VectorMath::Distance(targets[0]->transform()->position(), spawnedAt), 0.1f) << "a few frames' drift";
    // It drifts to its left at one unit a second and is gone after 10 seconds.
    Vector3 start = targets[0]->transform()->position();
    Engine::RunSeconds(2.0f);
    // The target's left is falling x, so the start minus the present position is positive: two
    // seconds give 2 units.
    EXPECT_NEAR(start.x - targets[0]->transform()->position().x, 2.0f, 0.05f);
    EXPECT_NEAR(targets[0]->transform()->position().z, start.z, 1e-4f);

    // The end gives everything back.
    range->EndShooting();
    Engine::RunSeconds(1.0f);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(range->canvas(), nullptr);
    EXPECT_TRUE(MainCanvasShown());
}

TEST_F(ShootingRangeTest, ThreeHitsSolveTheRoomWithoutALoss) {
    range->StartShooting();
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        Engine::RunFrames(2);
        auto targets = Targets();
        // Two frames after a hit the next target must be up, and the one just hit must be gone.
        ASSERT_EQ(targets.size(), 1u) << "one target at a time, the next after a hit";
        Hit(targets[0]);
        EXPECT_EQ(range->targetHit(), hit);
    }
    // Checked without running another frame, so the third hit itself has to store the room and end
    // the attempt.
    EXPECT_TRUE(Solved());
    EXPECT_FALSE(range->shootingActive());
    // One second is longer than the half second a loss takes to show, so a loss still pending
    // after the win would appear here.
    Engine::RunSeconds(1.0f);
    EXPECT_FALSE(SmallMessageShown());
    EXPECT_TRUE(Targets().empty());
}

// Each way to lose: what happens, and when the loss shows.
TEST_F(ShootingRangeTest, ALossComesHalfASecondAfterItsCause) {
    struct Case {
        const char* name;
        std::function<void(ShootingRangeController&)> play;  // leaves the cause just done
    };
    const Case cases[] = {
        {"a miss, then two hits",
         [](ShootingRangeController& r) {
             // One miss uses up one of the three bullets, so even two hits afterwards cannot reach
             // the three that a win needs.
             r.MissBullet();
             for (int i = 0; i < 2; ++i) {
                 Engine::RunFrames(2);
                 Hit(Targets().at(0));
             }
             // The counter covers misses as well as hits: 1 + 2 = 3 bullets are accounted for,
             // with 2 targets hit.
             EXPECT_EQ(r.bulletsHitObjects(), 3);
             EXPECT_EQ(r.targetHit(), 2);
         }},
        {"three misses",
         [](ShootingRangeController& r) {
             for (int i = 0; i < 3; ++i) r.MissBullet();
         }},
        {"a target left unhit",
         [](ShootingRangeController&) {
             // The waits add up to 10.02 s, just past a target's life. An ASSERT that fails in
             // here leaves the lambda and not the whole test.
             Engine::RunSeconds(9.9f);
             ASSERT_EQ(Targets().size(), 1u);
             Engine::RunSeconds(0.12f);
             EXPECT_TRUE(Targets().empty()) << "a target lives 10 seconds";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scene, so a lost attempt must leave the range fit to start again.
        range->StartShooting();
        c.play(*range);
        EXPECT_TRUE(range->shootingActive());
        // The checks at 0.4 s and 0.55 s lie either side of the half-second delay. For the target
        // left unhit, up to 0.02 s have already gone by, which still fits between them.
        Engine::RunSeconds(0.4f);
        EXPECT_TRUE(range->shootingActive()) << "not yet";
        EXPECT_FALSE(SmallMessageShown());
        Engine::RunSeconds(0.15f);
        EXPECT_FALSE(range->shootingActive());
        EXPECT_TRUE(SmallMessageShown());
        EXPECT_FALSE(Solved());
        EXPECT_EQ(range->canvas(), nullptr);
        // The message goes away before the next case.
        Engine::RunSeconds(3.0f);
    }
}

TEST_F(ShootingRangeTest, ThreeShotsEmptyTheGunAndReportsOutsideAnAttemptChangeNothing) {
    // No attempt is running yet, so these reports and the shot must be dropped. The second that
    // follows would bring out a loss started by mistake.
    range->HitTarget();
    range->MissBullet();
    range->TargetLeft();
    range->TryForceShoot();
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(range->bulletsHitObjects(), 0);
    EXPECT_EQ(range->targetHit(), 0);
    EXPECT_FALSE(SmallMessageShown());
    EXPECT_FALSE(Solved());

    range->StartShooting();
    auto* ui = range->canvas()->GetComponent<ShootingRangeUIController>();
    auto bulletsShown = [&] {
        int shown = 0;
        // Adds one for each active child, so a spent bullet shows as a hidden icon in the counter.
        for (Transform* child : ui->BulletsCounter->transform()->children()) shown += child->gameObject()->activeSelf();
        return shown;
    };
    EXPECT_EQ(bulletsShown(), 3);
    // The canvas's button shoots; so does Q on a keyboard.
    ui->ShootButton->onClick.Invoke();
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(range->ammoLeft(), 2);
    EXPECT_EQ(bulletsShown(), 2);
    // The key goes down in one input frame and up in the next, with a game frame run after each so
    // that the range sees a single press. The last BeginFrame clears the release before time runs
    // on.
    Input::BeginFrame();
    Input::KeyDown(ShootingRangeController::ShootKey);
    Engine::RunFrames(1);
    Input::BeginFrame();
    Input::KeyUp(ShootingRangeController::ShootKey);
    Engine::RunFrames(1);
    Input::BeginFrame();
    Engine::RunSeconds(0.6f);
    EXPECT_EQ(range->ammoLeft(), 1);
    // The last bullet; the pistol has reloaded, but the gun is empty.
    Shoot();
    // The attempt must still be running here, so that the shots refused below are refused for want
    // of bullets and not because the attempt is over.
    ASSERT_TRUE(range->shootingActive());
    EXPECT_EQ(range->ammoLeft(), 0);
    EXPECT_EQ(bulletsShown(), 0);
    int bullets = static_cast<int>(FindObjectsOfType<BulletController>().size());
    range->TryForceShoot();
    ui->ShootButton->onClick.Invoke();
    Engine::RunFrames(1);
    EXPECT_EQ(range->ammoLeft(), 0);
    // Bullets already in flight may vanish during the frame, so the count may fall but must not
    // rise.
    EXPECT_LE(static_cast<int>(FindObjectsOfType<BulletController>().size()), bullets) << "no shot left the gun";
}

}  // namespace
