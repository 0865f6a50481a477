#pragma once
// A callable that signals connected by name call: a method of an object called by its registered
// name, or a function (optionally bound to an object, and dropped once that object is freed).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Variant.h"
#include "engine/core/input/InputEvent.h"

namespace engine {

// What a signal hands its callables: its values, and the event for "gui_input" (events are no
// Variants).
struct SignalArgs {
    std::vector<Variant> Values;
    Ref<InputEvent> Event;
};

class Callable {
public:
    using Function = std::function<void(const SignalArgs&)>;

    Callable() = default;
    // Calls `method` on `target` by name with the signal's values.
    Callable(const Object* target, std::string method) : _target(target ? target->GetInstanceId() : 0), _method(std::move(method)) {}
    // Copies of one function callable are equal to each other and to nothing else.
    explicit Callable(Function fn, const Object* boundTo = nullptr)
        : _target(boundTo ? boundTo->GetInstanceId() : 0), _fn(std::make_shared<Function>(std::move(fn))) {}

    // False once the object it is bound to is freed (or when empty).
    bool IsValid() const {
        if (_target && !IsInstanceValid(_target)) return false;
        return _fn ? true : (_target != 0 && !_method.empty());
    }
    ObjectId GetObjectId() const { return _target; }
    const std::string& GetMethod() const { return _method; }

    void Call(const SignalArgs& args) const {
        if (!IsValid()) return;
        if (_fn) (*_fn)(args);
        else if (Object* o = ObjectDB::Get(_target)) o->Call(_method, args.Values);
    }

    bool operator==(const Callable& o) const { return _target == o._target && _method == o._method && _fn == o._fn; }

private:
    ObjectId _target = 0;
    std::string _method;
    std::shared_ptr<Function> _fn;
};

} // namespace engine
