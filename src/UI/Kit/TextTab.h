#pragma once
// A tab drawn as bare small-capital text with an underline. The owner listens to Clicked and sets
// Active; a red dot (Badge) marks news.
#include <string>

#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class TextTab : public Control {
public:
    static constexpr float PadWidth = 10;  // pixels added to the text width
    static constexpr float PadHeight = 6;  // pixels added to the font size
    static constexpr float MinHeight = 18;

    TextTab(const std::string& text, const std::string& tooltip, int fontSize);

    const std::string& Text() const { return _text; }
    bool Active() const { return _active; }
    void SetActive(bool active);
    bool Badge() const { return _badge; }
    void SetBadge(bool badge);
    bool Hovered() const { return _hover; }
    // The text colour of the current state.
    Color TextColor() const;

    Event<> Clicked;

protected:
    Vector2 _GetMinimumSize() const override;
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Draw() override;

private:
    float TextWidth() const;

    std::string _text;
    int _size;
    bool _active = false;
    bool _badge = false;
    bool _hover = false;
};

}
