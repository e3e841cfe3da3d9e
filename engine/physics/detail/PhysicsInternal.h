// Between the physics components and the physics world (engine/physics only; no Bullet types here).
#pragma once

#include <array>
#include <cstdint>

class Collider;

namespace physics_detail {
void RegisterCollider(Collider& collider);
void UnregisterCollider(Collider& collider);
// A component value changed: the next step or query looks at the components again.
void ComponentChanged();
// Per layer, the layers it never collides with (bit b of [a]: a and b ignore each other), from the layer
// file of the current data root.
std::array<uint32_t, 32> IgnoredCollisions();
}  // namespace physics_detail
