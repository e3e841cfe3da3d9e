/*
 * Keeps an object's health and turns damage into either a hit response or a death. Setup sets the
 * values and makes the bar, called early by an owner or else from Start with full health.
 * SetDamage and Heal then change the health and pass it to the bar. When damage uses it up, Death
 * runs the drop, spawn and sound and leaves the object to its delegate, or destroys it if there is
 * none.
 */
#include "game/combat/DamageableObject.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/app/SoundController.h"
#include "game/combat/HitFlash.h"
#include "game/combat/IDropAbility.h"
#include "game/combat/SpawnOnDestroy.h"
#include "game/combat/StatusBar.h"

void DamageableObject::VisitFields(FieldVisitor& v) {
    v.Field("_maxHealth", _maxHealth);
    v.Field("_healthBarPrefab", _healthBarPrefab);
    v.Field("_healthBarAdditionalHeight", _healthBarAdditionalHeight);
    v.Field("_hitSound", _hitSound);
    v.Field("_hitSoundVolume", _hitSoundVolume);
    v.Field("_destroySound", _destroySound);
    v.Field("_destroySoundVolume", _destroySoundVolume);
}

void DamageableObject::Start() {
    // An owner that has already called Setup with, say, 3 of 5 health keeps it; running Setup
    // again here would make it 5 of 5.
    if (!_isAlreadySetup) Setup(static_cast<float>(_maxHealth), _maxHealth);
}

void DamageableObject::Setup(float health, int maxHealth) {
    _health = health;
    _maxHealth = maxHealth;
    // A second Setup (an owner resetting the health) shows the new values on the bar it made before
    // instead of stacking another bar above the object.
    if (_barCreated) {
        if (StatusBar* bar = _statusBar.get()) bar->SetInitialValue(_health, static_cast<float>(_maxHealth));
    } else if (!_healthBarPrefab.empty()) {
        // Set before the bar is made, so a template that yields no object or no StatusBar is not
        // tried again by a later Setup.
        _barCreated = true;
        if (GameObject* bar = Instantiate(_healthBarPrefab, transform())) {
            // Moved in world space, so the height is straight up however the object is turned.
            bar->transform()->Translate({0, _healthBarAdditionalHeight, 0}, Space::World);
            if (StatusBar* status = bar->GetComponentInChildren<StatusBar>(true)) {
                _statusBar.Reset(status);
                status->SetInitialValue(_health, static_cast<float>(_maxHealth));
            }
        }
    }
    _isAlreadySetup = true;
}

void DamageableObject::SetStatusBar(StatusBar* bar) {
    _statusBar.Reset(bar);
    if (bar) bar->SetInitialValue(_health, static_cast<float>(_maxHealth));
}

void DamageableObject::RefreshBar() {
    if (StatusBar* bar = _statusBar.get()) bar->SetValue(_health, static_cast<float>(_maxHealth));
}

void DamageableObject::SetDamage(int damage) {
    // A dead object takes no more damage and cannot die twice.
    if (!(_health > 0)) return;
    // Health may go below zero: 1 minus 3 leaves -2, which IsDead still counts as dead, and a
    // later Heal(5) brings it to 3.
    _health -= static_cast<float>(damage);
    if (_health <= 0) {
        Death();
        return;
    }
    if (!_hitSound.empty())
        if (SoundController* sound = SoundController::Instance.get()) sound->PlayClip(_hitSound, _hitSoundVolume);
    if (HitFlash* flash = GetComponent<HitFlash>()) flash->Flash();
    RefreshBar();
}

void DamageableObject::Heal(int amount) {
    _health += static_cast<float>(amount);
    if (_health > static_cast<float>(_maxHealth)) _health = static_cast<float>(_maxHealth);
    RefreshBar();
}

void DamageableObject::Death() {
    if (IDropAbility* drop = GetComponent<IDropAbility>()) drop->Drop();
    if (SpawnOnDestroy* spawn = GetComponent<SpawnOnDestroy>(); spawn && !spawn->prefab().empty())
        Instantiate(spawn->prefab(), transform()->position(), Rotation::Identity());
    if (SoundController* sound = SoundController::Instance.get()) {
        // An object without a destroy sound dies with its hit sound, which SetDamage skips on the
        // final hit.
        if (!_destroySound.empty())
            sound->PlayClip(_destroySound, _destroySoundVolume);
        else if (!_hitSound.empty())
            sound->PlayClip(_hitSound, _hitSoundVolume);
    }
    // With a delegate the object is not destroyed here: the bar shows the final value and the
    // owner decides what follows.
    IDamageableObjectDelegate* owner = Delegate.get();
    if (!owner) {
        Destroy(gameObject());
        return;
    }
    RefreshBar();
    owner->OnDeath();
}

GEARKEEP_REGISTER_COMPONENT(DamageableObject);
