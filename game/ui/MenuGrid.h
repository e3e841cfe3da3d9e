// The grid of a menu's cells, for the menus that fill one (the map, the inventory).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// The first object named "Grid" below `menu`, searched depth first, the last child looked into first; it
// may sit in the menu's window rather than right under the menu. nullptr when there is none.
inline Transform* FindMenuGrid(const Transform* menu) {
    std::vector<const Transform*> open{menu};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        for (Transform* child : t->children()) {
            if (child->gameObject()->name == "Grid") return child;
            open.push_back(child);
        }
    }
    return nullptr;
}
