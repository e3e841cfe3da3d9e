/*
 * Puts up targets by instantiating a template beside the spawner. One kind waits for Activate and
 * answers only to its own number, the other repeats on a timer begun in Start. Both go through
 * Spawn, which returns null when no template is set.
 */
#include "game/items/ShootingRangeSpawnerActivatableObjectController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

GEARKEEP_REGISTER_COMPONENT(ShootingRangeSpawnerActivatableObjectController);
GEARKEEP_REGISTER_COMPONENT(ShootingRangeSpawnerNonStop);

namespace {
GameObject* Spawn(const TemplateRef& prefab, const Transform& at, const Vector3& offset, const GameObject& spawner) {
    if (prefab.empty()) {
        Debug::LogWarning("Shooting range: the spawner " + spawner.name + " has no target template");
        return nullptr;
    }
    // The offset is not turned by the spawner's rotation: a spawner at (4, 0, 2) with offset (-4,
    // 0, 0) puts its target at (0, 0, 2).
    return Instantiate(prefab, at.position() + offset, at.rotation());
}
}  // namespace

void ShootingRangeSpawnerActivatableObjectController::Activate(int logicNumber) {
    if (logicNumber == _number) SpawnTarget();
}

GameObject* ShootingRangeSpawnerActivatableObjectController::SpawnTarget() {
    return Spawn(_targetPrefab, *transform(), SpawnOffset, *gameObject());
}

void ShootingRangeSpawnerNonStop::Start() {
    // Targets appear 1, 4 and 7 seconds after the start, and so on.
    InvokeRepeating("SpawnTarget", FirstDelay, Period, [this] { SpawnTarget(); });
}

GameObject* ShootingRangeSpawnerNonStop::SpawnTarget() { return Spawn(_targetPrefab, *transform(), SpawnOffset, *gameObject()); }
