/*
 * Works in two stages, Activate and then TurnOnAndSave, and each changes the world data and saves
 * it before setting its animator flag. Highlighting and TurnOnVisual touch only the scene, so a
 * stored state can be shown again through them without repeating the message or the saves.
 */
#include "game/items/ElectricGeneratorController.h"

#include "engine/animation/Animation.h"
#include "engine/localization/Localization.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/items/UsableObjectController.h"
#include "game/items/UsableObjectsDetector.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/RoomController.h"
#include "game/ui/UIMessageSystem.h"

GEARKEEP_REGISTER_COMPONENT(ElectricGeneratorController);

// The number is ignored, so whatever arms the generator need not match it.
void ElectricGeneratorController::Activate(int /*logicNumber*/) {
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(WorldRooms::GeneratorRoom);
    world.Save();
    if (auto* detector = FindObjectOfType<UsableObjectsDetector>()) detector->SetEnabled(true);
    Highlighting();
    // Reaches all usable objects the search returns, not just the generator's terminal.
    for (UsableObjectController* usable : FindObjectsOfType<UsableObjectController>()) usable->SetVisualStateActivated();
}

void ElectricGeneratorController::Highlighting() { SetFlag(HighlightingFlag); }

void ElectricGeneratorController::TurnOnAndSave() {
    const std::string& text = Localization::Get("ElectricGeneratorSuccess");
    if (auto* messages = FindObjectOfType<UIMessageSystem>())
        messages->ShowSmallMessage(text);
    else
        Debug::Log("Message: " + text);
    if (auto* room = FindObjectOfType<RoomController>()) room->EnableLightning(true);
    GameData::OpenWorldFogCell({WorldRooms::GeneratorFogX, WorldRooms::GeneratorFogY});
    WorldData& world = WorldData::GetWorld();
    // Being armed and running are recorded separately: Activate marked the generator's room as a
    // room, while running is marked as a collectable under the same room number.
    world.ActivateRoom(WorldRooms::HomeRoom);
    world.ActivateCollectable(WorldRooms::GeneratorRoom);
    world.Save();
    TurnOnVisual();
}

void ElectricGeneratorController::TurnOnVisual() {
    SetFlag(ActivatedFlag);
    // A null reference is tolerated, so a generator with no terminal assigned still gets its flag.
    if (GameObject* terminal = _terminalToActivate.get()) Destroy(terminal);
}

void ElectricGeneratorController::SetFlag(const char* flag) {
    if (auto* animator = GetComponent<Animator>())
        animator->SetBool(flag, true);
    else
        Debug::LogWarning("ElectricGeneratorController: " + gameObject()->name + " has no Animator");
}
