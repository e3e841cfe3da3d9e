// A list of handlers that callers add to and remove from (button clicks, slider changes, joystick
// notifications, game events such as the parts count changing). Removing by id lets a handler take
// itself off while the list is being raised.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class MulticastEvent {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = int;

    // Returns an id for RemoveListener. The same function may be added more than once.
    ListenerId AddListener(Handler handler) {
        _listeners.push_back({++_lastId, std::move(handler)});
        return _lastId;
    }
    // True when a listener with that id was present.
    bool RemoveListener(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->id == id) {
                _listeners.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

    // Handlers run in the order they were added. Listeners added while raising wait for the next raise;
    // listeners removed while raising are skipped if they have not run yet.
    void Invoke(Args... args) {
        std::vector<int> ids;
        ids.reserve(_listeners.size());
        for (auto& l : _listeners) ids.push_back(l.id);
        for (int id : ids) {
            Handler copy;
            for (auto& l : _listeners)
                if (l.id == id) {
                    copy = l.handler;
                    break;
                }
            if (copy) copy(args...);
        }
    }

private:
    struct Listener {
        ListenerId id;
        Handler handler;
    };
    std::vector<Listener> _listeners;
    ListenerId _lastId = 0;
};
