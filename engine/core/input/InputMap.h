#pragma once
// Named actions and the events bound to them. The built-in "ui_*" actions exist from the start.
#include <map>
#include <string>
#include <vector>

#include "engine/core/input/InputEvent.h"

namespace engine {

class InputMap {
public:
    static constexpr float DefaultDeadzone = 0.2f;

    static bool HasAction(const std::string& action);
    static void AddAction(const std::string& action, float deadzone = DefaultDeadzone);
    static void EraseAction(const std::string& action);
    static std::vector<std::string> GetActions();
    static float ActionGetDeadzone(const std::string& action);
    static void ActionSetDeadzone(const std::string& action, float deadzone);
    // A binding equal to one already stored is not added twice.
    static void ActionAddEvent(const std::string& action, const Ref<InputEvent>& event);
    static void ActionEraseEvent(const std::string& action, const Ref<InputEvent>& event);
    static void ActionEraseEvents(const std::string& action);
    static bool ActionHasEvent(const std::string& action, const Ref<InputEvent>& event);
    static std::vector<Ref<InputEvent>> ActionGetEvents(const std::string& action);

    // Whether `event` matches `action`; an unknown action is simply not matched.
    static bool EventIsAction(const InputEvent& event, const std::string& action, bool exactMatch = false);
    // Match with the state the event gives the action.
    static bool EventGetActionStatus(const InputEvent& event, const std::string& action, bool exactMatch, bool& pressed, float& strength);
    // Every action the event matches, with its state (for Input's pressed-action table).
    struct Match {
        std::string Action;
        bool Pressed;
        float Strength;
    };
    static std::vector<Match> ActionsFor(const InputEvent& event);

    // Restores the built-in actions and drops every other one (tests start from here).
    static void LoadDefaults();

private:
    struct Action {
        float Deadzone = DefaultDeadzone;
        std::vector<Ref<InputEvent>> Events;
    };
    static std::map<std::string, Action>& Actions();
};

} // namespace engine
