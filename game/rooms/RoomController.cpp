/*
 * Brings a built room to the state the saved progress calls for, then takes it from locked to
 * solved during play. SetupRoom reads the world record and follows one of three branches: support
 * room, activated room, or room still to be solved. Later EnemyDead or ActivateRoomAndSave opens
 * the floor and doors and records the room through SaveRoom, which sets the mark SetupRoom reads
 * on the next visit. Doors and MainLightObject have to be filled in before SetupRoom, because
 * unlocking and lighting work on them.
 */
#include "game/rooms/RoomController.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/MusicPlayer.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PlayerController.h"
#include "game/items/ActivatableFloorController.h"
#include "game/items/ChestUsableObjectController.h"
#include "game/items/ElectricGeneratorController.h"
#include "game/items/FinalBossComputerController.h"
#include "game/items/FloorButtonController.h"
#include "game/items/HiddenActivatableFloorController.h"
#include "game/items/LogicMachineController.h"
#include "game/items/PuzzleBallController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"

GEARKEEP_REGISTER_COMPONENT(RoomController);

namespace {

void PlayDoorSound() {
    if (SoundController* sound = SoundController::GetInstance()) sound->DoorOpen();
}

}  // namespace

// An enemy without a health component is left out: it would raise the count EnemyDead has to bring
// down to zero.
std::vector<GameObject*> RoomController::FindEnemies() {
    std::vector<GameObject*> enemies;
    for (EnemyController* enemy : FindObjectsOfType<EnemyController>())
        if (enemy->GetComponent<DamageableObject>()) enemies.push_back(enemy->gameObject());
    return enemies;
}

void RoomController::SetupRoom(const LevelData& level) {
    int room = GameData::GetCurrentRoomNumber();
    WorldData& world = WorldData::GetWorld();
    bool activated = world.IsRoomActivated(room);
    bool taken = world.IsCollectableActivated(room);
    // Set before the branches, because ActivateFloor can start the theme music of a boss room and
    // PlayThemeMusic picks the track from this field.
    _roomTheme = level.theme;

    // This room has its own flags for two floors and two chests, so its floors and chests are set
    // up without the room and prize marks read above.
    if (room == SupportRoom) {
        bool chest1 = GameData::GetData(DataKey::SupportRoomChestActivated1) == 1;
        bool chest2 = GameData::GetData(DataKey::SupportRoomChestActivated2) == 1;
        // A used chest implies an open floor: with the chest flag at 1 and the floor flag at 0,
        // open1 is still true and floor number 1 opens.
        bool open1 = chest1 || GameData::GetData(DataKey::SupportRoomFloorActivated1) == 1;
        bool open2 = chest2 || GameData::GetData(DataKey::SupportRoomFloorActivated2) == 1;
        for (HiddenActivatableFloorController* floor : FindObjectsOfType<HiddenActivatableFloorController>()) {
            if (open1) floor->Activate(1);
            if (open2) floor->Activate(2);
        }
        for (ChestUsableObjectController* chest : FindObjectsOfType<ChestUsableObjectController>())
            if ((chest1 && chest->Type == LevelObjectType::ChestHeartSupportDeveloper1) ||
                (chest2 && chest->Type == LevelObjectType::ChestHeartSupportDeveloper2))
                chest->SetAlreadyActivated();
    } else if (activated) {
        bool floorOpened = ActivateFloor();
        bool puzzleSolved = SolvePuzzles();
        UnlockDoors();
        // Enemies are removed only if the room had a floor to open, a puzzle to show solved, or a
        // prize already taken. A room that was solved just by clearing its enemies has none of
        // these, so its enemies are there again on a later visit, behind unlocked doors.
        if (floorOpened || puzzleSolved || taken)
            for (EnemyController* enemy : FindObjectsOfType<EnemyController>()) Destroy(enemy->gameObject());
        if (room == WorldRooms::kFinalRoom)
            if (auto* computer = FindObjectOfType<FinalBossComputerController>()) computer->TurnOff();
        if (room == WorldRooms::GeneratorRoom) {
            // Armed by its button, the generator glows in the dark; switched on, it runs and lights the room.
            ActivateElecticGenerator(taken);
            if (!taken) EnableLightning(false);
        }
        if (taken) ActivateCollectable();
    } else {
        // Only a room still to be solved takes the lock from its level; the other branches leave
        // the field alone, and it starts as false.
        ObjectsLocked = level.hideActiveObjects;
        if (IsDarkRoom(room)) EnableLightning(false);
        if (WorldRooms::IsUnpoweredRoom(room)) {
            // Nothing can be used before the generator is armed.
            if (auto* detector = FindObjectOfType<UsableObjectsDetector>()) detector->SetEnabled(false);
            for (UsableObjectController* usable : FindObjectsOfType<UsableObjectController>()) usable->SetVisualStateDeactivated();
        }
        if (taken) ActivateCollectable();
    }

    _enemiesCount = static_cast<int>(FindEnemies().size());

    // Boss music needs both a boss room and no activation mark, so a beaten boss room gets its
    // theme on return.
    if (activated || !IsCurrentRoomIsBossRoom())
        PlayThemeMusic();
    else
        PlayBossMusic();
}

// Relies on _enemiesCount from SetupRoom and on one call per counted enemy. With three enemies,
// the calls leave 2, 1 and 0, and only the last gets past the check to open anything.
void RoomController::EnemyDead() {
    --_enemiesCount;
    Debug::LogDebug("Enemies left: " + std::to_string(_enemiesCount));
    if (_enemiesCount > 0) return;
    Debug::LogDebug("activate room");
    bool objectsLocked = ObjectsLocked;
    if (objectsLocked) ActivateFloor();
    bool unlocked = false;
    for (auto& ref : Doors) {
        DoorController* door = ref.get();
        // Doors that are RoomLocked stay shut here; they wait for ActivateRoomAndSave.
        if (door && door->DoorStatus == DoorStatus::EnemiesLocked) {
            door->UnlockWithAnimation();
            unlocked = true;
        }
    }
    // A room where nothing was locked is neither saved nor given the door sound, so clearing it
    // leaves no activation mark.
    if (objectsLocked || unlocked) {
        SaveRoom();
        PlayDoorSound();
    }
}

// Does not look at the enemy count, and through UnlockDoors it also opens the doors that EnemyDead
// leaves shut. A room without an activatable floor still gets its doors, sound and record.
void RoomController::ActivateRoomAndSave() {
    ActivateFloor();
    UnlockDoors();
    PlayDoorSound();
    SaveRoom();
}

void RoomController::ActivateCollectable() {
    for (ChestUsableObjectController* chest : FindObjectsOfType<ChestUsableObjectController>()) chest->SetAlreadyActivated();
}

void RoomController::ActivateElecticGenerator(bool full) {
    auto* generator = FindObjectOfType<ElectricGeneratorController>();
    if (!generator) return;
    if (full)
        generator->TurnOnVisual();
    else
        generator->Highlighting();
}

// ActivateRoom marks the room in the world data and Save follows it, so the stored record includes
// the new mark.
void RoomController::SaveRoom() {
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(GameData::GetCurrentRoomNumber());
    world.Save();
}

void RoomController::UnlockDoors() {
    for (auto& ref : Doors) {
        DoorController* door = ref.get();
        if (!door) continue;
        if (door->DoorStatus == DoorStatus::EnemiesLocked || door->DoorStatus == DoorStatus::RoomLocked)
            door->UnlockWithAnimation();
    }
}

// The music changes before the floor is looked for, so a boss room switches to its theme even when
// the result is false.
bool RoomController::ActivateFloor() {
    if (IsCurrentRoomIsBossRoom()) PlayThemeMusic();
    auto* floor = FindObjectOfType<ActivatableFloorController>();
    if (!floor) return false;
    floor->Activate(0);
    return true;
}

// The ball puzzle counts only if both ball and button exist; otherwise the logic machine is tried.
// The result feeds the decision in SetupRoom to remove the enemies.
bool RoomController::SolvePuzzles() {
    auto* ball = FindObjectOfType<PuzzleBallController>();
    auto* button = FindObjectOfType<FloorButtonController>();
    if (ball && button) {
        Transform* tr = ball->transform();
        Vector3 place = button->transform()->position();
        // Only x and z come from the button; the ball keeps its own height. A ball at height 0.5
        // and a button at (3, 0, 5) give (3, 0.5, 5).
        tr->SetPosition({place.x, tr->position().y, place.z});
        button->ActivateOnlyVisual();
        // The controller component is passed here, not its game object as with the enemies in
        // SetupRoom.
        Destroy(ball);
        return true;
    }
    if (auto* machine = FindObjectOfType<LogicMachineController>()) {
        machine->FullyActivate(false);
        return true;
    }
    return false;
}

// Ambient light drops to 0.1 rather than zero, while reflections, the background and the theme
// light go out completely. The player's lamp gets the opposite value, so exactly one of lamp and
// room lighting is asked for. A missing camera, light or player is skipped.
void RoomController::EnableLightning(bool enable) {
    RenderSettings::ambientIntensity = enable ? 1.0f : 0.1f;
    RenderSettings::reflectionBounces = enable ? 1 : 0;
    RenderSettings::reflectionIntensity = enable ? 1.0f : 0.0f;
    if (auto* camera = _mainCamera.get())
        camera->backgroundColor = enable ? Color(0.1803922f, 0.1803922f, 0.1803922f, 1) : Color(0, 0, 0, 1);
    if (auto* light = MainLightObject.get()) light->SetActive(enable);
    // The player carries a lamp for the dark.
    if (GameObject* player = GameObject::Find("Player"))
        if (auto* controller = player->GetComponent<PlayerController>()) controller->EnableLightning(!enable);
}

void RoomController::PlayThemeMusic() {
    MusicPlayer* music = MusicPlayer::Instance();
    if (!music) return;
    switch (_roomTheme) {
        case LevelTheme::None:
            music->PlayBase();
            break;
        case LevelTheme::Hall:
            music->PlayHall();
            break;
        case LevelTheme::Garden:
            music->PlayGarden();
            break;
        case LevelTheme::FinalBossDungeon:
            music->PlayFinalBossDungeon();
            break;
        // A theme without a case of its own gets the storehouse track, so a newly added theme
        // plays that until it is given one.
        default:
            music->PlayStorehouse();
            break;
    }
}

void RoomController::PlayBossMusic() {
    if (MusicPlayer* music = MusicPlayer::Instance()) music->PlayBoss();
}

bool RoomController::IsCurrentRoomIsBossRoom() { return WorldRooms::IsBossRoom(GameData::GetCurrentRoomNumber()); }

bool RoomController::IsDarkRoom(int roomNumber) { return WorldRooms::IsDarkRoom(roomNumber); }
