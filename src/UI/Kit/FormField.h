#pragma once
// A captioned single-line text field with a glyph inside its left edge, an error line under it and,
// for passwords, a reveal button and a caps-lock notice.
#include <string>

#include "Core/Models/CapsLockTracker.h"
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/TextureButton.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class FormField : public VBoxContainer {
public:
    static constexpr float Glyph = 18;    // side of the glyph box and of the reveal button, pixels
    static constexpr float GlyphPad = 11; // field edge to glyph or reveal button, pixels
    static constexpr float TextGap = 9;   // glyph to text, pixels
    static constexpr int MaxChars = 64;
    static constexpr float EyeIdleAlpha = 0.65f;

    FormField(const std::string& caption, const std::string& glyph, const std::string& placeholder, bool secret);

    LineEdit* Edit() const { return _edit; }
    std::string Caption() const;
    void SetCaption(const std::string& text);
    // Writing does not clear an error: the engine reports no programmatic text change.
    std::string Text() const;
    void SetText(const std::string& text);
    bool Revealed() const;

    // Null or empty hides the error line.
    void SetError(const std::string* text);
    void SetError(const std::string& text) { SetError(&text); }
    bool HasError() const { return _hasError; }
    // Hides a shown password again.
    void Conceal();
    void ToggleReveal();
    void OnKey(const Ref<InputEvent>& event);
    void RefreshCaps();
    // Places a glyph-sized control inside the left or right edge of the field.
    void Pin(Control* control, bool left);
    void Restyle();

    Label* CaptionLabel() const { return _caption; }
    Label* ErrorLabel() const { return _error; }
    HBoxContainer* CapsRow() const { return _capsRow; }
    TextureRect* Icon() const { return _icon; }
    TextureButton* Eye() const { return _eye; }

private:
    LineEdit* _edit;
    Label* _caption;
    Label* _error;
    HBoxContainer* _capsRow;
    TextureRect* _icon;
    TextureButton* _eye = nullptr;
    bool _hasError = false;
    Core::CapsLockTracker _caps;
};

}
