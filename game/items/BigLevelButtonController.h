// The button on a post that the player shoots. Only projectiles press it (not bombs, not the player
// walking into it), and it ignores further hits for a moment so one burst sends its number once.
#pragma once

#include "game/items/LevelButtonController.h"

class Collider;

class BigLevelButtonController : public LevelButtonController {
public:
    static constexpr const char* kTypeName = "BigLevelButtonController";

    static constexpr float _cooldown = 0.1f;  // seconds before another hit counts
    static constexpr const char* PressState = "Press";  // the face pushed in and back

    void VisitFields(FieldVisitor& v) override {
        LevelButtonController::VisitFields(v);
        v.Field("_enabled", _enabled);
    }

    void OnTriggerEnter(Collider& other) override;
    void EnableBack() { _enabled = true; }

    bool IsEnabled() const { return _enabled; }

private:
    bool _enabled = true;
};
