#pragma once
// Events are lists of callbacks. A callback bound to an object is dropped once that object is freed,
// so an event never calls into freed memory.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a handle for Disconnect.
    int Connect(Handler handler, const Object* owner = nullptr) {
        auto slot = std::make_shared<Slot>(Slot{++_nextId, std::move(handler), owner ? owner->GetInstanceId() : 0, true});
        _slots.push_back(slot);
        return slot->id;
    }
    Event& operator+=(Handler handler) { Connect(std::move(handler)); return *this; }
    void Disconnect(int id) {
        for (auto it = _slots.begin(); it != _slots.end(); ++it)
            if ((*it)->id == id) { (*it)->connected = false; _slots.erase(it); return; }
    }
    void Clear() {
        for (auto& s : _slots) s->connected = false;
        _slots.clear();
    }
    bool Empty() const { return _slots.empty(); }
    size_t Count() const { return _slots.size(); }

    // Handlers connected during the emission wait for the next one; handlers disconnected
    // during it are not called.
    void Emit(Args... args) {
        if (_slots.empty()) return;
        auto snapshot = _slots;
        for (auto& s : snapshot) {
            if (!s->connected) continue;
            if (s->owner != 0 && !IsInstanceValid(s->owner)) { Disconnect(s->id); continue; }
            s->fn(args...);
        }
    }
    void operator()(Args... args) { Emit(args...); }

private:
    struct Slot {
        int id;
        Handler fn;
        ObjectId owner;
        bool connected;
    };
    std::vector<std::shared_ptr<Slot>> _slots;
    int _nextId = 0;
};

} // namespace engine
