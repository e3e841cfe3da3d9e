/*
 * Makes one random draw against a drop table, then creates the chosen row's copies and throws each
 * with its own random impulse.
 */
#include "game/items/DropAbility.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

void DropAbility::Drop() {
    if (_items.empty()) return;
    float r = Random::value();
    float sum = 0;
    for (const DropInfo& item : _items) {
        // The first row whose running total reaches the draw wins. With chances 0.3 and 0.5, a
        // draw of 0.6 passes over 0.3 and stops at 0.8, so the second row drops; a draw of 0.9
        // drops nothing.
        sum += item.Chance;
        if (sum >= r) {
            DropItem(item);
            return;
        }
    }
}

void DropAbility::DropItem(const DropInfo& item) {
    if (item.Prefab.empty()) {
        Debug::LogError("DropAbility on " + gameObject()->name + ": a drop row without a template");
        return;
    }
    Vector3 origin = transform()->position() + Vector3(0, 0.5f, 0);
    // A negative power would make the square root NaN and throw the drop nowhere.
    float power = std::max(item.ForcePower, 0.0f);
    for (int i = 0; i < item.Count; ++i) {
        GameObject* drop = Instantiate(item.Prefab, origin, Rotation::Identity());
        if (!drop) return;  // the template failed to load; its loader said why
        float r1 = Random::value();
        float r2 = Random::value();
        float r3 = Random::value();
        // With ForcePower 4 the push is up to 4 either way on x and z and 0 to 5 upward.
        if (Rigidbody* rb = drop->GetComponent<Rigidbody>())
            rb->AddForce({2 * power * (r1 - 0.5f), r2 * std::sqrt(power) * 2.5f, 2 * power * (r3 - 0.5f)}, ForceMode::Impulse);
    }
}

GEARKEEP_REGISTER_COMPONENT(DropAbility);
