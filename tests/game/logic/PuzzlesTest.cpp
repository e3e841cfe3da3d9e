// The puzzles in built game scenes: the logic machine's combination, the ball's roll and its floor
// button, the column button, and how a solved puzzle room looks when it is entered again.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/app/SoundController.h"
#include "game/combat/BulletController.h"
#include "game/combat/EnemyController.h"
#include "game/items/FloorButtonController.h"
#include "game/items/LogicMachineController.h"
#include "game/items/PuzzleActivatableColumnController.h"
#include "game/items/PuzzleBallController.h"
#include "game/items/PuzzleBigLevelButtonController.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

using T = LevelObjectType;

// Tests describe a room as cells, BuildRoom turns them into a running scene, and the static
// helpers read the outcome back from the door, the world record and the sound controller. A solved
// puzzle therefore shows in two independent places: the open door and the stored room.
class PuzzlesTest : public RoomTest {
protected:
    // Room 88's place on the grid with one room-locked door up and the given cells.
    LevelBuilderGame* BuildRoom(LevelText level) {
        // The level is passed by value, so adding the door here does not change the caller's copy.
        level.doors = R"([{"direction":1,"status":2}])";
        WriteLevel(88, level.Json());
        EnterRoom({3, 0});
        LevelBuilderGame* builder = BuildGameScene();
        Engine::RunFrames(2);  // components start
        return builder;
    }
    // Turns a level cell into its world position, with cell (5, 3) at the origin. For example, (1,
    // 3) becomes (-4, 0, 0) and (6, 3) becomes (1, 0, 0).
    static Vector3 Cell(int x, int y) { return {x - 5.0f, 0, y - 3.0f}; }

    // Looking at one door is enough because BuildRoom puts up just one. A missing door counts as
    // closed.
    static bool DoorOpen() {
        auto* door = FindObjectOfType<DoorController>();
        return door && door->DoorStatus == DoorStatus::Opened;
    }
    static bool RoomStored() { return WorldData::GetWorld().IsRoomActivated(88); }
    static std::string LastSound() {
        auto* sound = SoundController::GetInstance();
        return sound ? sound->lastPlayed() : std::string();
    }
    static int Sounds() {
        auto* sound = SoundController::GetInstance();
        return sound ? sound->playedCount() : -1;
    }
    // Gives a bare pointer that owns nothing, meant for comparing with a renderer's shared
    // material by identity.
    static Material* ObjectMaterial(const char* path) { return Assets::Load<Material>(path).get(); }

    // A projectile at a place, as it enters the ball's trigger.
    static Collider& ShotAt(const Vector3& place) {
        GameObject* go = GameObject::Create("Shot");
        // The position matters here because the ball works out its direction from where the shot
        // stands. The caller passes the returned collider to OnTriggerEnter itself.
        go->transform()->SetPosition(place);
        auto* collider = go->AddComponent<SphereCollider>();
        collider->SetIsTrigger(true);
        go->AddComponent<BulletController>();
        return *collider;
    }
};

// LogicMachine2 wants 2, 1, 3 (its template).
TEST_F(PuzzlesTest, TheMachineTakesRightStepsRestartsOnAWrongOneAndOpensOnTheWholeCombination) {
    LevelText level;
    level.Cell(5, 4, static_cast<int>(T::LogicMachine2));
    ASSERT_NE(BuildRoom(level), nullptr);
    auto* machine = FindObjectOfType<LogicMachineController>();
    ASSERT_NE(machine, nullptr);
    // The steps below are worked out from this combination, so a changed template should fail here
    // first and not somewhere among the steps.
    ASSERT_EQ(machine->SuccessCombination, "213");
    auto* lamp = machine->transform()->Find("Lamp")->GetComponent<MeshRenderer>();
    auto* light = machine->transform()->Find("LampLight")->GetComponent<Light>();
    ASSERT_TRUE(lamp && light);
    Material* idle = ObjectMaterial("materials/objects/LampIdle");
    Material* success = ObjectMaterial("materials/objects/LampSuccess");
    Material* error = ObjectMaterial("materials/objects/LampError");
    // Read before any step is taken, since it is the colour to which the light must return after
    // each result.
    Color idleColor = light->color;

    struct Step {
        int number;
        const char* combination;  // after the step
        const char* sound;
        Material* lamp;
        const char* log;
    };
    // 2 right, 3 wrong (the 3 does not start a new try), 2 right, 1 right, 3 solves.
    const Step steps[] = {{2, "2", "Success", success, "Right step!"},
                          {3, "", "Error", error, "Wrong step! Start again"},
                          {2, "2", "Success", success, "Right step!"},
                          {1, "21", "Success", success, "Right step!"}};
    // A step takes 0.25 s in all: at 0.15 s the result must still be lit, and at 0.25 s, past the
    // 0.2 s it lasts, the lamp must be idle again. The next step thus starts from an idle lamp.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        // A new capture for each step keeps the "Right step!" of an earlier one from satisfying
        // this check.
        LogCapture log;
        machine->Activate(step.number);
        EXPECT_EQ(machine->currentCombination(), step.combination);
        // The slash ties the match to the start of a file name within the sound's path.
        EXPECT_NE(LastSound().find(std::string("/") + step.sound), std::string::npos) << LastSound();
        EXPECT_EQ(lamp->sharedMaterial(), step.lamp);
        EXPECT_NE(light->color, idleColor);
        EXPECT_TRUE(log.Contains(step.log));
        EXPECT_FALSE(DoorOpen());
        Engine::RunSeconds(0.15f);
        EXPECT_EQ(lamp->sharedMaterial(), step.lamp) << "the result shows for 0.2 s";
        Engine::RunSeconds(0.1f);
        EXPECT_EQ(lamp->sharedMaterial(), idle);
        EXPECT_EQ(light->color, idleColor);
    }

    // The steps above left "21", so this 3 completes "213". The machine counts as activated within
    // the call, while the door is given a second to open.
    machine->Activate(3);
    EXPECT_TRUE(machine->activated());
    EXPECT_NE(LastSound().find("SuccessBig"), std::string::npos) << LastSound();
    Engine::RunSeconds(1.0f);
    EXPECT_TRUE(DoorOpen());
    EXPECT_TRUE(RoomStored());
    EXPECT_EQ(lamp->sharedMaterial(), success) << "the solved lamp stays lit";

    // Solved, the machine ignores every number, lamp and sound included.
    int sounds = Sounds();
    // After a restart 1 would be a wrong first step and 2 a right one, so a machine that still
    // listened would give itself away by a sound for either.
    machine->Activate(1);
    machine->Activate(2);
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(Sounds(), sounds);
    EXPECT_EQ(lamp->sharedMaterial(), success);
}

TEST_F(PuzzlesTest, ASolvingStepRightAfterAnotherKeepsTheSuccessLamp) {
    LevelText level;
    level.Cell(5, 4, static_cast<int>(T::LogicMachine2));
    ASSERT_NE(BuildRoom(level), nullptr);
    auto* machine = FindObjectOfType<LogicMachineController>();
    ASSERT_NE(machine, nullptr);
    // No time passes between the three steps, so the first two results are still due to fade when
    // the third solves the machine. The half second below outlasts those 0.2 s, and a late return
    // to idle would show as a wrong lamp.
    for (int n : {2, 1, 3}) machine->Activate(n);  // faster than the lamp's 0.2 s
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(machine->transform()->Find("Lamp")->GetComponent<MeshRenderer>()->sharedMaterial(),
              ObjectMaterial("materials/objects/LampSuccess"));
}

TEST_F(PuzzlesTest, AShotPushesTheBallAwayAlongOneAxis) {
    struct Case {
        Vector3 from;  // the shot's offset from the ball
        Vector3 direction;
    };
    // The ball goes away from the shot along the axis with the larger offset: (-1, 0.99) pushes
    // towards +x because 1 beats 0.99. With equal offsets z wins, so (1, 1) pushes towards -z and
    // (-1, -1) towards +z.
    const Case cases[] = {{{-1, 0, 0.99f}, {1, 0, 0}}, {{1, 0, -0.2f}, {-1, 0, 0}}, {{0.3f, 0, -1}, {0, 0, 1}},
                          {{0, 0, 1}, {0, 0, -1}},     {{1, 0, 1}, {0, 0, -1}},     {{-1, 0, -1}, {0, 0, 1}}};
    // The ball stands away from the origin so that the result has to come from the difference of
    // the two places. In the first case the shot is at (1, 0, 3.99), where its own coordinates
    // would point to the wrong axis.
    Vector3 ball{2, 0, 3};
    for (const Case& c : cases) {
        Vector3 d = PuzzleBallController::PushDirection(ball, ball + c.from);
        EXPECT_EQ(d, c.direction) << c.from.x << ", " << c.from.z;
    }
}

// The ball at (1, 3); a low block at (6, 3) with the floor button before it at (5, 3).
class BallTest : public PuzzlesTest {
protected:
    // Borrowed from the scene, and left dangling once the ball has come to rest on its button,
    // because the controller is then destroyed. A test that goes on after that needs a Ref.
    PuzzleBallController* ball = nullptr;
    void SetUp() override {
        PuzzlesTest::SetUp();
        LevelText level;
        level.Cell(1, 3, static_cast<int>(T::PuzzleBall))
            .Cell(5, 3, static_cast<int>(T::FloorButton))
            .Cell(6, 3, static_cast<int>(T::LowBlock));
        ASSERT_NE(BuildRoom(level), nullptr);
        ball = FindObjectOfType<PuzzleBallController>();
        ASSERT_NE(ball, nullptr);
        // The distances and times in the ball tests are computed from this start, which is (-4, 0,
        // 0) in the world.
        ASSERT_EQ(ball->transform()->position(), Cell(1, 3));
    }
    // Runs until the ball rests (at most 10 s); the time it took. On its button the ball's controller
    // goes at the end of the frame it stops in, so the loop holds it by handle.
    float Roll() {
        Ref<PuzzleBallController> rolling(ball);
        float t = 0;
        while (rolling && rolling->moving() && t < 10) {
            Engine::RunFrames(1);
            // Time is counted in frames, so the result is right as long as RunFrames(1) advances
            // the game by a sixtieth of a second.
            t += 1.0f / 60.0f;
        }
        return t;
    }
};

TEST_F(BallTest, ItRollsAtThreeUnitsASecondStopsHalfAUnitBeforeAPieceAndOpensTheRoomOnTheButton) {
    LogCapture log;
    Ref<PuzzleBallController> ref(ball);
    // The transform belongs to the ball's game object, which outlives the controller, so the
    // resting place can still be read after the roll.
    Transform* tr = ball->transform();
    // The shot is 0.6 to the left and just 0.1 off in z, so the x axis wins and the ball is pushed
    // right, towards the button and the block.
    ball->OnTriggerEnter(ShotAt(Cell(1, 3) + Vector3(-0.6f, 0.5f, 0.1f)));
    ASSERT_TRUE(ball->moving());
    // The low block is 0.9 wide: its face stands 0.45 from its cell's centre.
    const float stop = Cell(6, 3).x - 0.45f - 0.5f;
    EXPECT_NEAR(ball->positionToMove().x, stop, 1e-3f) << "half a unit before the block's face";
    EXPECT_NEAR(ball->positionToMove().z, Cell(5, 3).z, 1e-3f);
    Engine::RunSeconds(0.5f);
    // Half a second at 3 units per second is 1.5 units. The tolerance is a little more than the
    // 0.05 units covered in one frame.
    EXPECT_NEAR(tr->position().x, Cell(1, 3).x + 1.5f, 0.06f) << "3 units per second";
    // A second shot while it rolls changes nothing.
    ball->OnTriggerEnter(ShotAt(tr->position() + Vector3(0, 0, -0.5f)));
    EXPECT_NEAR(ball->positionToMove().x, stop, 1e-3f);
    // Adds the half second already rolled before the second shot. The whole way from -4 to 0.05 is
    // 4.05 units, which takes 1.35 s.
    float t = Roll() + 0.5f;
    EXPECT_NEAR(t, (stop - Cell(1, 3).x) / 3, 0.05f);
    EXPECT_NEAR(tr->position().x, stop, 0.06f);
    EXPECT_NEAR(tr->position().z, Cell(5, 3).z, 1e-3f);
    EXPECT_TRUE(log.Contains("Check button"));
    EXPECT_TRUE(log.Contains("Check hit"));
    EXPECT_TRUE(log.Contains("Success check"));
    Engine::RunSeconds(1.0f);
    EXPECT_FALSE(ref) << "on its button the ball can no longer be pushed";
    EXPECT_TRUE(DoorOpen());
    EXPECT_TRUE(RoomStored());
}

TEST_F(BallTest, AWallStopsItOffTheButtonAndItStaysPushable) {
    LogCapture log;
    Transform* tr = ball->transform();
    // Shot from above: it rolls down to the room's lower wall.
    ball->OnTriggerEnter(ShotAt(Cell(1, 3) + Vector3(0.1f, 0.5f, 0.6f)));
    ASSERT_TRUE(ball->moving());
    Roll();
    ASSERT_FALSE(ball->moving());
    EXPECT_NEAR(tr->position().x, Cell(1, 3).x, 1e-3f);
    // The last row lies at z = -3 and the wall's face at -3.5, so stopping half a unit before the
    // face puts the ball on the row's centre, three units from its start.
    EXPECT_NEAR(tr->position().z, Cell(1, 0).z, 0.06f) << "the wall's face is half a unit beyond the last row";
    EXPECT_TRUE(log.Contains("Check button"));
    // The ball does look for a button when it stops, as the line above shows, but finds none here
    // and so leaves the room unsolved.
    EXPECT_FALSE(log.Contains("Success check"));
    EXPECT_FALSE(RoomStored());

    // Still a ball: shot from the right it rolls left to the other wall.
    ball->OnTriggerEnter(ShotAt(tr->position() + Vector3(0.6f, 0.5f, 0)));
    EXPECT_TRUE(ball->moving());
    Roll();
    EXPECT_NEAR(tr->position().x, Cell(0, 0).x, 0.06f);
}

TEST_F(PuzzlesTest, ABallWithNothingWithinReachDoesNotMove) {
    GameObject* go = Instantiate(TemplateRef("templates/items/PuzzleBall"));
    ASSERT_NE(go, nullptr);
    // No room is built in this test and the place is far from the origin, so there is nothing for
    // the ball to roll up to and it has no goal to move to.
    go->transform()->SetPosition({100, 0, 100});
    auto* ball = go->GetComponent<PuzzleBallController>();
    ASSERT_NE(ball, nullptr);
    // Starts the move directly, without a shot, so the direction is given and just the search for
    // a stopping place is tested.
    ball->StartMove({1, 0, 0});
    EXPECT_FALSE(ball->moving());
    Engine::RunSeconds(0.5f);
    EXPECT_EQ(go->transform()->position(), Vector3(100, 0, 100));
}

TEST_F(PuzzlesTest, ThePuzzleButtonFlipsEveryColumnAndSolvesNothing) {
    LevelText level;
    level.Cell(2, 2, static_cast<int>(T::LevelButtonUnhided))
        .Cell(4, 3, static_cast<int>(T::PuzzleActivatableColumnActive))
        .Cell(6, 3, static_cast<int>(T::PuzzleActivatableColumnDisabled));
    ASSERT_NE(BuildRoom(level), nullptr);
    auto* button = FindObjectOfType<PuzzleBigLevelButtonController>();
    auto columns = FindObjectsOfType<PuzzleActivatableColumnController>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(columns.size(), 2u);
    // Reads the pose from the height of the moving part and not from the controller's flag, so a
    // column whose state flips while its part stays put is caught.
    auto raised = [](PuzzleActivatableColumnController* c) {
        return c->transform()->Find("MovingPart")->localPosition().y > 0.5f;
    };
    // Gives the columns' animation time to settle, because the heights are read from the moving
    // parts.
    Engine::RunSeconds(0.7f);
    std::vector<bool> start;
    for (auto* c : columns) {
        EXPECT_EQ(raised(c), c->isActive()) << "created in its own pose " << c->transform()->Find("MovingPart")->localPosition().y
                                            << " " << c->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
        start.push_back(c->isActive());
    }
    // One column must start up and the other down. Otherwise a button that raised them all could
    // pass for one that flips them. The starting states are recorded per index because the order
    // in which the columns are found is not assumed.
    ASSERT_NE(start[0], start[1]);

    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        LogCapture log;
        button->Activate();
        EXPECT_TRUE(log.Contains("Columns count = 2"));
        Engine::RunSeconds(0.7f);
        for (size_t i = 0; i < columns.size(); ++i) {
            // An odd press gives the opposite of the starting state and an even one restores it,
            // so the second round proves that the button toggles.
            bool expected = press % 2 ? !start[i] : start[i];
            EXPECT_EQ(columns[i]->isActive(), expected);
            EXPECT_EQ(raised(columns[i]), expected);
        }
    }
    EXPECT_FALSE(DoorOpen());
    EXPECT_FALSE(RoomStored());
}

// Entering a room the world record holds as solved.
TEST_F(PuzzlesTest, ASolvedRoomShowsItsPuzzleSolvedOnReturn) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vector2Int, T>> cells;
        bool puzzle;  // SolvePuzzles finds something to show
    };
    const Case cases[] = {
        {"ball and button", {{{1, 3}, T::PuzzleBall}, {{5, 3}, T::FloorButton}}, true},
        {"logic machine", {{{5, 4}, T::LogicMachine1}, {{2, 4}, T::LevelButton1}}, true},
        {"columns", {{{2, 2}, T::LevelButtonUnhided}, {{4, 3}, T::PuzzleActivatableColumnActive}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelText level;
        for (const auto& [place, type] : c.cells) level.Cell(place.x, place.y, static_cast<int>(type));
        // The enemy is a probe: a room whose puzzle is shown as solved is cleared of it, while the
        // other rooms keep it.
        level.Cell(8, 1, static_cast<int>(T::EnemyMelee));
        // The record has to be in place before BuildRoom enters the room, since the solved look is
        // put on as the scene comes up.
        WorldData::GetWorld().ActivateRoom(88);
        WorldData::GetWorld().Save();
        ASSERT_NE(BuildRoom(level), nullptr);
        int sounds = Sounds();
        Engine::RunSeconds(1.0f);
        EXPECT_TRUE(DoorOpen());
        // This works in both directions: the first two rooms must have no enemy left, and the last
        // two must still have theirs even though their door opens too.
        EXPECT_EQ(FindObjectsOfType<EnemyController>().empty(), c.puzzle) << "a shown puzzle clears the room";
        // The checks follow what the room contains, so a row without a machine or a floor button
        // skips the matching block.
        if (auto* machine = FindObjectOfType<LogicMachineController>()) {
            EXPECT_TRUE(machine->activated());
            EXPECT_EQ(machine->transform()->Find("Lamp")->GetComponent<MeshRenderer>()->sharedMaterial(),
                      ObjectMaterial("materials/objects/LampSuccess"));
            EXPECT_EQ(LastSound().find("SuccessBig"), std::string::npos) << "no fanfare on return";
        }
        if (auto* button = FindObjectOfType<FloorButtonController>()) {
            EXPECT_EQ(FindObjectOfType<PuzzleBallController>(), nullptr) << "the ball cannot be pushed off";
            // The ball is searched by name because its controller is gone. An instance may or may
            // not carry the "(Clone)" suffix, so both names are tried.
            GameObject* ball = GameObject::Find("PuzzleBall(Clone)");
            if (!ball) ball = GameObject::Find("PuzzleBall");
            ASSERT_NE(ball, nullptr) << "the ball itself stays";
            // On return the ball is set on the button's centre to within 1e-4, unlike a rolled
            // ball, which may rest slightly off it.
            EXPECT_NEAR(ball->transform()->position().x, button->transform()->position().x, 1e-4f);
            EXPECT_NEAR(ball->transform()->position().z, button->transform()->position().z, 1e-4f);
            EXPECT_EQ(button->transform()->Find("Plate")->GetComponent<MeshRenderer>()->sharedMaterial(),
                      ObjectMaterial("materials/objects/FloorButtonPressed"));
        }
        (void)sounds;
        // Clears the stored activation so that the next row starts from an empty world record.
        WorldData::Reset();
    }
}

}  // namespace
