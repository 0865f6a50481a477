/*
 * Assembles a captioned text field with a glyph inside its left end, a hidden error line and, for
 * secret fields, a reveal button and a Caps Lock notice. Errors change both the line below and the
 * field's boxes, which Restyle rebuilds from _hasError and _eye. Key events of a secret field feed
 * _caps, and RefreshCaps shows the notice from that state and the focus.
 */
#include "UI/Kit/FormField.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/gui/TextureStretch.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

FormField::FormField(const std::string& caption, const std::string& glyph, const std::string& placeholder,
                     bool secret) {
    AddThemeConstantOverride("separation", 4);
    SetMouseFilter(MouseFilterEnum::Ignore);

    _caption = new Label(caption);
    _caption->SetThemeTypeVariation("LabelCaps");
    AddChild(_caption);

    _edit = new LineEdit();
    _edit->SetPlaceholderText(placeholder);
    _edit->SetSecret(secret);
    _edit->SetMaxLength(MaxChars);
    _edit->SetCustomMinimumSize({0, 40});
    AddChild(_edit);

    _icon = new TextureRect();
    _icon->SetTexture(MorvekTheme::Tex(glyph));
    _icon->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _icon->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    _icon->SetTextureFilter(TextureFilterEnum::Linear);
    // The glyph lies over the edit box, so it must let clicks through to it.
    _icon->SetMouseFilter(MouseFilterEnum::Ignore);
    _icon->SetModulate(Color(1, 1, 1, 0.8f));
    Pin(_icon, true);
    _edit->AddChild(_icon);

    if (secret) {
        _eye = new TextureButton();
        _eye->SetMeta("no_click", true); // ToggleReveal plays the click
        _eye->SetTextureNormal(MorvekTheme::Tex("icon_eye"));
        _eye->SetIgnoreTextureSize(true);
        _eye->SetStretchMode(StretchModeEnum::KeepAspectCentered);
        _eye->SetTextureFilter(TextureFilterEnum::Linear);
        _eye->SetFocusMode(FocusModeEnum::None);
        _eye->SetMouseDefaultCursorShape(CursorShape::PointingHand);
        _eye->SetTooltipText("Mostrar contraseña");
        _eye->SetModulate(Color(1, 1, 1, EyeIdleAlpha));
        Pin(_eye, false);
        _edit->AddChild(_eye);
        _eye->MouseEntered.Connect([this] { _eye->SetModulate(Color::White()); }, this);
        _eye->MouseExited.Connect([this] { _eye->SetModulate(Color(1, 1, 1, EyeIdleAlpha)); }, this);
        _eye->Pressed.Connect([this] { ToggleReveal(); }, this);
    }

    // Has to follow the creation of the eye, since the right margin is reserved only when _eye is
    // set.
    Restyle();

    _capsRow = new HBoxContainer();
    _capsRow->AddThemeConstantOverride("separation", 6);
    auto* capsIcon = new TextureRect();
    capsIcon->SetTexture(MorvekTheme::Tex("icon_caps"));
    capsIcon->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    capsIcon->SetCustomMinimumSize({14, 14});
    capsIcon->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    capsIcon->SetTextureFilter(TextureFilterEnum::Linear);
    capsIcon->SetSizeFlagsVertical(ShrinkCenter);
    _capsRow->AddChild(capsIcon);
    auto* capsText = new Label("Bloq Mayús activado");
    capsText->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 13, P::Amber));
    _capsRow->AddChild(capsText);
    _capsRow->Hide();
    AddChild(_capsRow);

    _error = new Label();
    _error->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _error->Hide();
    _error->SetLabelSettings(MorvekTheme::Label(MorvekTheme::Fonts::Body(), 13, P::Blood));
    AddChild(_error);

    // Typing or pasting clears a shown error.
    _edit->TextChanged.Connect(
        [this](const std::string&) {
            // Leaves early when no error is shown, so ordinary typing does not rebuild the boxes.
            if (!_hasError) return;
            _hasError = false;
            _error->SetText("");
            _error->Hide();
            Restyle();
        },
        this);

    // Plain fields connect none of these, so their Caps Lock row stays hidden.
    if (secret) {
        _edit->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnKey(e); }, this);
        _edit->FocusEntered.Connect([this] { RefreshCaps(); }, this);
        _edit->FocusExited.Connect([this] { RefreshCaps(); }, this);
    }
}

std::string FormField::Caption() const { return _caption->Text(); }
void FormField::SetCaption(const std::string& text) { _caption->SetText(text); }
std::string FormField::Text() const { return _edit->Text(); }
void FormField::SetText(const std::string& text) { _edit->SetText(text); }
// A plain field is never revealed, although its text is readable, because it has no eye.
bool FormField::Revealed() const { return _eye != nullptr && !_edit->Secret(); }

void FormField::SetError(const std::string* text) {
    // Null and an empty string both clear the error.
    _hasError = text != nullptr && !text->empty();
    _error->SetText(text ? *text : std::string());
    _error->SetVisible(_hasError);
    Restyle();
}

void FormField::Conceal() {
    // Goes through ToggleReveal so that icon and tooltip follow, which also plays the click; a
    // field already hidden does nothing.
    if (Revealed()) ToggleReveal();
}

void FormField::ToggleReveal() {
    if (!_eye) return;
    _edit->SetSecret(!_edit->Secret());
    // Read after the switch, so icon and tooltip describe the new state: the tooltip names what
    // the next press will do.
    const bool hidden = _edit->Secret();
    _eye->SetTextureNormal(MorvekTheme::Tex(hidden ? "icon_eye" : "icon_eye_off"));
    _eye->SetTooltipText(hidden ? "Mostrar contraseña" : "Ocultar contraseña");
    PlayClick();
}

void FormField::OnKey(const Ref<InputEvent>& event) {
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    if (!key || !key->IsPressed()) return;
    if (key->Keycode() == Key::Capslock) {
        // Holding the key down sends repeats, and only the first press may count.
        if (!key->IsEcho()) _caps.CapsPressed();
    } else if (key->Unicode() > 0) {
        // A typed character together with Shift gives evidence of the Caps Lock state, which
        // covers a change made while the field had no focus. Keys that produce no character are
        // not passed on.
        _caps.Observe(key->Unicode(), key->ShiftPressed());
    }
    RefreshCaps();
}

// The state in _caps outlives a loss of focus; only the row is hidden.
void FormField::RefreshCaps() { _capsRow->SetVisible(_edit->HasFocus() && _caps.IsOn()); }

void FormField::Pin(Control* control, bool left) {
    // Both vertical anchors sit at the middle and both horizontal ones at the same edge, so the
    // offsets alone give a square of side Glyph that stays in place when the field is resized. The
    // right side mirrors the left, with GlyphPad between the square and the edge.
    control->SetAnchor(Side::Top, 0.5f);
    control->SetAnchor(Side::Bottom, 0.5f);
    control->SetAnchor(Side::Left, left ? 0.0f : 1.0f);
    control->SetAnchor(Side::Right, left ? 0.0f : 1.0f);
    control->SetOffset(Side::Top, -Glyph / 2);
    control->SetOffset(Side::Bottom, Glyph / 2);
    control->SetOffset(Side::Left, left ? GlyphPad : -(GlyphPad + Glyph));
    control->SetOffset(Side::Right, left ? GlyphPad + Glyph : -GlyphPad);
}

void FormField::Restyle() {
    static const std::pair<const char*, const char*> slots[] = {
        {"normal", "field"}, {"focus", "field_focus"}, {"read_only", "field"}};
    for (const auto& [slot, asset] : slots) {
        // A new copy for each slot keeps this field's margins and error tint out of the theme's
        // own box.
        auto box = MorvekTheme::BoxCopy(asset, 12, 5);
        // Text starts TextGap after the glyph, whose far side is at GlyphPad plus Glyph; the eye
        // gets the same room on the right.
        box->SetContentMarginLeft(GlyphPad + Glyph + TextGap);
        if (_eye) box->SetContentMarginRight(GlyphPad + Glyph + TextGap);
        // Lowering green and blue turns the box reddish. No reset is needed, because the next call
        // starts from an untinted copy.
        if (_hasError) box->SetModulateColor(Color(1, 0.5f, 0.42f, 1));
        _edit->AddThemeStyleboxOverride(slot, box);
    }
}

}
