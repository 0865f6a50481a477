/*
 * Holds one process-wide table from action name to a deadzone and a list of bound events, and uses
 * it to tell which actions an incoming event belongs to. Access to the table goes through
 * Actions(), which fills in the built-in bindings on first use, so no start-up call is needed.
 * Matching hands the stored bindings one by one to the event's own ActionMatch, while an
 * InputEventAction names its action itself and bypasses the table. Calls that take bindings away
 * also release the action in Input.
 */
#include "engine/core/input/InputMap.h"

#include "engine/core/input/Input.h"

namespace engine {

namespace {
// Only the keycode and Shift are set; the physical code stays Key::None.
Ref<InputEvent> KeyBinding(Key key, bool shift = false) {
    auto e = MakeRef<InputEventKey>();
    e->SetKeycode(key);
    e->SetShiftPressed(shift);
    return e;
}

bool gDefaultsLoaded = false;
} // namespace

// The flag is set before LoadDefaults because LoadDefaults calls back into Actions(). The nested
// call then finds the flag set and returns the map, already constructed, instead of recursing.
std::map<std::string, InputMap::Action>& InputMap::Actions() {
    static std::map<std::string, Action> actions;
    if (!gDefaultsLoaded) {
        gDefaultsLoaded = true;
        LoadDefaults();
    }
    return actions;
}

void InputMap::LoadDefaults() {
    // Needed when LoadDefaults is the first call made here: without it, the Actions() call below
    // would load the defaults once more from inside.
    gDefaultsLoaded = true;
    auto& a = Actions();
    a.clear();
    // Built-in actions get a deadzone of 0.5, not DefaultDeadzone.
    auto add = [&](const char* name, std::vector<Ref<InputEvent>> events) { a[name] = Action{0.5f, std::move(events)}; };
    add("ui_accept", {KeyBinding(Key::Enter), KeyBinding(Key::KpEnter), KeyBinding(Key::Space)});
    add("ui_select", {KeyBinding(Key::Space)});
    add("ui_cancel", {KeyBinding(Key::Escape)});
    add("ui_focus_next", {KeyBinding(Key::Tab)});
    add("ui_focus_prev", {KeyBinding(Key::Tab, true)});
    add("ui_left", {KeyBinding(Key::Left)});
    add("ui_right", {KeyBinding(Key::Right)});
    add("ui_up", {KeyBinding(Key::Up)});
    add("ui_down", {KeyBinding(Key::Down)});
    add("ui_page_up", {KeyBinding(Key::Pageup)});
    add("ui_page_down", {KeyBinding(Key::Pagedown)});
    add("ui_home", {KeyBinding(Key::Home)});
    add("ui_end", {KeyBinding(Key::End)});
    add("ui_text_submit", {KeyBinding(Key::Enter), KeyBinding(Key::KpEnter)});
}

bool InputMap::HasAction(const std::string& action) { return Actions().count(action) != 0; }

void InputMap::AddAction(const std::string& action, float deadzone) {
    auto& a = Actions();
    // An action that exists keeps its deadzone and bindings; the new deadzone is ignored.
    if (a.count(action)) return;
    a[action] = Action{deadzone, {}};
}

// A held action whose bindings change is let go: its release may come from a key it no longer has.
void InputMap::EraseAction(const std::string& action) {
    Input::ActionRelease(action);
    Actions().erase(action);
}

// Names come out in the map's sorted order, not in the order they were added.
std::vector<std::string> InputMap::GetActions() {
    std::vector<std::string> out;
    for (auto& [name, _] : Actions()) out.push_back(name);
    return out;
}

float InputMap::ActionGetDeadzone(const std::string& action) {
    auto& a = Actions();
    auto it = a.find(action);
    // An unknown action gives 0, not DefaultDeadzone.
    return it == a.end() ? 0.0f : it->second.Deadzone;
}

void InputMap::ActionSetDeadzone(const std::string& action, float deadzone) {
    auto& a = Actions();
    auto it = a.find(action);
    if (it != a.end()) it->second.Deadzone = deadzone;
}

void InputMap::ActionAddEvent(const std::string& action, const Ref<InputEvent>& event) {
    auto& a = Actions();
    auto it = a.find(action);
    // An unknown action is not created here; AddAction has to come first.
    if (it == a.end() || !event) return;
    for (auto& e : it->second.Events)
        if (e->IsMatch(*event, true)) return;
    it->second.Events.push_back(event);
}

void InputMap::ActionEraseEvent(const std::string& action, const Ref<InputEvent>& event) {
    auto& a = Actions();
    auto it = a.find(action);
    if (it == a.end() || !event) return;
    auto& list = it->second.Events;
    for (auto e = list.begin(); e != list.end(); ++e)
        if ((*e)->IsMatch(*event, true)) {
            // The erase invalidates the loop's iterator, so the method must return straight after.
            // The action is released only when a binding was really removed.
            list.erase(e);
            Input::ActionRelease(action);
            return;
        }
}

void InputMap::ActionEraseEvents(const std::string& action) {
    auto& a = Actions();
    auto it = a.find(action);
    if (it == a.end()) return;
    it->second.Events.clear();
    Input::ActionRelease(action);
}

bool InputMap::ActionHasEvent(const std::string& action, const Ref<InputEvent>& event) {
    auto& a = Actions();
    auto it = a.find(action);
    if (it == a.end() || !event) return false;
    for (auto& e : it->second.Events)
        if (e->IsMatch(*event, true)) return true;
    return false;
}

std::vector<Ref<InputEvent>> InputMap::ActionGetEvents(const std::string& action) {
    auto& a = Actions();
    auto it = a.find(action);
    return it == a.end() ? std::vector<Ref<InputEvent>>{} : it->second.Events;
}

// When the result is false because the action is unknown or an action event names another one,
// pressed and strength are left as the caller set them.
bool InputMap::EventGetActionStatus(const InputEvent& event, const std::string& action, bool exactMatch, bool& pressed,
                                    float& strength) {
    if (auto* ae = dynamic_cast<const InputEventAction*>(&event)) {
        if (ae->Action() != action) return false;
        pressed = ae->Pressed();
        // A released action event reports 0 whatever its stored strength: 0.7 with Pressed false
        // gives 0.
        strength = ae->Pressed() ? ae->Strength() : 0;
        return true;
    }
    auto& a = Actions();
    auto it = a.find(action);
    if (it == a.end()) return false;
    // Bindings are tried in the order they were added, and the first match decides the state.
    for (auto& binding : it->second.Events)
        if (event.ActionMatch(*binding, exactMatch, it->second.Deadzone, pressed, strength)) return true;
    return false;
}

bool InputMap::EventIsAction(const InputEvent& event, const std::string& action, bool exactMatch) {
    bool pressed = false;
    float strength = 0;
    return EventGetActionStatus(event, action, exactMatch, pressed, strength);
}

std::vector<InputMap::Match> InputMap::ActionsFor(const InputEvent& event) {
    std::vector<Match> out;
    if (auto* ae = dynamic_cast<const InputEventAction*>(&event)) {
        // The name is not looked up, so an action event gives one match even for an action absent
        // from the table.
        out.push_back({ae->Action(), ae->Pressed(), ae->Pressed() ? ae->Strength() : 0});
        return out;
    }
    for (auto& [name, action] : Actions()) {
        // The state is reset for each action, so nothing carries over from the previous one. The
        // break below keeps it to one match per action, even when several of its bindings fit.
        bool pressed = false;
        float strength = 0;
        for (auto& binding : action.Events)
            if (event.ActionMatch(*binding, false, action.Deadzone, pressed, strength)) {
                out.push_back({name, pressed, strength});
                break;
            }
    }
    return out;
}

} // namespace engine
