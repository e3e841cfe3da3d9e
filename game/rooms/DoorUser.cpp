#include "game/rooms/DoorUser.h"

#include "engine/app/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/persistence/GameData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/PlayerSaver.h"

GEARKEEP_REGISTER_COMPONENT(DoorUser);

namespace {

// A room change already under way (a door or the map) owns the stored room until the new scene is up.
bool LoadRunning() {
    SceneLoader* loader = SceneLoader::Existing();
    return (loader && loader->isLoading()) || SceneManager::IsLoadPending();
}

void FadeTo(const std::string& scene) {
    SceneLoader* loader = SceneLoader::Instance();
    loader->SetFadeLength(DoorUser::FadeLength);
    loader->SetLoadingCaption(false);
    loader->Load(scene);
}

}  // namespace

void DoorUser::OnTriggerEnter(Collider& other) {
    if (_used || !other.CompareTag("Door")) return;
    DoorController* door = other.GetComponentInParent<DoorController>();
    if (!door || door->IsLocked()) return;
    UseDoor(*door);
}

void DoorUser::UseDoor(DoorController& door) {
    if (_used || LoadRunning()) return;
    _used = true;
    // The new room and the player's health are one change of the store.
    GameData::SaveTogether([&] {
        GameData::SetNewRoom(door.DestinationRoomCoordinate, false);
        PlayerSaver::SaveLiveHealth(this);
    });
    if (SoundController* sound = SoundController::GetInstance()) sound->RoomExit();
    FadeTo(SceneManager::GetActiveScene()->name());
}

void DoorUser::Teleport(Vector2Int place) {
    if (LoadRunning()) return;
    if (SoundController* sound = SoundController::GetInstance()) sound->Teleportation();
    GameData::SaveTogether([&] {
        GameData::SetNewRoom(place, true);
        PlayerSaver::SaveLiveHealth();
    });
    FadeTo(GameScene);
}
