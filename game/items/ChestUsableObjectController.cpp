/*
 * Opens a chest in one of two ways. ActivateChest runs the full show and saves the result;
 * SetAlreadyActivated only brings the chest to its opened state and saves nothing, as the world
 * already holds the record. Both remove the triggers and then this component.
 */
#include "game/items/ChestUsableObjectController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/SoundController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"

GEARKEEP_REGISTER_COMPONENT(ChestUsableObjectController);

void ChestUsableObjectController::VisitFields(FieldVisitor& v) {
    UsableObjectController::VisitFields(v);
    v.Field("_particle", _particle);
    v.Field("_top", _top);
}

void ChestUsableObjectController::ActivateChest() {
    if (_particle) _particle->SetActive(true);
    if (_top) {
        // The lid gets its body only now, so physics does not move it while the chest is closed.
        auto* body = _top->AddComponent<Rigidbody>();
        // Drawn in this order so a seeded game throws the lid the same way every time.
        float x = Random::Range(-3.0f, 3.0f);
        // The upward part is at least 3, so the lid leaves the chest whatever the sideways draw.
        float y = Random::Range(3.0f, 6.0f);
        float z = Random::Range(-3.0f, 3.0f);
        body->AddForce({x, y, z}, ForceMode::Impulse);
        body->AddTorque({5, 0, 0}, ForceMode::Impulse);
        _top->AddComponent<BoxCollider>();
    } else {
        Debug::LogWarning("ChestUsableObjectController: the chest has no lid to throw");
    }
    DestroyTriggers();
    if (SoundController* sounds = SoundController::GetInstance()) sounds->OpenChest();
    SaveChestActivated();
    Destroy(this);
}

void ChestUsableObjectController::SaveChestActivated() {
    WorldData& world = WorldData::GetWorld();
    // The record goes under the current room's number, so this has to run while the player is
    // still in the chest's room.
    world.ActivateCollectable(GameData::GetCurrentRoomNumber());
    world.Save();
}

void ChestUsableObjectController::SetAlreadyActivated() {
    if (_top) Destroy(_top.get());
    DestroyTriggers();
    Destroy(this);
}

void ChestUsableObjectController::DestroyTriggers() {
    // The solid colliders stay: the opened chest still stands in the way.
    for (Collider* collider : GetComponents<Collider>())
        if (collider->isTrigger()) Destroy(collider);
}
