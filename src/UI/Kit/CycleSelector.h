#pragma once
// Choice of one of a list of labelled integer values, stepping backwards and forwards with wrap-around.
#include <string>
#include <utility>
#include <vector>

#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class CycleSelector : public HBoxContainer {
public:
    using Option = std::pair<std::string, int32_t>;

    explicit CycleSelector(const std::string& caption);

    // An empty list becomes the single option ("Todas", 0). Raises nothing.
    void SetOptions(std::vector<Option> options);
    int32_t Value() const { return _options[size_t(_i)].second; }
    // The first option with that value, else the first option. Raises nothing.
    void SetValue(int32_t value);
    void Step(int delta);
    void Refresh();

    int Index() const { return _i; }
    Label* ValueLabel() const { return _value; }
    Button* PrevButton() const { return _prev; }
    Button* NextButton() const { return _next; }

    Event<> Changed;

private:
    Label* _value;
    Button* _prev;
    Button* _next;
    std::vector<Option> _options{{"Todas", 0}};
    int _i = 0;
};

}
