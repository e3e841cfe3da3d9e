// The room's logic buttons and the start room's door opener, in built game scenes: where a press goes,
// which hits count on a big button, the floor button's look and signal, and the opener's camera pan.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/app/SoundController.h"
#include "game/combat/BulletController.h"
#include "game/combat/CameraFollowTo.h"
#include "game/combat/PlayerController.h"
#include "game/items/BigLevelButtonController.h"
#include "game/items/FloorButtonController.h"
#include "game/items/TutorialDoorOpenerActivatableObjectController.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

// Stands in for a puzzle: keeps every number it is handed.
class NumberRecorder : public ActivatableObjectController {
public:
    // Holds one entry per Activate call in call order, so a test can check how many presses got
    // through as well as their values: {1, 1} is two accepted presses of a button numbered 1.
    std::vector<int> numbers;
    void Activate(int logicNumber) override { numbers.push_back(logicNumber); }
};

// The helpers look the scene's objects up afresh on each call and keep no pointers, so they stay
// usable after a test builds the scene a second time. DoorOpenerTest inherits them for the real
// room.
class LogicButtonsTest : public RoomTest {
protected:
    // Room 88's place on the grid, with one locked door up and a button of the given type in it.
    LevelBuilderGame* BuildButtonRoom(LevelObjectType button) {
        // The level text has to be written before the room is entered and the scene built, because
        // the build is what turns it into doors and a button.
        LevelText level;
        level.doors = R"([{"direction":1,"status":2}])";
        level.Cell(5, 3, static_cast<int>(button));
        WriteLevel(88, level.Json());
        EnterRoom({3, 0});
        return BuildGameScene();
    }

    // A scene without doors counts as not open, so a room that was built without its door cannot
    // pass a check that expects open doors.
    static bool AllDoorsOpen() {
        auto doors = FindObjectsOfType<DoorController>();
        if (doors.empty()) return false;
        for (auto* door : doors)
            if (door->DoorStatus != DoorStatus::Opened) return false;
        return true;
    }
    static bool RoomStored() { return WorldData::GetWorld().IsRoomActivated(88); }
    // This is the sound controller's whole count, not a count of button sounds, so a test has to
    // compare it with a value read just before. Without a controller it gives -1.
    static int ButtonSounds() {
        auto* sound = SoundController::GetInstance();
        return sound ? sound->playedCount() : -1;
    }

    // Something entering a button's trigger: a projectile, or a plain collider.
    static GameObject* Shot(bool projectile, const std::string& tag = "Untagged") {
        // The object is given no position, because the tests hand its collider straight to
        // OnTriggerEnter and do not wait for physics to find a contact.
        GameObject* go = GameObject::Create("Shot");
        go->tag = tag;
        go->AddComponent<SphereCollider>()->SetIsTrigger(true);
        if (projectile) go->AddComponent<BulletController>();
        return go;
    }
};

TEST_F(LogicButtonsTest, APressGoesToTheRoomsActivatableObjectOrElseSolvesTheRoom) {
    for (bool withReceiver : {true, false}) {
        SCOPED_TRACE(withReceiver ? "room with an activatable object" : "room without one");
        ASSERT_NE(BuildButtonRoom(LevelObjectType::LevelButton2), nullptr);
        auto* button = FindObjectOfType<BigLevelButtonController>();
        ASSERT_NE(button, nullptr);
        // The number is pinned here because the receiver must later be handed this same 2.
        EXPECT_EQ(button->LogicNumber, 2);
        ASSERT_FALSE(AllDoorsOpen());
        // The receiver has to exist before the press but is created after the build, so the press
        // must find an object that was not part of the level.
        NumberRecorder* receiver = withReceiver ? GameObject::Create("Receiver")->AddComponent<NumberRecorder>() : nullptr;

        button->Activate();
        // Both passes wait the same second, so the doors that stay shut with a receiver had as
        // much time to open as the ones that do open without it.
        Engine::RunSeconds(1.0f);
        if (withReceiver) {
            EXPECT_EQ(receiver->numbers, std::vector<int>{2});
            EXPECT_FALSE(AllDoorsOpen()) << "the receiver decides what the number means";
            EXPECT_FALSE(RoomStored());
        } else {
            EXPECT_TRUE(AllDoorsOpen());
            EXPECT_TRUE(RoomStored());
        }
        // Clears the stored activation before another scene is built. A room recorded as solved
        // comes up with its door open, which would break the check for closed doors made before
        // the press.
        WorldData::Reset();
    }
}

// The templates are instantiated without a room, so the numbers checked are the ones the templates
// carry themselves. Three of the five share the number 1.
TEST_F(LogicButtonsTest, ButtonTemplatesCarryTheirNumbers) {
    const std::pair<const char*, int> buttons[] = {{"LevelButton1", 1},       {"LevelButton2", 2},         {"LevelButton3", 3},
                                                   {"LevelButtonUnhided", 1}, {"LevelButtonOnHighBlock", 1}};
    for (const auto& [name, number] : buttons) {
        SCOPED_TRACE(name);
        GameObject* go = Instantiate(TemplateRef(std::string("templates/items/") + name));
        ASSERT_NE(go, nullptr);
        auto* button = go->GetComponent<BigLevelButtonController>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->LogicNumber, number);
        // No frame runs inside the loop, so the object is removed at once and not left standing
        // beside the next template's button.
        DestroyImmediate(go);
    }
}

// Only projectiles press a big button, a bomb not even then, and one press per 0.1 s.
TEST_F(LogicButtonsTest, ABigButtonTakesOneProjectileHitPerCooldown) {
    ASSERT_NE(BuildButtonRoom(LevelObjectType::LevelButton1), nullptr);
    auto* button = FindObjectOfType<BigLevelButtonController>();
    ASSERT_NE(button, nullptr);
    auto* receiver = GameObject::Create("Receiver")->AddComponent<NumberRecorder>();
    // Calling the handler directly fixes the moment of each hit: time passes between hits just
    // where the test runs the engine.
    auto hit = [&](GameObject* shot) { button->OnTriggerEnter(*shot->GetComponent<Collider>()); };

    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    // The hit lambda dereferences the collider it looks up, so a player without one has to stop
    // the test here.
    ASSERT_NE(player->GetComponent<Collider>(), nullptr);
    hit(player);
    hit(Shot(false));
    // This shot carries a BulletController like an ordinary projectile, so its tag is the one
    // thing that can get it refused.
    hit(Shot(true, "Bomb"));
    EXPECT_TRUE(receiver->numbers.empty()) << "the player, a plain collider and a bomb do not press it";
    // A refused hit must not begin the cooldown, or the first real shot below would be swallowed.
    EXPECT_TRUE(button->IsEnabled());

    // Read after the refused hits, so a rise of exactly one shows that the second shot below was
    // silent as well as ignored.
    int sounds = ButtonSounds();
    hit(Shot(true));
    hit(Shot(true));
    EXPECT_EQ(receiver->numbers.size(), 1u) << "the second shot of the same moment is ignored";
    EXPECT_EQ(ButtonSounds(), sounds + 1);
    EXPECT_NE(SoundController::GetInstance()->lastPlayed().find("ButtonWorld"), std::string::npos);
    EXPECT_EQ(button->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, "Press");
    // The two waits of 0.06 s lie either side of the 0.1 s cooldown: the shot at 0.06 s is refused
    // and the one at 0.12 s counts. It also shows that a refused shot does not restart the
    // cooldown, since by then just 0.06 s have passed since that one.
    Engine::RunSeconds(0.06f);
    hit(Shot(true));
    EXPECT_EQ(receiver->numbers.size(), 1u);
    Engine::RunSeconds(0.06f);
    hit(Shot(true));
    EXPECT_EQ(receiver->numbers, (std::vector<int>{1, 1})) << "after the cooldown it takes a hit again";
}

TEST_F(LogicButtonsTest, AFloorButtonLooksPressedSendsZeroAndAlwaysSolvesTheRoom) {
    ASSERT_NE(BuildButtonRoom(LevelObjectType::FloorButton), nullptr);
    auto* button = FindObjectOfType<FloorButtonController>();
    ASSERT_NE(button, nullptr);
    // The search returns the first renderer it finds among the button and its children, so the
    // name check makes sure that the material compared later is the plate's.
    auto* plate = button->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->gameObject()->name, "Plate");
    auto* receiver = GameObject::Create("Receiver")->AddComponent<NumberRecorder>();

    button->Activate();
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(receiver->numbers, std::vector<int>{0});
    // The materials are compared by pointer, which works because loading the same path again
    // yields the same material object.
    EXPECT_EQ(plate->sharedMaterial(), Assets::Load<Material>("materials/objects/FloorButtonPressed").get());
    EXPECT_TRUE(AllDoorsOpen());
    EXPECT_TRUE(RoomStored());
}

class DoorOpenerTest : public LogicButtonsTest {
protected:
    // The opener, its button and the doors come from the room's real level here, so Enter88 writes
    // no level text of its own.
    bool UseRealLevels() const override { return true; }

    // These are borrowed pointers into the built scene. Any of them can be null when its object is
    // not found, and camera is null whenever follow is, so a test must assert those it uses.
    struct Room88 {
        TutorialDoorOpenerActivatableObjectController* opener = nullptr;
        CameraFollowTo* follow = nullptr;
        Transform* camera = nullptr;
        Transform* player = nullptr;
    };
    Room88 Enter88() {
        EnterRoom({3, 0});
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one, so a failed build is reported here and the null pointers stop the test in the
        // caller.
        EXPECT_NE(BuildGameScene(), nullptr);
        Engine::RunFrames(3);
        Room88 r;
        r.opener = FindObjectOfType<TutorialDoorOpenerActivatableObjectController>();
        r.follow = FindObjectOfType<CameraFollowTo>();
        if (r.follow) r.camera = r.follow->transform();
        if (GameObject* p = GameObject::Find("Player")) r.player = p->transform();
        return r;
    }
};

TEST_F(DoorOpenerTest, TheOpenerPansAwayOpensTheDoorsPansBackAndStartsTheStory) {
    Room88 r = Enter88();
    ASSERT_TRUE(r.opener && r.follow && r.camera && r.player);
    auto* button = FindObjectOfType<BigLevelButtonController>();
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(AllDoorsOpen());
    ASSERT_EQ(GameData::GetData(DataKey::StorylineProgress), 0);
    // Measured before the press, while the camera still follows the player. It gives both the goal
    // of the pan and the place to which the camera must return.
    Vector3 offset = r.camera->position() - r.player->position();
    // This is a world position, not one relative to the player: it is where the camera would
    // stand, at its usual offset, over the point (0, 0, -3).
    Vector3 away{offset.x, offset.y, offset.z - 3};

    button->Activate();
    EXPECT_TRUE(r.opener->running());
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 1);
    auto* controls = r.player->GetComponent<PlayerController>();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(r.follow->enabled()) << "the camera leaves the player";
    EXPECT_FALSE(controls->enabled()) << "the player waits for the pan";
    // Run until the camera is over the doors: nothing opens before it arrives.
    float waited = 0;
    // Advancing one frame at a time lets the closed doors be checked all along the way. The limit
    // of 10 s turns a camera that never arrives into a failed assertion instead of an endless
    // loop.
    while (VectorMath::Distance(r.camera->position(), away) > 0.1f && waited < 10) {
        EXPECT_FALSE(AllDoorsOpen());
        Engine::RunFrames(1);
        waited += Time::deltaTime();
    }
    ASSERT_LT(waited, 10) << "the camera never reached the doors";
    // The player's position plus the offset is where the camera started, so a pan of 5 units
    // should take about 2.5 s. The loop stops up to 0.1 units early, which is 0.05 s and well
    // within the tolerance.
    EXPECT_NEAR(waited, VectorMath::Distance(offset + r.player->position(), away) / 2, 0.2f) << "2 units per second";
    EXPECT_FALSE(AllDoorsOpen());
    Engine::RunSeconds(0.25f);
    EXPECT_TRUE(AllDoorsOpen());
    EXPECT_TRUE(RoomStored());
    Engine::RunSeconds(6);
    EXPECT_EQ(r.opener->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, "Opened") << "the lever thrown";
    EXPECT_FALSE(r.opener->running());
    // The camera counts as back when it is within 0.1 of its old place; the extra 1e-3 takes up
    // float rounding.
    EXPECT_LE(VectorMath::Distance(r.camera->position(), r.player->position() + offset), 0.1f + 1e-3f);
    EXPECT_TRUE(r.follow->enabled());
    EXPECT_TRUE(controls->enabled());

    // A second press in the same visit changes nothing.
    button->Activate();
    // No frame is needed before this check, because the first press showed that running() turns
    // true within the call itself.
    EXPECT_FALSE(r.opener->running());
}

TEST_F(DoorOpenerTest, AnOpenDoorOrAStoryUnderWayIsLeftAsItIs) {
    // Later in the story the opener still runs but does not set the story back.
    GameData::SetData(DataKey::StorylineProgress, 3);
    Room88 r = Enter88();
    ASSERT_NE(r.opener, nullptr);
    r.opener->Activate(1);
    // Eight seconds leave time for the pan out, the doors and the pan back.
    Engine::RunSeconds(8);
    EXPECT_TRUE(AllDoorsOpen());
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 3);

    // With its door open already the opener does nothing at all.
    GameData::SetData(DataKey::StorylineProgress, 0);
    // A new opener is needed because the first has already been used: if this one refuses, the
    // reason is the open door and not its own state. Progress is put back to 0 so that a wrong
    // start would show as 1.
    auto* fresh = GameObject::Create("Opener")->AddComponent<TutorialDoorOpenerActivatableObjectController>();
    fresh->Activate(1);
    EXPECT_FALSE(fresh->activated());
    EXPECT_FALSE(fresh->running());
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 0);
}

}  // namespace
