// Between the physics components and the physics world (engine/physics only; no Bullet types here).
#pragma once

class Collider;

namespace physics_detail {
void RegisterCollider(Collider& collider);
void UnregisterCollider(Collider& collider);
// A component value changed: the next step or query looks at the components again.
void ComponentChanged();
}  // namespace physics_detail
