// Hatches and hidden floors opening: the animator flag, the open pose with the hidden object risen to
// the floor, the one-shot component, and the hidden floors' own numbers.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/scene/Instantiate.h"
#include "game/items/HiddenActivatableFloorController.h"
#include "game/rooms/LevelBuilderPlayer.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

class ActivatableFloorTest : public RoomTest {
protected:
    // Reads layer 0. A floor without an animator yields a readable text, so a failed comparison
    // names the cause instead of crashing.
    static std::string StateOf(GameObject* floor) {
        auto* animator = floor->GetComponent<Animator>();
        return animator ? animator->GetCurrentAnimatorStateInfo(0).name : "(no animator)";
    }
};

// What the room controller does for a solved room: the first activatable floor of the scene gets 0.
TEST_F(ActivatableFloorTest, ARoomsHatchOpensWithItsObjectRisenToTheFloorAndOnlyOnce) {
    for (bool puzzleRoom : {false, true}) {
        SCOPED_TRACE(puzzleRoom ? "puzzle room" : "plain room");
        LevelText level;
        level.hide = true;
        level.Cell(4, 3, static_cast<int>(LevelObjectType::ChestSword));
        // The ball is the one difference between the two rounds, and it decides which of the two
        // hatch templates the room gets.
        if (puzzleRoom) level.Cell(8, 1, static_cast<int>(LevelObjectType::PuzzleBall));
        // The level has to be stored before the scene is built, because building reads it.
        WriteLevel(88, level.Json());
        EnterRoom({3, 0});
        ASSERT_NE(BuildGameScene(), nullptr);

        auto* floor = FindObjectOfType<ActivatableFloorController>();
        ASSERT_NE(floor, nullptr);
        GameObject* hatch = floor->gameObject();
        EXPECT_EQ(hatch->name, puzzleRoom ? "ActivatableFloorPuzzle" : "ActivatableFloor");
        Transform* chest = hatch->transform()->Find("hatch/hatch_floor/ChestSword");
        ASSERT_NE(chest, nullptr);
        Engine::RunFrames(5);
        EXPECT_EQ(StateOf(hatch), "Closed");
        EXPECT_LT(chest->position().y, -1.0f) << "shut, the chest waits below the floor";

        floor->Activate(0);
        // Stops partway through the opening. The component is already gone by then, while the
        // object and its animator carry on to the open pose.
        Engine::RunSeconds(0.2f);
        EXPECT_EQ(StateOf(hatch), "Opening");
        EXPECT_EQ(FindObjectOfType<ActivatableFloorController>(), nullptr) << "the floor takes one signal only";
        Engine::RunSeconds(1.5f);
        EXPECT_EQ(StateOf(hatch), "Opened");
        EXPECT_NEAR(chest->position().y, 0, 1e-3);
        // The chest was put in column 4, and the first column lies at x = -5, so it belongs at -5
        // + 4 = -1. Rising must not shift it sideways.
        EXPECT_NEAR(chest->position().x, -1, 1e-3);
        EXPECT_FALSE(hatch->transform()->Find("hatch/StripeLeft")->gameObject()->activeSelf());
        EXPECT_LT(hatch->transform()->Find("hatch/LidLeft")->localScale().x, 0.05f) << "the lids folded away";
    }
}

TEST_F(ActivatableFloorTest, HiddenFloorsOpenOnlyForTheirOwnNumber) {
    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        GameObject* floor = Instantiate(TemplateRef("templates/items/ActivatableFloorHidden" + std::to_string(number)));
        ASSERT_NE(floor, nullptr);
        auto* controller = floor->GetComponent<HiddenActivatableFloorController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->Number, number);
        Transform* chest = floor->transform()->Find("hatch_floor/Chest");
        ASSERT_NE(chest, nullptr);

        // Gives 2 for floor 1 and 1 for floor 2. Together with 0, the number that opens an
        // ordinary hatch, these are the signals the floor must ignore.
        int other = 3 - number;
        for (int ignored : {0, other}) controller->Activate(ignored);
        // As long as the wait after the right number below, so an opening started by mistake would
        // have shown itself.
        Engine::RunSeconds(1.6f);
        EXPECT_EQ(StateOf(floor), "Closed");
        // A wrong number must not use up the single signal: the component has to survive for the
        // right one to work.
        ASSERT_EQ(floor->GetComponent<HiddenActivatableFloorController>(), controller);

        controller->Activate(number);
        Engine::RunSeconds(1.6f);
        EXPECT_EQ(StateOf(floor), "Opened");
        EXPECT_NEAR(chest->position().y, 0, 1e-3);
        EXPECT_EQ(floor->GetComponent<HiddenActivatableFloorController>(), nullptr);
        DestroyImmediate(floor);
    }
}

}  // namespace
