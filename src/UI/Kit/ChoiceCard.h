#pragma once
// The selectable card of the character creation screen: a small painted picture and a one- or two-line label,
// with the picture on top or, in the side layout, at the left. The card reports presses; its owner sets Selected.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ChoiceCard : public Control {
public:
    // Draws the picture into the rectangle (strokes in the tint); false while a texture it needs is loading.
    using IconPainter = std::function<bool(CanvasItem* canvas, Rect2 rect, Color tint)>;
    static constexpr int32_t HeadCrop = 40;  // the most source rows of a head graphic shown

    ChoiceCard(const std::string& text, IconPainter icon, std::optional<std::string> tooltip = std::nullopt);

    float IconSize = 30;
    int32_t FontSize = 12;
    int32_t ReservedLines = 1;
    bool Side = false;

    bool Selected() const { return _selected; }
    void SetSelected(bool on);
    void Repaint() { QueueRedraw(); }
    const std::vector<std::string>& Lines() const { return _lines; }
    bool Pending() const { return _pending; }
    // Where the picture goes for the card's size and layout.
    Rect2 IconRect() const;

    Event<> Pressed;

    static IconPainter Head(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                            std::function<int32_t()> head);
    static IconPainter Banner(Color colour);
    static IconPainter Gender(bool female);
    static IconPainter ClassItem(const Core::Data::GfxTable& gfx, const Core::Data::ClassIcon* item,
                                 const std::string& className);
    static IconPainter Class(const std::string& className);

protected:
    void _Process(double delta) override;
    void _Draw() override;
    void _GuiInput(const Ref<InputEvent>& event) override;

private:
    std::vector<std::string> _lines;
    IconPainter _icon;
    bool _pending = false;
    bool _hover = false;
    bool _selected = false;
};

}
