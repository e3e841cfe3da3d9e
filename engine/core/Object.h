// Base of everything that lives in a scene, and the weak handle that outlives it safely.
#pragma once

#include <memory>
#include <type_traits>

// A scene object or a component. Its life token is dropped at the moment it is really destroyed
// (end of frame), which empties every Ref that points at it.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return _alive; }
    // Made at the first ask: most transforms and many objects are never referred to by a Ref, and a
    // room's build made a token for each of them. Once the object is destroyed, the token is empty.
    std::weak_ptr<char> LifeToken() const {
        if (_alive && !_life) _life = std::make_shared<char>(0);
        return _life;
    }

protected:
    void ReleaseLife() {
        _alive = false;
        _life.reset();
    }

private:
    bool _alive = true;
    mutable std::shared_ptr<char> _life;
};

// A weak reference: reads as empty once the target is destroyed. Test it before use:
//   if (auto* player = _player.get()) player->...
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        _ptr = target;
        _token = target ? static_cast<const Object*>(target)->LifeToken() : std::weak_ptr<char>();
    }
    T* get() const { return _token.expired() ? nullptr : _ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _token;
};
