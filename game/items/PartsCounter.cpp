/*
 * Writes the stored coin count into the label when enabled, then rewrites it on each change event
 * until disabling removes the listener.
 */
#include "game/items/PartsCounter.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"

GEARKEEP_REGISTER_COMPONENT(PartsCounter);

void PartsCounter::OnEnable() {
    PartsChanged(GameData::GetData(DataKey::Coins));
    // The listener keeps a Ref instead of a bare pointer, so a call that finds the counter gone
    // does nothing.
    Ref<PartsCounter> self(this);
    _listener = GameData::OnPartsAmountChanged.AddListener([self](int value) {
        if (PartsCounter* counter = self.get()) counter->PartsChanged(value);
    });
}

void PartsCounter::OnDisable() {
    if (_listener != 0) GameData::OnPartsAmountChanged.RemoveListener(_listener);
    _listener = 0;
}

void PartsCounter::PartsChanged(int value) {
    if (Text* label = GetComponent<Text>()) label->text = std::to_string(value);
}
