// The health bar of a room's boss at the top of the screen, shown while the boss room is being fought:
// from the moment the boss is there until it dies (or the room is left). The boss is the enemy of the
// boss room with the most health.
#pragma once

#include "engine/core/Core.h"
#include "game/combat/DamageableObject.h"
#include "game/combat/StatusBar.h"

class BossHealthBar : public Component {
public:
    static constexpr const char* kTypeName = "BossHealthBar";

    void VisitFields(FieldVisitor& v) override {
        v.Field("_panel", _panel);  // shown while a boss fights
        v.Field("_bar", _bar);      // filled by the boss's health
    }

    void Start() override;
    void LateUpdate() override;

    DamageableObject* Boss() const { return _boss.get(); }

private:
    void FindBoss();

    Ref<GameObject> _panel;
    Ref<StatusBar> _bar;
    Ref<DamageableObject> _boss;
    bool _bossRoom = false;
    float _lookedAt = -1;
};
