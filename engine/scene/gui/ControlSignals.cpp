/*
 * Connects callables to a control's signals by name. ConnectSignalInternal finds the signal for a
 * name and returns a function that undoes the connection; Connect keeps that function in
 * _connections beside the name and the callable, and Disconnect looks the pair up and runs it.
 */
#include "engine/scene/gui/Control.h"

#include "engine/core/GD.h"

namespace engine {

std::function<void()> Control::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "resized") return HookSignal(Resized, fn, owner);
    if (signal == "minimum_size_changed") return HookSignal(MinimumSizeChanged, fn, owner);
    if (signal == "size_flags_changed") return HookSignal(SizeFlagsChanged, fn, owner);
    if (signal == "mouse_entered") return HookSignal(MouseEntered, fn, owner);
    if (signal == "mouse_exited") return HookSignal(MouseExited, fn, owner);
    if (signal == "focus_entered") return HookSignal(FocusEntered, fn, owner);
    if (signal == "focus_exited") return HookSignal(FocusExited, fn, owner);
    if (signal == "theme_changed") return HookSignal(ThemeChanged, fn, owner);
    if (signal == "visibility_changed") return HookSignal(VisibilityChanged, fn, owner);
    if (signal == "hidden") return HookSignal(Hidden, fn, owner);
    if (signal == "draw") return HookSignal(Draw, fn, owner);
    if (signal == "tree_entered") return HookSignal(TreeEntered, fn, owner);
    if (signal == "tree_exiting") return HookSignal(TreeExiting, fn, owner);
    if (signal == "ready") return HookSignal(Ready, fn, owner);
    // This signal carries an event, so it is hooked by hand to pack the event into SignalArgs.
    if (signal == "gui_input") {
        int id = GuiInput.Connect([fn](const Ref<InputEvent>& e) { fn(SignalArgs{{}, e}); }, owner);
        return [this, id] { GuiInput.Disconnect(id); };
    }
    // An empty function is how Connect learns that the name is unknown.
    return {};
}

bool Control::Connect(const std::string& signal, const Callable& callable) {
    if (!callable.IsValid()) {
        GD::PushError("[gui] cannot connect \"" + signal + "\" to an invalid callable");
        return false;
    }
    // Connections whose callable's object is gone are dropped first.
    for (auto it = _connections.begin(); it != _connections.end();) {
        if (it->Target.IsValid()) {
            ++it;
            continue;
        }
        // erase destroys the record, so the undo function is moved out first and run afterwards.
        auto undo = std::move(it->Undo);
        it = _connections.erase(it);
        undo();
    }
    // A pair is held at most once, which lets Disconnect stop at its first match.
    if (IsConnected(signal, callable)) {
        GD::PushError("[gui] \"" + signal + "\" is already connected to that callable");
        return false;
    }
    Callable target = callable;
    // A callable without an object id connects with a null owner.
    const Object* owner = callable.GetObjectId() ? ObjectDB::Get(callable.GetObjectId()) : nullptr;
    auto undo = ConnectSignalInternal(signal, [target](const SignalArgs& args) { target.Call(args); }, owner);
    if (!undo) {
        GD::PushError("[gui] " + Name() + ": no signal \"" + signal + "\" on this control");
        return false;
    }
    _connections.push_back({signal, callable, std::move(undo)});
    return true;
}

void Control::Disconnect(const std::string& signal, const Callable& callable) {
    // With no match nothing happens, and no error is pushed.
    for (auto it = _connections.begin(); it != _connections.end(); ++it)
        if (it->Signal == signal && it->Target == callable) {
            auto undo = std::move(it->Undo);
            _connections.erase(it);
            undo();
            return;
        }
}

bool Control::IsConnected(const std::string& signal, const Callable& callable) const {
    // A record whose target is gone counts as not connected, although it may stay in the list
    // until a later Connect removes it.
    for (const Connection& c : _connections)
        if (c.Signal == signal && c.Target == callable) return c.Target.IsValid();
    return false;
}

} // namespace engine
