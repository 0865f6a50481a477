/*
 * Makes toggle buttons that exclude each other through the group passed in, so the tabs of one row
 * must share it. The buttons come back without a parent, and the caller has to add them to the
 * scene.
 */
#include "UI/Kit/TabButtons.h"

#include "UI/Kit/ClickSound.h"
#include "UI/Kit/TextTabButton.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

Button* TabButtons::Small(const std::string& text, const Ref<ButtonGroup>& group, float width) {
    auto* b = new Button(text);
    b->SetThemeTypeVariation("ButtonCompact");
    b->SetToggleMode(true);
    b->SetButtonGroup(group);
    b->SetFocusMode(Control::FocusModeEnum::None);
    b->SetCustomMinimumSize({width, SmallHeight});
    // Follows the toggle, so a press made in code switches the look too.
    b->Toggled.Connect([b](bool on) { b->SetThemeTypeVariation(on ? "ButtonPrimaryCompact" : "ButtonCompact"); }, b);
    b->SetMeta("no_click", true); // clicks by itself, below
    // Tied to Pressed, not Toggled: the tab that the group releases gets a toggle too and would
    // click a second time.
    b->Pressed.Connect([] { PlayClick(); }, b);
    return b;
}

TextTabButton* TabButtons::Text(const std::string& text, const Ref<ButtonGroup>& group, int fontSize) {
    auto* b = new TextTabButton(text, fontSize);
    b->SetButtonGroup(group);
    return b;
}

}
