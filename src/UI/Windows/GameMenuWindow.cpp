/*
 * Builds a tab bar over a stack of pages, one per entry in Tabs, and shows one page at a time. A
 * page is either a control handed over through Embed or a default page with a short text and a
 * button that asks for a separate window through OpenRequested. Embed has to be called before
 * _Ready, which builds everything once. After that Show is the one place that switches pages,
 * whether from a tab click or from code.
 */
#include "UI/Windows/GameMenuWindow.h"

#include "UI/Kit/TabButtons.h"
#include "UI/Kit/TextTabButton.h"
#include "UI/MorvekTheme.h"
#include "engine/servers/text/TextTypes.h"
#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/ButtonGroup.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/StyleBoxEmpty.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

const std::vector<GameMenuWindow::TabEntry>& GameMenuWindow::Tabs() {
    // The order here is the order of the tabs in the bar.
    static const std::vector<TabEntry> tabs{{"grupo", "Grupo"},       {"clanes", "Clanes"}, {"faccion", "Facción"},
                                            {"misiones", "Misiones"}, {"amigos", "Amigos"}, {"opciones", "Opciones"}};
    return tabs;
}

std::string GameMenuWindow::Blurb(const std::string& key) {
    if (key == "grupo") return "Formá un grupo para repartir la experiencia.";
    if (key == "clanes") return "Tu clan, sus alianzas y guerras.";
    if (key == "faccion") return "Los ejércitos de los dos reinos y tu reputación.";
    if (key == "amigos") return "Tus amigos, quién está conectado y mensajes privados.";
    if (key == "opciones") return "Interfaz, sonido, teclas y tu cuenta.";
    return "";
}

GameMenuWindow::GameMenuWindow() : ParchmentWindow("Menú") { SetFillView(true); }

void GameMenuWindow::Embed(const std::string& key, Control* control) {
    // Pages are chosen while _Ready builds, so a later control would never be shown; it is ignored
    // and stays with the caller. Null is ignored too, which leaves the default page in place.
    if (_built || !control) return;
    _embedded[key] = control;
}

void GameMenuWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_built) return;
    _built = true;

    auto* bar = new HBoxContainer();
    bar->AddThemeConstantOverride("separation", TabSeparation);
    _stack = new PanelContainer();
    _stack->SetThemeTypeVariation("PanelLeather");
    _stack->SetCustomMinimumSize({0, ContentMinHeight});
    _stack->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _stack->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _pagesBox = new MarginContainer();
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        _pagesBox->AddThemeConstantOverride(side, PageMargin);
    _stack->AddChild(_pagesBox);

    // The shared group keeps one tab pressed at a time.
    auto group = MakeRef<engine::ButtonGroup>();
    for (const TabEntry& tab : Tabs()) {
        const std::string key = tab.Key;
        TextTabButton* button = TabButtons::Text(tab.Title, group, TabFontSize);
        button->Pressed.Connect([this, key] { Show(key, true); }, this);
        bar->AddChild(button);
        _tabs[key] = button;
        // An embedded control takes the place of the default page, so no open button is made for
        // that key.
        auto it = _embedded.find(key);
        Control* page = it != _embedded.end() ? it->second : DefaultPage(tab);
        // All pages start hidden; the Show call at the end reveals the current one.
        page->SetVisible(false);
        _pagesBox->AddChild(page);
        _pages[key] = page;
    }
    Body()->AddChild(bar);
    Body()->AddChild(_stack);
    CloseRequested.Connect([this] { Close(); }, this);
    // Notifies as well, so a listener connected before _Ready hears about the first tab.
    Show(_current, true);
}

// Builds the centred title, text and open button for a tab without an embedded control, and
// records the button under its key.
Control* GameMenuWindow::DefaultPage(const TabEntry& tab) {
    const std::string key = tab.Key;
    auto* page = new VBoxContainer();
    page->SetAlignment(BoxContainer::AlignmentMode::Center);
    auto* title = new engine::Label(Str::ToUpper(tab.Title));
    title->SetHorizontalAlignment(HorizontalAlignment::Center);
    title->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Title(), 18, P::GoldHi, 2));
    auto* blurb = new engine::Label(Blurb(key));
    blurb->SetHorizontalAlignment(HorizontalAlignment::Center);
    blurb->SetThemeTypeVariation("LabelMuted");
    blurb->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    blurb->SetCustomMinimumSize({BlurbMinWidth, 0});
    blurb->SetSizeFlagsHorizontal(SizeFlags::ShrinkCenter);
    auto* open = new Button("Abrir " + std::string(tab.Title));
    open->SetThemeTypeVariation("ButtonSoft");
    open->SetSizeFlagsHorizontal(SizeFlags::ShrinkCenter);
    open->SetCustomMinimumSize(OpenButtonMin);
    open->SetFocusMode(FocusModeEnum::None);
    open->Pressed.Connect([this, key] {
        // Closes first, so that the menu is out of the way before a listener opens its own window.
        Close();
        if (!OpenRequested.Empty()) OpenRequested.Emit(key);
        else if (_unopened.insert(key).second)
            GD::Print("[ui] game menu: nothing opens the window for \"" + key + "\" yet");
    }, this);
    page->AddChild(title);
    page->AddChild(blurb);
    page->AddChild(open);
    _openButtons[key] = open;
    return page;
}

void GameMenuWindow::Show(const std::string& key, bool notify) {
    auto found = _pages.find(key);
    // An unknown key changes nothing: the current page stays and no event is sent.
    if (found == _pages.end()) return;
    _current = key;
    for (auto& [k, page] : _pages) page->SetVisible(k == key);
    const bool embedded = _embedded.count(key) > 0;
    const int margin = embedded ? 0 : PageMargin;
    // An embedded page fills the stack to its edges: no margin, and an empty style box in place of
    // the leather panel.
    if (embedded) {
        _stack->SetThemeTypeVariation("");
        _stack->AddThemeStyleboxOverride("panel", MakeRef<StyleBoxEmpty>());
    } else {
        _stack->SetThemeTypeVariation("PanelLeather");
        // The override would win over the theme variation, so it must go for the leather to return
        // after an embedded page.
        _stack->RemoveThemeStyleboxOverride("panel");
    }
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        _pagesBox->AddThemeConstantOverride(side, margin);
    // Keeps the bar in step when Show is called from code. Tabs and pages are filled together, so
    // a key found in one exists in the other.
    _tabs[key]->SetButtonPressed(true);
    if (notify) TabShown.Emit(key);
    // Pages differ in size, so the window is fitted again after each switch.
    ResetSize();
}

void GameMenuWindow::Toggle() {
    if (Visible()) Close();
    else Open();
}

TextTabButton* GameMenuWindow::TabForTests(const std::string& key) const {
    // Uses find because operator[] would insert a null entry for an unknown key and can't be
    // called on a const map.
    auto it = _tabs.find(key);
    return it == _tabs.end() ? nullptr : it->second;
}

Control* GameMenuWindow::PageForTests(const std::string& key) const {
    auto it = _pages.find(key);
    return it == _pages.end() ? nullptr : it->second;
}

Button* GameMenuWindow::OpenButtonForTests(const std::string& key) const {
    auto it = _openButtons.find(key);
    return it == _openButtons.end() ? nullptr : it->second;
}

} // namespace Morvek::UI
