// A list of listeners called in the order they were added. Listeners are removed by the id that adding
// returned (a std::function cannot be compared); a listener may add or remove listeners while called.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class MulticastEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        _listeners.push_back({_nextId, std::move(listener)});
        return _nextId++;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }

    void Invoke(Args... args) const {
        const auto listeners = _listeners;  // a copy: listeners may change the list
        for (const Entry& e : listeners) e.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    int _nextId = 1;
};
