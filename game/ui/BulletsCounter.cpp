/*
 * Switches each bullet icon by its index, so zero or less hides them all.
 */
#include "game/ui/BulletsCounter.h"

#include "engine/scene/ComponentRegistry.h"

GEARKEEP_REGISTER_COMPONENT(BulletsCounter);

void BulletsCounter::SetValue(int value) {
    for (int i = 0; i < static_cast<int>(_bullets.size()); ++i)
        if (GameObject* icon = _bullets[i].get()) icon->SetActive(i < value);
}
