// Who hears of a death: the owner of a health component (the player, an enemy, a range target).
#pragma once

#include "engine/core/Component.h"

#include <type_traits>

class IDamageableObjectDelegate {
public:
    virtual ~IDamageableObjectDelegate() = default;
    // Health reached 0 or less; the delegate decides what becomes of the object.
    virtual void OnDeath() = 0;
};

// A weak reference to a delegate: delegates are components, and a health component must not call one
// that has been destroyed. Assign the owning component (`damageable->Delegate = this;`) or nullptr.
class DamageableDelegateRef {
public:
    DamageableDelegateRef() = default;
    template <class T>
        requires std::is_base_of_v<Component, T> && std::is_base_of_v<IDamageableObjectDelegate, T>
    DamageableDelegateRef& operator=(T* owner) {
        _owner.Reset(owner);
        _delegate = owner;
        return *this;
    }
    DamageableDelegateRef& operator=(std::nullptr_t) {
        _owner.Reset();
        _delegate = nullptr;
        return *this;
    }
    IDamageableObjectDelegate* get() const { return _owner ? _delegate : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Ref<Component> _owner;
    IDamageableObjectDelegate* _delegate = nullptr;
};
