#pragma once
// One recipe of the workshop list: the product's icon and name, how many can be made or why none can, and the
// work skill it asks for. A click selects it. Holds a copy of what the window gave it and never reads a model.
#include <string>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

class RecipeRow : public Control {
public:
    static constexpr Vector2 MinSize{352, 50};
    static constexpr Rect2 IconRect{10, 5, 40, 40};
    static constexpr float TextX = 60, NameBaseline = 22, StatusBaseline = 40;
    static constexpr float TextRoom = 106;   // width kept free for the skill at the right
    static constexpr float SkillRight = 14;  // the skill number ends this far from the right edge
    static constexpr float SkillBaseline = 26, CaptionBaseline = 39;
    static constexpr int NameFont = 15, StatusFont = 12, SkillFont = 16, CaptionFont = 9;
    static constexpr int Outline = 3;
    static constexpr float OutlineAlpha = 0.6f;

    RecipeRow(const Core::Data::GfxTable& gfx, Core::Protocol::WorkRecipe recipe, std::vector<std::string> reasons, int32_t affordable,
              bool skilled);

    const Core::Protocol::WorkRecipe& Recipe() const { return _recipe; }
    bool Selected() const { return _selected; }
    void SetSelected(bool selected);
    bool Hovered() const { return _hover; }
    // "Te alcanza para n" or the first reason.
    std::string StatusText() const;

    Event<> Clicked;

    // The text over a dark outline, so it reads on any row; shared with the material lines.
    static void DrawOutlined(CanvasItem* canvas, const Ref<Font>& font, Vector2 at, const std::string& text, float width, int size,
                             Color colour);

protected:
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _gfx;
    Core::Protocol::WorkRecipe _recipe;
    std::vector<std::string> _reasons;
    int32_t _affordable;
    bool _skilled;
    bool _hover = false;
    bool _selected = false;
};

} // namespace Morvek::UI
