// Doors and room changes end to end over the real game scene, and the room controller's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/app/SceneLoader.h"
#include "engine/physics/Physics.h"
#include "game/app/MusicPlayer.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/EnemyController.h"
#include "game/items/ActivatableFloorController.h"
#include "game/items/ChestUsableObjectController.h"
#include "game/items/HiddenActivatableFloorController.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/DoorUser.h"
#include "game/rooms/PlayerSaver.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomFixture.h"

namespace {

// The room's own place for a grid place (a marker half points at it).
Vector2Int OwnPlace(Vector2Int p) { return p + WorldRooms::MarkerToOwnPlace(GameData::GetRoomNumber(p)); }

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

class DoorsTest : public RoomTest {
protected:
    bool UseRealLevels() const override { return true; }

    GameObject* Player() { return GameObject::Find("Player"); }
    RoomController* Room() { return FindObjectOfType<RoomController>(); }

    // Steps until a room change has faded out, switched and built the new room.
    bool FinishRoomChange(int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            Engine::Step(1.0f / 60.0f);
            SceneLoader* loader = SceneLoader::Existing();
            auto* builder = FindObjectOfType<LevelBuilderGame>();
            if ((!loader || !loader->isLoading()) && !SceneManager::IsLoadPending() && builder && builder->SecondPassDone())
                return true;
        }
        return false;
    }

    // The door of the built room that leads to the room at `place`.
    DoorController* DoorTowards(Vector2Int place) {
        int room = GameData::GetRoomNumber(OwnPlace(place));
        for (auto& ref : Room()->Doors)
            if (DoorController* door = ref.get();
                door && GameData::GetRoomNumber(OwnPlace(door->DestinationRoomCoordinate)) == room)
                return door;
        return nullptr;
    }

    // Walks the player into the door's trigger (the test moves the body; the player's own walking is not
    // part of this game build yet).
    void WalkInto(DoorController& door) {
        Transform* trigger = door.transform()->Find("DoorTrigger");
        ASSERT_NE(trigger, nullptr);
        Vector3 target = trigger->position();
        GameObject* player = Player();
        ASSERT_NE(player, nullptr);
        target.y = player->transform()->position().y;
        player->transform()->SetPosition(target);
        // The touch is seen by the next physics step (a frame may have none).
        auto* user = player->GetComponentInChildren<DoorUser>();
        ASSERT_NE(user, nullptr);
        for (int i = 0; i < 5 && !user->DoorUsed(); ++i) Engine::Step(1.0f / 60.0f);
    }
};

// Every room of the world, left through each of its doors (locked ones opened first): the room behind builds with the
// player one step inside the door that leads back. Covers every size type, the diagonal up door of a
// WideB room and the marker below room 58.
TEST_F(DoorsTest, EveryOpenDoorOfTheWorldLeadsIntoTheMatchingDoorOfTheRoomBehind) {
    std::set<int> sizeTypes, visited;
    int walked = 0;
    for (int y = 0; y <= 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            Vector2Int place{x, y};
            int number = GameData::GetRoomNumber(place);
            // Above the grid the rooms stand over room 10 (104) and over room 12 (101 to 103).
            if (y > 7 && x != 9 && x != 11) continue;
            if (number <= 0 || number >= GameData::FirstMarker || !visited.insert(number).second) continue;
            if (!std::filesystem::exists(root / "Resources" / "Levels" / (std::to_string(number) + ".json"))) continue;
            EnterRoom(place);
            ASSERT_NE(BuildGameScene(), nullptr);
            size_t doors = Room()->Doors.size();
            for (size_t i = 0; i < doors; ++i) {
                EnterRoom(place);
                LevelBuilderGame* builder = BuildGameScene();
                ASSERT_NE(builder, nullptr);
                DoorController* door = Room()->Doors[i].get();
                ASSERT_NE(door, nullptr);
                // Locked doors lead to the matching door as well, once opened.
                if (door->IsLocked()) door->UnlockInstantly();
                sizeTypes.insert(static_cast<int>(builder->Level()->SizeType));
                Vector2Int destination = door->DestinationRoomCoordinate;
                GameObject* player = Player();
                ASSERT_NE(player, nullptr);
                auto* user = player->GetComponentInChildren<DoorUser>();
                ASSERT_NE(user, nullptr);
                user->UseDoor(*door);
                ASSERT_TRUE(FinishRoomChange()) << "room " << number << " door " << i;
                Vector2Int arrived = GameData::GetCurrentRoomCoordinates();
                EXPECT_EQ(arrived, OwnPlace(destination)) << "room " << number << " door " << i;
                DoorController* back = DoorTowards(place);
                ASSERT_NE(back, nullptr) << "room " << GameData::GetCurrentRoomNumber() << " has no door back to " << number;
                ASSERT_NE(Player(), nullptr);
                EXPECT_LT(FlatDistance(Player()->transform()->position(), back->transform()->position()), 1.3f)
                    << "from room " << number << " into room " << GameData::GetCurrentRoomNumber();
                ++walked;
            }
        }
    }
    EXPECT_GT(walked, 150);
    EXPECT_EQ(sizeTypes, (std::set<int>{0, 1, 10, 11}));
}

// The store after walking through doors of the start room: coordinates, directions and the fog.
TEST_F(DoorsTest, WalkingRightOutOfTheStartRoomAndBackStoresPlacesDirectionsAndFog) {
    ASSERT_NE(BuildGameScene(), nullptr);
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    // The start room's doors open with its tutorial.
    Room()->ActivateRoomAndSave();
    DoorController* right = DoorTowards({4, 0});
    ASSERT_NE(right, nullptr);
    ASSERT_FALSE(right->IsLocked());
    WalkInto(*right);
    // A short fade without the loading caption, with the room-exit sound.
    SceneLoader* loader = SceneLoader::Existing();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->isLoading());
    EXPECT_FLOAT_EQ(loader->fadeLength(), 0.2f);
    EXPECT_FALSE(loader->isCaptionVisible());
    EXPECT_EQ(SoundController::GetInstance()->lastPlayed(), "sounds/effects/RoomExit");
    ASSERT_TRUE(FinishRoomChange());
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), 4);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-x", 0), 1);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-y", 9), 0);
    EXPECT_TRUE(GameData::GetWorldFog().world[32]);
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 89);

    // Room 89 is enemy-locked; it counts as solved here.
    Room()->ActivateRoomAndSave();
    DoorController* left = DoorTowards({3, 0});
    ASSERT_NE(left, nullptr);
    WalkInto(*left);
    ASSERT_TRUE(FinishRoomChange());
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(-1, 0));
    EXPECT_TRUE(GameData::GetWorldFog().world[24]);
    std::string fog = SettingsStore::GetString("world-fog-data", "");

    WalkInto(*DoorTowards({4, 0}));
    ASSERT_TRUE(FinishRoomChange());
    EXPECT_EQ(SettingsStore::GetString("world-fog-data", ""), fog);
}

// Room 88 into each neighbour and back: coordinates, direction and the fog place of every move.
TEST_F(DoorsTest, FromTheStartRoomIntoEachNeighbourAndBack) {
    const Vector2Int start{3, 0};
    struct Case {
        Vector2Int place;
        int fogPlace;
    };
    for (Case c : {Case{{3, 1}, 25}, Case{{4, 0}, 32}, Case{{2, 0}, 16}}) {
        SCOPED_TRACE(c.fogPlace);
        int number = GameData::GetRoomNumber(c.place);
        EnterRoom(start);
        // Both rooms count as solved (the start room by its tutorial), so their doors stand open.
        WorldData::GetWorld().ActivateRoom(88);
        WorldData::GetWorld().ActivateRoom(number);
        WorldData::GetWorld().Save();
        ASSERT_NE(BuildGameScene(), nullptr);
        bool seenBefore = GameData::GetWorldFog().world[static_cast<size_t>(c.fogPlace)];
        DoorController* out = DoorTowards(c.place);
        ASSERT_NE(out, nullptr);
        WalkInto(*out);
        ASSERT_TRUE(FinishRoomChange());
        EXPECT_EQ(GameData::GetCurrentRoomNumber(), number);
        EXPECT_EQ(SettingsStore::GetInt("room-x", -1), c.place.x);
        EXPECT_EQ(SettingsStore::GetInt("room-y", -1), c.place.y);
        Vector2Int move = c.place - start;
        EXPECT_EQ(SettingsStore::GetInt("room-transition-x", 9), move.x);
        EXPECT_EQ(SettingsStore::GetInt("room-transition-y", 9), move.y);
        EXPECT_FALSE(seenBefore);
        EXPECT_TRUE(GameData::GetWorldFog().world[static_cast<size_t>(c.fogPlace)]);
        EXPECT_NE(SettingsStore::GetString("world-fog-data", ""), "");

        DoorController* back = DoorTowards(start);
        ASSERT_NE(back, nullptr);
        WalkInto(*back);
        ASSERT_TRUE(FinishRoomChange());
        EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
        EXPECT_EQ(GameData::GetRoomTransitionDirection(), -move);
        EXPECT_TRUE(GameData::GetWorldFog().world[24]);
    }
}

// The support room: each hidden floor opens for its own heart chest or floor flag, and a heart chest
// already opened stays opened (its flag, not the room's record, remembers it).
TEST_F(DoorsTest, SupportRoomOpensTheHiddenFloorOfATakenChest) {
    struct Case {
        DataKey key;
        bool first, second;
    };
    for (Case c :
         {Case{DataKey::SupportRoomChestActivated1, true, false}, Case{DataKey::SupportRoomFloorActivated2, false, true}}) {
        Engine::Reset();
        GameData::FullResetGameData();
        GameData::SetData(c.key, 1);
        EnterRoom({9, 7});
        ASSERT_NE(BuildGameScene(), nullptr);
        Engine::Step(1.0f / 60.0f);
        std::set<int> closed;
        for (auto* floor : FindObjectsOfType<HiddenActivatableFloorController>()) closed.insert(floor->Number);
        EXPECT_EQ(closed.count(1) == 0, c.first);
        EXPECT_EQ(closed.count(2) == 0, c.second);
        std::set<LevelObjectType> usable;
        for (auto* chest : FindObjectsOfType<ChestUsableObjectController>()) usable.insert(chest->Type);
        EXPECT_EQ(usable.count(LevelObjectType::ChestHeartSupportDeveloper1), c.key == DataKey::SupportRoomChestActivated1 ? 0u : 1u);
        EXPECT_EQ(usable.count(LevelObjectType::ChestHeartSupportDeveloper2), 1u) << "a floor flag leaves its chest to be opened";
    }
}

TEST_F(DoorsTest, ALockedDoorIsNotPassable) {
    ASSERT_NE(BuildGameScene(), nullptr);
    DoorController* door = Room()->Doors.front().get();
    ASSERT_NE(door, nullptr);
    door->Lock(DoorStatus::LockedSilver);
    Vector2Int before = GameData::GetCurrentRoomCoordinates();
    WalkInto(*door);
    Engine::RunFrames(20);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_FALSE(SceneLoader::Existing() && SceneLoader::Existing()->isLoading());
    EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), before);
}

TEST_F(DoorsTest, TeleportStoresNoDirectionAndOpensTheFogThere) {
    ASSERT_NE(BuildGameScene(), nullptr);
    ASSERT_FALSE(GameData::GetWorldFog().world[4 * 8 + 4]);
    DoorUser::Teleport({4, 4});
    ASSERT_TRUE(FinishRoomChange());
    EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), Vector2Int(4, 4));
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(0, 0));
    EXPECT_TRUE(GameData::GetWorldFog().world[4 * 8 + 4]);
    EXPECT_EQ(SoundController::GetInstance()->playedCount() > 0, true);
}

TEST_F(DoorsTest, PlayerSaverTruncatesHealthAndKeepsTheRestOfTheRecord) {
    PlayerData stored = GameData::GetDefaultPlayer();
    stored.SwordType = 2;
    GameData::SavePlayer(stored);
    GameObject* player = GameObject::Create("Player");
    auto* health = player->AddComponent<DamageableObject>();
    health->Setup(7.6f, 12);
    auto* saver = player->AddComponent<PlayerSaver>();
    saver->Save();
    PlayerData saved = GameData::GetPlayer();
    EXPECT_EQ(saved.Health, 7);
    EXPECT_EQ(saved.MaxHealth, 12);
    EXPECT_EQ(saved.SwordType, 2);
}

// Door looks per status, and the special door stored as open after a key or a bomb.
TEST_F(DoorsTest, DoorLooksFollowTheStatusAndTheSavedUnlockOpensTheSpecialDoor) {
    ASSERT_NE(BuildGameScene(), nullptr);
    DoorController* door = Room()->Doors.front().get();
    ASSERT_NE(door, nullptr);
    Transform* t = door->transform();
    auto active = [&](const char* child) { return t->Find(child)->gameObject()->activeSelf(); };

    struct Case {
        DoorStatus status;
        bool rubble, hint;
    };
    for (Case c : {Case{DoorStatus::BombLocked, true, true}, Case{DoorStatus::LockedSilver, false, true},
                   Case{DoorStatus::LockedGold, false, true}, Case{DoorStatus::Hidden, false, true},
                   Case{DoorStatus::EnemiesLocked, false, false}, Case{DoorStatus::RoomLocked, false, false}}) {
        door->UnlockInstantly();
        EXPECT_TRUE(active("OpenLight"));
        EXPECT_FALSE(active("ClosedLight"));
        door->Lock(c.status);
        EXPECT_TRUE(door->IsLocked());
        EXPECT_EQ(active("Rubble"), c.rubble) << static_cast<int>(c.status);
        EXPECT_EQ(active("Hint"), c.hint) << static_cast<int>(c.status);
        EXPECT_FALSE(active("OpenLight"));
        EXPECT_TRUE(active("ClosedLight"));
    }

    // A bomb-locked special door of the world record: opened and saved.
    WorldData& world = WorldData::GetWorld();
    ASSERT_FALSE(world.specialDoors.empty());
    DoorData special = world.specialDoors.front();
    EnterRoom(special.roomsCoordinates[0]);
    door->DestinationRoomCoordinate = special.roomsCoordinates[1];
    door->Lock(DoorStatus::BombLocked);
    door->UnlockWithAnimationAndSave();
    EXPECT_FALSE(active("Rubble"));
    EXPECT_FALSE(active("Hint"));
    EXPECT_TRUE(active("OpenLight"));
    EXPECT_EQ(door->DoorStatus, DoorStatus::Opened);
    WorldData stored = GameData::LoadOrCreateWorld();
    EXPECT_EQ(stored.specialDoors.front().status, DoorStatus::Opened);
}

// ---------------------------------------------------------------------------------- room controller

class RoomControllerTest : public RoomTest {
protected:
    RoomController* Room() { return FindObjectOfType<RoomController>(); }

    static constexpr int kMeleeEnemy = 2;

    // The room 88 of a fixture level; `enemies` melee enemies stand in the row y = 5.
    LevelBuilderGame* Build(const std::string& doors, bool hide = false, std::vector<int> cells = {}, int enemies = 0,
                            std::vector<DamageableObject*>* made = nullptr) {
        LevelText level;
        level.doors = doors;
        level.hide = hide;
        for (size_t i = 0; i < cells.size(); ++i) level.Cell(static_cast<int>(i) + 1, 3, cells[i]);
        for (int i = 0; i < enemies; ++i) level.Cell(2 + 3 * i, 5, kMeleeEnemy);
        WriteLevel(88, level.Json());
        EXPECT_TRUE(SceneManager::LoadSceneImmediate("GameScene"));
        LevelBuilderGame* builder = FindObjectOfType<LevelBuilderGame>();
        for (int i = 0; i < 10 && builder && !builder->SecondPassDone(); ++i) Engine::Step(1.0f / 60.0f);
        if (made)
            for (EnemyController* enemy : FindObjectsOfType<EnemyController>())
                made->push_back(enemy->GetComponent<DamageableObject>());
        return builder;
    }

    static std::string Doors(int up, int right, int down, int left) {
        return "[{\"direction\":1,\"status\":" + std::to_string(up) + "},{\"direction\":2,\"status\":" + std::to_string(right) +
               "},{\"direction\":4,\"status\":" + std::to_string(down) + "},{\"direction\":8,\"status\":" + std::to_string(left) +
               "}]";
    }

    // The player uses the door; the fade, the reload and both passes of the new room follow.
    bool ChangeRoomThrough(DoorController* door) {
        GameObject* player = GameObject::Find("Player");
        auto* user = player ? player->GetComponentInChildren<DoorUser>() : nullptr;
        if (!door || !user) return false;
        user->UseDoor(*door);
        for (int i = 0; i < 120; ++i) {
            Engine::Step(1.0f / 60.0f);
            auto* builder = FindObjectOfType<LevelBuilderGame>();
            if (!SceneLoader::Existing()->isLoading() && builder && builder->SecondPassDone()) return true;
        }
        return false;
    }

    // The enemy's controller reports the death to the room.
    void Kill(DamageableObject* enemy) { enemy->SetDamage(100); }
};

TEST_F(RoomControllerTest, LastEnemyOpensEnemyLockedDoorsWithTheSoundAndRecordsTheRoom) {
    std::vector<DamageableObject*> enemies;
    ASSERT_NE(Build(Doors(1, 1, 2, 0), false, {}, 2, &enemies), nullptr);
    RoomController* room = Room();
    EXPECT_EQ(room->EnemiesCount(), 2);
    ASSERT_EQ(enemies.size(), 2u);
    Kill(enemies[0]);
    EXPECT_TRUE(room->Doors[0]->IsLocked());
    EXPECT_FALSE(WorldData::GetWorld().IsRoomActivated(88));
    int played = SoundController::GetInstance()->playedCount();
    Kill(enemies[1]);
    EXPECT_FALSE(room->Doors[0]->IsLocked());
    EXPECT_FALSE(room->Doors[1]->IsLocked());
    EXPECT_TRUE(room->Doors[2]->IsLocked());  // room-locked doors wait for the puzzle
    EXPECT_GT(SoundController::GetInstance()->playedCount(), played);
    EXPECT_EQ(SoundController::GetInstance()->lastPlayed(), "sounds/effects/DoorOpen");
    EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(88));

    // Out through the opened right door and back through the next room's left door: the doors stand open.
    LevelText next;
    next.doors = R"([{"direction":8,"status":0}])";
    WriteLevel(89, next.Json());
    ASSERT_TRUE(ChangeRoomThrough(room->Doors[1].get()));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 89);
    ASSERT_TRUE(ChangeRoomThrough(Room()->Doors[0].get()));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    for (auto& door : Room()->Doors) EXPECT_FALSE(door->IsLocked());

    // Another visit: the enemies are back (no hatch, puzzle or prize cleared them).
    Engine::Step(1.0f / 60.0f);
    ASSERT_NE(Build(Doors(1, 1, 2, 0), false, {}, 2), nullptr);
    for (auto& door : Room()->Doors) EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(Room()->EnemiesCount(), 2);
}

TEST_F(RoomControllerTest, EnemiesOfARoomWithoutEnemyLocksLeaveItUnsolved) {
    std::vector<DamageableObject*> enemies;
    ASSERT_NE(Build(Doors(0, 2, 0, 0), false, {}, 1, &enemies), nullptr);
    Kill(enemies[0]);
    EXPECT_TRUE(Room()->Doors[1]->IsLocked());
    EXPECT_FALSE(WorldData::GetWorld().IsRoomActivated(88));
    // A puzzle solves it.
    Room()->ActivateRoomAndSave();
    EXPECT_FALSE(Room()->Doors[1]->IsLocked());
    EXPECT_TRUE(GameData::LoadOrCreateWorld().IsRoomActivated(88));
}

TEST_F(RoomControllerTest, HatchRoomOpensItsHatchWhenSolvedAndLaterVisitsFindItOpenWithoutEnemies) {
    const int chest = static_cast<int>(LevelObjectType::ChestMoney50);
    std::vector<DamageableObject*> enemies;
    ASSERT_NE(Build(Doors(0, 0, 0, 0), true, {chest}, 1, &enemies), nullptr);
    EXPECT_TRUE(Room()->ObjectsLocked);
    ASSERT_NE(FindObjectOfType<ActivatableFloorController>(), nullptr);
    Kill(enemies[0]);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(FindObjectOfType<ActivatableFloorController>(), nullptr);
    EXPECT_TRUE(WorldData::GetWorld().IsRoomActivated(88));

    ASSERT_NE(Build(Doors(0, 0, 0, 0), true, {chest}, 1), nullptr);
    EXPECT_FALSE(Room()->ObjectsLocked);
    EXPECT_EQ(Room()->EnemiesCount(), 0);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(FindObjectOfType<ActivatableFloorController>(), nullptr);
    EXPECT_TRUE(RoomController::FindEnemies().empty());
}

TEST_F(RoomControllerTest, TakenPrizeClearsTheEnemiesOfASolvedRoom) {
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(88);
    world.ActivateCollectable(88);
    ASSERT_NE(Build(Doors(1, 0, 0, 0), false, {}, 2), nullptr);
    EXPECT_EQ(Room()->EnemiesCount(), 0);
    EXPECT_FALSE(Room()->Doors[0]->IsLocked());
}

TEST_F(RoomControllerTest, DarkRoomsAreDarkUntilSolvedAndThePlayerLampIsLit) {
    struct Case {
        Vector2Int place;
        bool activated, taken, dark;
    };
    // 41 and 103 dark until solved; 42 (the generator's room) also after solving until its prize is taken.
    for (Case c : {Case{{4, 4}, false, false, true}, Case{{4, 4}, true, false, false}, Case{{5, 4}, true, false, true},
                   Case{{5, 4}, true, true, false}, Case{{0, 10}, false, false, true}, Case{{3, 0}, false, false, false}}) {
        Engine::Reset();
        WorldData::ClearStaticState();
        GameData::RemoveWorldData();
        int number = GameData::GetRoomNumber(c.place);
        EnterRoom(c.place);
        if (c.activated) WorldData::GetWorld().ActivateRoom(number);
        if (c.taken) WorldData::GetWorld().ActivateCollectable(number);
        WriteLevel(number, LevelText{}.Json());
        ASSERT_TRUE(SceneManager::LoadSceneImmediate("GameScene"));
        LevelBuilderGame* builder = FindObjectOfType<LevelBuilderGame>();
        for (int i = 0; i < 10 && builder && !builder->SecondPassDone(); ++i) Engine::Step(1.0f / 60.0f);
        ASSERT_NE(builder, nullptr);
        GameObject* lamp = GameObject::Find("Player")->transform()->Find("Lamp")->gameObject();
        EXPECT_EQ(lamp->activeSelf(), c.dark) << number;
        EXPECT_EQ(RenderSettings::ambientIntensity < 0.5f, c.dark) << number;
        if (GameObject* light = Room()->MainLightObject.get()) {
            EXPECT_EQ(light->activeSelf(), !c.dark) << number;
        }
    }
}

// A boss room plays the boss music until it is solved; solving switches to the theme, and a later
// visit starts with the theme.
TEST_F(RoomControllerTest, BossRoomMusicUntilSolvedThenTheTheme) {
    auto playing = [] {
        MusicPlayer* music = MusicPlayer::Instance();
        return music && music->audioSource() ? music->audioSource()->clip.path() : std::string();
    };
    EnterRoom({4, 6});  // room 17
    WriteLevel(17, LevelText{}.Json());
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("GameScene"));
    LevelBuilderGame* builder = FindObjectOfType<LevelBuilderGame>();
    for (int i = 0; i < 10 && builder && !builder->SecondPassDone(); ++i) Engine::Step(1.0f / 60.0f);
    ASSERT_NE(MusicPlayer::Instance(), nullptr);
    EXPECT_EQ(playing(), "sounds/music/BossPreTheme");
    Room()->ActivateRoomAndSave();
    EXPECT_EQ(playing(), "sounds/music/BasePreTheme");

    Engine::Reset();
    EnterRoom({4, 6});
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("GameScene"));
    builder = FindObjectOfType<LevelBuilderGame>();
    for (int i = 0; i < 10 && builder && !builder->SecondPassDone(); ++i) Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(playing(), "sounds/music/BasePreTheme");
}

// Without a music player in the scene the room is set up all the same.
TEST_F(RoomControllerTest, RoomWithoutMusicPlayerSkipsTheMusic) {
    GameObject* holder = GameObject::Create("Room");
    auto* room = holder->AddComponent<RoomController>();
    ASSERT_EQ(MusicPlayer::Instance(), nullptr);
    room->SetupRoom(LevelData{});
    room->PlayBossMusic();
    EXPECT_EQ(room->EnemiesCount(), 0);
}
