#pragma once
// The in-game menu hub: a row of text tabs over one content panel. The quest journal and the options
// panel are embedded under their tabs; every other tab is a short page whose button closes the menu and
// asks the owner to open the real window for that key. The window holds no game data.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "engine/core/Event.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class TextTabButton;

class GameMenuWindow : public ParchmentWindow {
public:
    struct TabEntry {
        const char* Key;
        const char* Title;
    };
    static const std::vector<TabEntry>& Tabs();
    // The one-line description of a default page; empty for keys without one.
    static std::string Blurb(const std::string& key);

    static constexpr int TabFontSize = 14;
    static constexpr int TabSeparation = 14;
    static constexpr float ContentMinHeight = 260;
    static constexpr int PageMargin = 8;
    static constexpr float BlurbMinWidth = 420;
    static constexpr Vector2 OpenButtonMin{180, 36};

    GameMenuWindow();

    const std::string& Current() const { return _current; }
    // Registers the control shown under a tab; only before the window is first readied.
    void Embed(const std::string& key, Control* control);
    // Selects a tab; unknown keys are ignored. With notify it raises TabShown.
    void Show(const std::string& key, bool notify);
    void Toggle();

    // The owner opens the real window; until one listens, each key is logged once.
    Event<const std::string&> OpenRequested;
    Event<const std::string&> TabShown;

    // Probes.
    TextTabButton* TabForTests(const std::string& key) const;
    Control* PageForTests(const std::string& key) const;
    Button* OpenButtonForTests(const std::string& key) const;
    PanelContainer* StackForTests() const { return _stack; }
    MarginContainer* PagesBoxForTests() const { return _pagesBox; }

protected:
    void _Ready() override;

private:
    Control* DefaultPage(const TabEntry& tab);

    std::string _current = "grupo";
    std::map<std::string, Control*> _embedded;
    std::map<std::string, TextTabButton*> _tabs;
    std::map<std::string, Control*> _pages;
    std::map<std::string, Button*> _openButtons;
    PanelContainer* _stack = nullptr;
    MarginContainer* _pagesBox = nullptr;
    std::set<std::string> _unopened;  // keys already logged as having no opener
    bool _built = false;
};

} // namespace Morvek::UI
