// On the player: a pickup walked into goes into the inventory, with the collect sound.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class ItemsCollector : public Component {
public:
    static constexpr const char* kTypeName = "ItemsCollector";
    ItemsCollector() { _receivesUpdates = false; }

    void VisitFields(FieldVisitor& v) override { v.Field("_collectSound", _collectSound); }
    void OnTriggerEnter(Collider& other) override;

private:
    AssetRef<AudioClip> _collectSound;
};
