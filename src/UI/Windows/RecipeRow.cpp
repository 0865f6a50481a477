/*
 * Paints one recipe line and emits Clicked on a left press. The list of reasons decides most of
 * the look: when it is empty the recipe can be made and the status tells how many, otherwise the
 * first reason is shown in red. The row doesn't select itself; its owner calls SetSelected, which
 * only changes the painting.
 */
#include "UI/Windows/RecipeRow.h"

#include <algorithm>

#include "Audio/AudioSystem.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "Core/Models/NumberFormat.h"
#include "UI/ItemIcon.h"
#include "UI/MorvekTheme.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;

namespace {
constexpr float SelectedFillAlpha = 0.13f, HoverFillAlpha = 0.07f, FrameAlpha = 0.75f, FrameWidth = 1.2f;
constexpr float ReasonAlpha = 0.9f;

// Puts a line break between entries and none at the ends; an empty list gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}
} // namespace

RecipeRow::RecipeRow(const Core::Data::GfxTable& gfx, Core::Protocol::WorkRecipe recipe, std::vector<std::string> reasons,
                     int32_t affordable, bool skilled)
    : _gfx(&gfx), _recipe(std::move(recipe)), _reasons(std::move(reasons)), _affordable(affordable), _skilled(skilled) {
    SetCustomMinimumSize(MinSize);
    SetMouseFilter(MouseFilterEnum::Stop);
    SetMouseDefaultCursorShape(CursorShape::PointingHand);
    SetFocusMode(FocusModeEnum::None);
    // The tooltip lists every reason, while the row itself has space for the first one only. The
    // affordable count is used only when there are no reasons.
    SetTooltipText(!_reasons.empty() ? JoinLines(_reasons)
                                     : "Lo podés fabricar (te alcanza para " + std::to_string(_affordable) + ").");
    MouseEntered.Connect([this] { _hover = true; QueueRedraw(); }, this);
    MouseExited.Connect([this] { _hover = false; QueueRedraw(); }, this);
}

void RecipeRow::SetSelected(bool selected) {
    // Lets the owner call this on all its rows without queuing needless redraws.
    if (selected == _selected) return;
    _selected = selected;
    QueueRedraw();
}

std::string RecipeRow::StatusText() const {
    if (!_reasons.empty()) return _reasons.front();
    return _affordable == 1 ? "Te alcanza para 1" : "Te alcanza para " + Core::NumberFormat::Grouped(_affordable);
}

void RecipeRow::_GuiInput(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->IsPressed() || mb->ButtonIndex() != MouseButton::Left) return;
    // The click sound is skipped when no audio system exists; the click itself still goes out.
    if (auto* audio = Audio::AudioSystem::Instance()) audio->Ui();
    Clicked.Emit();
    AcceptEvent();
}

void RecipeRow::_Process(double) { QueueRedraw(); }

void RecipeRow::DrawOutlined(CanvasItem* canvas, const Ref<Font>& font, Vector2 at, const std::string& text, float width, int size,
                             Color colour) {
    // The outline is drawn first so that the text lands on top of it.
    canvas->DrawStringOutline(font, at, text, HorizontalAlignment::Left, width, size, Outline, Color(0, 0, 0, OutlineAlpha));
    canvas->DrawString(font, at, text, HorizontalAlignment::Left, width, size, colour);
}

void RecipeRow::_Draw() {
    const Vector2 s = Size();
    const float w = s.X, h = s.Y;
    // The paint order matters: the box first, then the translucent fills, and the icon and texts
    // last, so that no fill dims them.
    DrawStyleBox(MorvekTheme::Box(_selected ? "skill_active" : "skill"), Rect2(0, 0, w, h));
    if (_selected) {
        DrawRect(Rect2(2, 2, w - 4, h - 4), Color(P::Candle, SelectedFillAlpha));
        DrawRect(Rect2(1, 1, w - 2, h - 2), Color(P::Gold, FrameAlpha), false, FrameWidth);
        DrawRect(Rect2(2, 4, 3, h - 8), P::GoldHi);
    } else if (_hover) {
        DrawRect(Rect2(2, 2, w - 4, h - 4), Color(P::Candle, HoverFillAlpha));
    }
    ItemIcon::DrawGfx(this, *_gfx, _recipe.Graphic, IconRect);
    // Selection wins over a blocked recipe: a selected row has a bright name even when it can't be
    // made, and only the status text still shows the reason.
    const Color nameColour = _selected ? P::GoldHi : _reasons.empty() ? P::Ink : P::InkSoft;
    // At the minimum width of 352 the name gets 352 - 106 = 246, so it ends by x = 306 and leaves
    // 46 for the skill number.
    DrawOutlined(this, MorvekTheme::Fonts::Body(), {TextX, NameBaseline}, _recipe.Name, w - TextRoom, NameFont, nameColour);
    DrawString(MorvekTheme::Fonts::Italic(), {TextX, StatusBaseline}, StatusText(), HorizontalAlignment::Left, w - TextRoom, StatusFont,
               _reasons.empty() ? P::Forest : Color(P::Blood, ReasonAlpha));
    const std::string skill = std::to_string(_recipe.Skill);
    // The number is measured first so that it can end at a fixed right edge: in a row 352 wide, a
    // number 20 wide starts at 352 - 14 - 20 = 318.
    const float S = MorvekTheme::Fonts::CapsBold()->GetStringSize(skill, HorizontalAlignment::Left, -1, SkillFont).X;
    DrawOutlined(this, MorvekTheme::Fonts::CapsBold(), {w - SkillRight - S, SkillBaseline}, skill, -1, SkillFont,
                 _skilled ? P::GoldHi : P::Blood);
    const std::string caption = "trabajo";
    const float T = MorvekTheme::Fonts::Caps()->GetStringSize(caption, HorizontalAlignment::Left, -1, CaptionFont).X;
    const float M = std::max(S, T);
    DrawString(MorvekTheme::Fonts::Caps(), {w - SkillRight - M / 2 - T / 2 - (M - S) / 2, CaptionBaseline}, caption,
               HorizontalAlignment::Left, -1, CaptionFont, P::InkFaded);
}

} // namespace Morvek::UI
