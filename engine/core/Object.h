// Base of everything that lives in a scene, and the weak handle that outlives it safely.
#pragma once

#include <memory>
#include <type_traits>

// A scene object or a component. Its life token is dropped at the moment it is really destroyed
// (end of frame), which empties every Ref that points at it.
class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return static_cast<bool>(_life); }
    std::weak_ptr<char> LifeToken() const { return _life; }

protected:
    void ReleaseLife() { _life.reset(); }

private:
    std::shared_ptr<char> _life;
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
