/*
 * Walks a player off the edge of a floor, or never gives it one, and checks what a fall costs and
 * where it ends. The fixture builds floor, camera and player, then pushes the player until the
 * fall controller reports a fall. From there the tests step time around two deadlines: about 1.5
 * seconds for an ordinary reset and about one second for a revival by medical kit.
 */
#include "PlayerFixture.h"

#include "game/combat/ResetPositionAfterFallDownController.h"

namespace {

// Floor on x < 2, a gap beyond it.
class FallRecoveryTest : public PlayerTest {
protected:
    CameraFollowTo* follow = nullptr;
    PlayerController* player = nullptr;
    ResetPositionAfterFallDownController* fall = nullptr;

    // The floor is 10 wide around x = -3, so it ends at x = 2. The short run lets the player stand
    // on it, which gives the controller a place to save.
    void Build(int health) {
        Save(0, 0, 0, 0, health);
        Floor({-3, 0, 0}, {10, 1, 10});
        follow = Camera();
        player = Player({0, 0, 0});
        fall = player->GetComponent<ResetPositionAfterFallDownController>();
        Engine::RunSeconds(0.2f);
    }
    void WalkIntoTheGap() {
        move->Hold({1, 0});
        // At most 300 steps, or 5 seconds, so a fall that never comes fails the assertion instead
        // of looping for ever.
        for (int i = 0; i < 300 && !fall->IsFallen(); ++i) Engine::Step(1.0f / 60);
        move->Release();
        ASSERT_TRUE(fall->IsFallen());
    }
};

TEST_F(FallRecoveryTest, AFallCostsOneHealthStopsTheCameraAndResetsAwayFromTheEdge) {
    Build(5);
    LogCapture log;
    WalkIntoTheGap();
    EXPECT_EQ(Health(player)->GetHealth(), 4.0f);
    EXPECT_TRUE(log.Contains("Player message"));
    EXPECT_FALSE(follow->enabled());
    EXPECT_FALSE(player->enabled());
    Vector3 safe = fall->LastSavePosition();
    EXPECT_LE(safe.x, 2.0f - ResetPositionAfterFallDownController::SafeLookAhead + 0.05f);
    Engine::RunSeconds(1.4f);
    EXPECT_TRUE(fall->IsFallen());
    Engine::RunSeconds(0.15f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(follow->enabled());
    EXPECT_NEAR(VectorMath::Distance(player->transform()->position(), safe), 0.0f, 0.1f);
    EXPECT_EQ(Health(player)->GetHealth(), 4.0f);
}

TEST_F(FallRecoveryTest, AFatalFallThenAMedicalKitPutsThePlayerBackAndTheCameraFollows) {
    Inventory::GetInstance().AddItem(LevelObjectType::MedicalKit, 1);
    Build(1);
    WalkIntoTheGap();
    EXPECT_TRUE(Health(player)->IsDead());
    Vector3 safe = fall->LastSavePosition();
    Engine::RunSeconds(0.9f);
    EXPECT_LT(player->transform()->position().y, -0.5f);  // under the floor while dead
    EXPECT_FALSE(follow->enabled());
    Engine::RunSeconds(0.2f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(follow->enabled());
    // The fall took the last health point, so the 10 here comes from the kit's revival.
    EXPECT_EQ(Health(player)->GetHealth(), 10.0f);
    EXPECT_NEAR(VectorMath::Distance(player->transform()->position(), safe), 0.0f, 0.1f);
    // And it stays there: standing on the floor again, no second fall.
    Engine::RunSeconds(0.5f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_GT(player->transform()->position().y, -0.05f);
}

TEST_F(FallRecoveryTest, StandingOnALowFloorPieceIsNoFall) {
    Save(0, 0, 0);
    Floor({0, -0.3f, 0}, {10, 1, 10});
    player = Player({0, -0.3f, 0});
    fall = player->GetComponent<ResetPositionAfterFallDownController>();
    Engine::RunSeconds(1.0f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_EQ(Health(player)->GetHealth(), 10.0f);
}

TEST_F(FallRecoveryTest, APlayerThatNeverStoodOnTheFloorHasNoPlaceToBeReset) {
    Save(0, 0, 0);
    player = Player({30, 0, 0});
    fall = player->GetComponent<ResetPositionAfterFallDownController>();
    // With no floor under x = 30 the player has two seconds to drop, yet no fall is declared and
    // no health is taken.
    Engine::RunSeconds(2.0f);
    EXPECT_FALSE(fall->IsFallen());
    EXPECT_EQ(Health(player)->GetHealth(), 10.0f);
}

}  // namespace
