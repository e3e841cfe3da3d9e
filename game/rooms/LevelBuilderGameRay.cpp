// The level builder's one physics query, apart from its render code (see RaycastDown).
#include "engine/physics/Physics.h"
#include "game/rooms/LevelBuilderGame.h"

std::optional<Vector3> LevelBuilderGame::RaycastDown(const Vector3& from, float length, int mask) {
    auto hit = Physics::Raycast(from, Vec3::down, length, mask, QueryTriggerInteraction::Ignore);
    if (!hit) return std::nullopt;
    return hit->point;
}
