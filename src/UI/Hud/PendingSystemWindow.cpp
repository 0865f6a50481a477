/*
 * Shows one notice at a time in a reusable window: the constructor makes the message label, _Ready
 * lays out label, divider and button once, and Present swaps the texts and opens the window.
 */
#include "UI/Hud/PendingSystemWindow.h"

#include "UI/MorvekTheme.h"
#include "UI/Windows/WindowParts.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

PendingSystemWindow::PendingSystemWindow() : ParchmentWindow(""), _text(new engine::Label()) {
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize({TextWidth, 0});
}

PendingSystemWindow::~PendingSystemWindow() {
    // _ok is set in _Ready just after the label gets its parent, so a null here means the label is
    // still ours to free.
    if (!_ok) WindowParts::FreeUnparented({_text});
}

void PendingSystemWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_ok) return;
    Body()->AddChild(_text);
    Body()->AddChild(MorvekTheme::Divider(false));
    _ok = new engine::Button("Entendido");
    _ok->SetThemeTypeVariation("ButtonPrimary");
    _ok->SetCustomMinimumSize(ButtonSize);
    _ok->SetSizeFlagsHorizontal(SizeFlags::ShrinkCenter);
    Body()->AddChild(_ok);
    _ok->Pressed.Connect([this] { Close(); }, this);
    CloseRequested.Connect([this] { Close(); }, this);
}

void PendingSystemWindow::Present(const std::string& title, const std::string& text) {
    SetTitle(title);  // window titles show in capitals, accents kept
    _text->SetText(text);
    Open();
}

} // namespace Morvek::UI
