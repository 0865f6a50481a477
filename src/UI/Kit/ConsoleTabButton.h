#pragma once
// A text tab for one chat channel of the console: 0 general, 1 faction, 2 party.
#include "UI/Kit/TextTab.h"

namespace Morvek::UI {

class ConsoleTabButton : public TextTab {
public:
    static constexpr int FontSize = 12;

    ConsoleTabButton(const std::string& text, int channel);

    int Tab() const { return _tab; }
    void SetTab(int tab) { _tab = tab; }

    static std::string TooltipFor(int channel);

private:
    int _tab;
};

}
