/*
 * Switches a door between its locked and opened looks and keeps DoorStatus, the lights, the hint
 * object, the rubble and the animation in step. Lock and the private Unlock both set the status
 * before UpdateLight reads it; the public unlock methods differ by the animation state they pass
 * on and by whether the opening is saved. DoorUser asks the same status through IsLocked, so a
 * door lets the player through as soon as Unlock has set it, even while its animation still runs.
 */
#include "game/rooms/DoorController.h"

#include "engine/animation/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"

GEARKEEP_REGISTER_COMPONENT(DoorController);

// Meant for a real lock: with Opened the switch would change nothing, yet the "Lock" state would
// still be played.
void DoorController::Lock(::DoorStatus doorStatus) {
    DoorStatus = doorStatus;
    // Walking up to a locked door offers Use; the hint's usable type decides what using it does.
    auto showHint = [this](LevelObjectType usableType) {
        GameObject* hint = _hintUsableObject.get();
        if (!hint) return;
        hint->SetActive(true);
        if (auto* usable = hint->GetComponent<UsableObjectController>())
            usable->Type = usableType;
        else
            Debug::LogError("DoorController: the hint object of " + gameObject()->name + " has no UsableObjectController");
    };
    // An empty mesh reference leaves the mesh of the template on the door.
    auto setMesh = [this](const AssetRef<Mesh>& mesh) {
        auto* renderer = _meshFilter.get();
        if (renderer && !mesh.empty()) renderer->mesh = mesh;
    };
    switch (doorStatus) {
        case ::DoorStatus::LockedSilver:
            showHint(LevelObjectType::LockedSilverDoor);
            setMesh(_lockedSilverMesh);
            break;
        case ::DoorStatus::BombLocked:
            if (auto* rubble = _bombLockedObject.get()) rubble->SetActive(true);
            showHint(LevelObjectType::LockedBombDoor);
            break;
        case ::DoorStatus::LockedGold:
            showHint(LevelObjectType::LockedGoldDoor);
            setMesh(_lockedGoldMesh);
            break;
        case ::DoorStatus::Hidden:
            showHint(LevelObjectType::HiddenDoor);
            break;
        default:
            break;
    }
    PlayState("Lock");
    UpdateLight();
}

void DoorController::UpdateLight() {
    bool open = DoorStatus == ::DoorStatus::Opened;
    if (auto* light = _openLight.get()) light->SetActive(open);
    if (auto* light = _closedLight.get()) light->SetActive(!open);
}

void DoorController::UnlockWithAnimation() { Unlock("Openning"); }

void DoorController::UnlockInstantly() { Unlock("Open"); }

// The record is found by the pair of places, current room and destination, so
// DestinationRoomCoordinate must be set by now; the level builder does that in SetupDoor.
void DoorController::UnlockWithAnimationAndSave() {
    UnlockWithAnimation();
    WorldData& world = WorldData::GetWorld();
    world.UnlockDoor(GameData::GetCurrentRoomCoordinates(), DestinationRoomCoordinate);
    world.Save();
}

void DoorController::Unlock(const char* animationState) {
    if (auto* rubble = _bombLockedObject.get(); rubble && rubble->activeSelf()) rubble->SetActive(false);
    if (auto* hint = _hintUsableObject.get(); hint && hint->activeSelf()) hint->SetActive(false);
    DoorStatus = ::DoorStatus::Opened;
    PlayState(animationState);
    UpdateLight();
}

void DoorController::PlayState(const char* state) {
    // The animator sits on the door object or one of its parents (the door template's root).
    Animator* animator = GetComponent<Animator>();
    if (!animator) animator = GetComponentInParent<Animator>();
    // A door whose animator lacks the state keeps its pose, while its status and lights still
    // change.
    if (animator && animator->HasState(0, state)) animator->Play(state, 0, 0);
}
