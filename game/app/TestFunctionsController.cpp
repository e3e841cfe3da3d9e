#include "game/app/TestFunctionsController.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/AppFlow.h"
#include "game/app/SoundController.h"
#include "game/combat/DamageableObject.h"
#include "game/persistence/GameData.h"
#include "game/rooms/PlayerSaver.h"

void TestFunctionsController::Update() {
    for (auto& object : _objectsToHide)
        if (GameObject* go = object.get(); go && go->activeSelf()) go->SetActive(false);
    if (kEnabledInBuild && Input::GetKeyDown("r")) JumpToRandomRoom();
}

void TestFunctionsController::JumpToRandomRoom() {
    GameData::SetData(DataKey::Coins, Random::Range(20, 350));

    GameObject* player = GameObject::FindWithTag("Player");
    DamageableObject* health = player ? player->GetComponent<DamageableObject>() : nullptr;
    if (health) health->Heal(999);
    if (SoundController* sounds = SoundController::Instance.get()) sounds->Teleportation();

    // Every place of the grid, marker places included: the jump is for finding broken corners.
    const Vector2Int place{Random::Range(0, GameData::WorldWidth), Random::Range(0, GameData::WorldHeight)};
    GameData::SetNewRoom(place, true);

    // The player's health goes into the record, as leaving a room through a door does.
    if (health) PlayerSaver::SaveLiveHealth(health);
    AppFlow::LoadScene("GameScene-PC", 0.2f, false);
}

GEARKEEP_REGISTER_COMPONENT(TestFunctionsController);
