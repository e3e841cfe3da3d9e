// Health of anything that can be hurt: the player, enemies, bosses, breakable props, range targets.
// It takes whole-number damage, heals, drives a bar, plays hit and destroy sounds and runs the death
// sequence once: drop, spawn, sound, then the delegate's OnDeath (or removal of the object).
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"
#include "game/combat/IDamageableObjectDelegate.h"

class StatusBar;

class DamageableObject : public Component {
public:
    static constexpr const char* kTypeName = "DamageableObject";

    // Told of the death; when empty the object is destroyed at death.
    DamageableDelegateRef Delegate;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    // Sets both values and creates the bar. The owner calls it before Start to carry stored health.
    void Setup(float health, int maxHealth);
    void SetStatusBar(StatusBar* bar);
    virtual void SetDamage(int damage);
    // Capped at the maximum; works on a dead object too (resurrection). 999 means a full heal.
    void Heal(int amount);
    // Leaves the health and the bar alone: the caller heals afterwards.
    void IncreaseMaxHealth(int by) { _maxHealth += by; }
    float GetHealth() const { return _health; }
    int GetMaxHealth() const { return _maxHealth; }
    void Death();

    bool IsDead() const { return _health <= 0; }
    StatusBar* statusBar() const { return _statusBar.get(); }

protected:
    void RefreshBar();

    int _maxHealth = 1;
    TemplateRef _healthBarPrefab;
    float _healthBarAdditionalHeight = 0;  // world units above the object's origin
    AssetRef<AudioClip> _hitSound;
    float _hitSoundVolume = 1;
    AssetRef<AudioClip> _destroySound;
    float _destroySoundVolume = 1;

    float _health = 1;
    bool _isAlreadySetup = false;
    Ref<StatusBar> _statusBar;

private:
    bool _barCreated = false;
};
