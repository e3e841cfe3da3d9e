// The pilot's one physics query, apart from the render headers its other file needs (both define a
// Bounds).
#include "engine/physics/Physics.h"
#include "game/app/ScriptPilot.h"

namespace pilot {

std::optional<float> SolidTopAt(Vector2 xz) {
    static const int kMask = LayerMask::GetMask({"Floor", "Wall", "Obstacle", "Usable"});
    constexpr float kFrom = 4.0f;
    auto hit = Physics::Raycast({xz.x, kFrom, xz.y}, Vec3::down, kFrom + 2.0f, kMask, QueryTriggerInteraction::Ignore);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

}  // namespace pilot
