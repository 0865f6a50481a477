/*
 * Paints the quest list by hand from a QuestTrackerModel, which holds the quests, their glow
 * levels and the fold. Apply feeds a new list to the model and rings the chime it returns;
 * _Process advances the model each frame and asks for a redraw while something glows or what was
 * drawn is out of date. The header strip is a child control that _Draw places over the painted
 * title, so the clickable area follows the text's width. Model times are seconds from Now(), the
 * one clock behind Apply, Tick and the glow levels.
 */
#include "UI/Hud/QuestTrackerView.h"

#include <algorithm>
#include <cmath>

#include "App/ClientSettings.h"
#include "Audio/AudioSystem.h"
#include "UI/Hud/HeaderToggle.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;
using Fonts = MorvekTheme::Fonts;

namespace {
constexpr float ArrowInset = 19;    // arrow centre from the right edge
constexpr float TitleInset = 32;    // header title's right edge from the right edge
constexpr float HeaderPad = 26;     // header width beyond the title
constexpr float ShadeReach = 54;    // header backdrop beyond the header strip, to the left
constexpr float QuestsTop = 26;
constexpr float TextRightInset = 14;
constexpr int HeaderSize = 12, TitleSize = 15, LineSize = 14;
// The header and the footer have no quest shade behind them, and a quest's shade fades out to the left, where
// its longer lines reach: every text gets a firm rim, and its faded fill is never fainter than what still
// reads at 4.5:1 over that rim.
constexpr float BareRim = 0.95f;
constexpr int BareRimSize = 3;
constexpr float LeastBareAlpha = 0.8f;
}

QuestTrackerView::QuestTrackerView(Core::QuestTrackerModel& model) : _model(model), _toggle(new HeaderToggle()) {
    SetMouseFilter(MouseFilterEnum::Ignore);  // only the header strip takes the mouse
    _model.SetFolded(App::ClientSettings::QuestTrackerFolded());
    _toggle->Pressed.Connect([this] { OnHeaderPressed(); }, this);
    // _Process does not watch the mouse, so a hover change has to ask for its own redraw.
    _toggle->Hovered.Connect([this] { QueueRedraw(); }, this);
    AddChild(_toggle);
}

double QuestTrackerView::Now() { return double(Time::GetTicksMsec()) / 1000.0; }

void QuestTrackerView::OnHeaderPressed() {
    _model.SetFolded(!_model.Folded());
    QueueRedraw();
    if (auto* audio = Audio::AudioSystem::Instance()) audio->Ui();
    Remember();
}

void QuestTrackerView::Remember() {
    // At the end of the frame, so a press never writes the settings file inside input handling.
    CallDeferred([this] { App::ClientSettings::Set("quest_tracker_folded", Variant(_model.Folded())); });
}

void QuestTrackerView::SetFoldedForTests(bool folded) {
    // A header press flips the fold, so the click is sent just when the wanted state differs.
    if (folded != _model.Folded()) _toggle->Click();
}

void QuestTrackerView::Ring(int kind) {
    if (kind == Core::QuestTrackerModel::ChimeNone) return;
    if (auto* audio = Audio::AudioSystem::Instance()) audio->QuestChime(kind == Core::QuestTrackerModel::ChimeReady);
}

void QuestTrackerView::Apply(const Core::Protocol::QuestList& list) {
    Ring(_model.Apply(list, Now()));
    if (_model.SaveFold()) Remember();
    QueueRedraw();
}

void QuestTrackerView::_Process(double) {
    bool animating = _model.Tick(Now());
    // The fold is compared with what _Draw last painted, so a change made straight on the model is
    // noticed too.
    if (!animating && !_wasAnimating && _version == int64_t(_model.Version()) && _drawnCollapsed == _model.Folded()) {
        _wasAnimating = false;
        return;
    }
    // Keeps redrawing while anything glows, and once more after the last glow ends.
    _version = _model.Version();
    QueueRedraw();
    _wasAnimating = animating;
}

// Right-aligns the text at right but does not start it left of TextLeft; the width limit then
// holds back the end. With right at 286, a text 100 wide starts at 186, while one 280 wide starts
// at 14 instead of 6 and has 273 pixels. alpha fades the soft outline alone; the fill brings its
// own opacity in colour.
void QuestTrackerView::Text(const Ref<Font>& font, const std::string& text, float right, float baseline, int size,
                            Color colour, float alpha, float rim) {
    if (!font) return;
    float w = font->GetStringSize(text, HorizontalAlignment::Left, -1, size).X;
    float left = std::max(TextLeft, right - w);
    Vector2 at(left, baseline);
    if (rim > 0)
        DrawStringOutline(font, at, text, HorizontalAlignment::Left, right - left + 1, size, BareRimSize,
                          Color(Pal::BurnDark, rim));
    DrawStringOutline(font, at, text, HorizontalAlignment::Left, right - left + 1, size, 4,
                      Color(Pal::BurnDark, alpha * 0.85f));
    DrawString(font, at, text, HorizontalAlignment::Left, right - left + 1, size, colour);
}

void QuestTrackerView::Shade(Rect2 r, float alpha, std::optional<Color> colour) {
    Color c = colour.value_or(MorvekTheme::BgSolid);
    // The left corners keep the colour's channels at alpha 0, so the fill fades out without
    // shifting hue.
    Color clear(c, 0), full(c, alpha);
    DrawPolygon({r.Position, {r.Position.X + r.Size.X, r.Position.Y}, r.Position + r.Size, {r.Position.X, r.Position.Y + r.Size.Y}},
                {clear, full, full, clear});
}

void QuestTrackerView::_Draw() {
    const float width = Size().X;
    const double t = Now();
    // Recorded before the return for an empty title; a stale value would make _Process queue a
    // redraw every frame.
    _drawnCollapsed = _model.Folded();

    std::string title = _model.HeaderText();
    _toggle->SetVisible(!title.empty());
    if (title.empty()) return;

    const Ref<Font>& caps = Fonts::Caps();
    float tw = caps ? caps->GetStringSize(title, HorizontalAlignment::Left, -1, HeaderSize).X : 0;
    // A title 100 wide gives d = 126: in a view 300 wide the strip spans 166 to 300, the title 168
    // to 268, and the backdrop starts at 120.
    float d = tw + HeaderPad;
    _toggle->SetPosition({width - d - 8, 0});
    _toggle->SetSize({d + 8, HeaderHeight});
    _toggle->SetTooltipText(_model.HeaderTooltip());

    float g = _model.HeaderGlow(t);
    bool hover = _toggle->Hover();
    float o = hover ? 1.0f : std::max(Core::QuestTrackerModel::RestLevel, g);
    Rect2 backdrop(width - d - ShadeReach, 0, d + ShadeReach, HeaderHeight);
    Shade(backdrop, o * 0.42f);
    if (g > 0) Shade(backdrop, g * 0.35f, Pal::Candle);

    Color titleColour = hover ? Pal::GoldHi : Pal::InkSoft.Lerp(Pal::Candle, g);
    Text(caps, title, width - TitleInset, 14, HeaderSize, Color(titleColour, std::max(o, LeastBareAlpha)), o, BareRim);

    // m turns the arrow: folded, its base is at y 7.5 and its tip at 13, pointing down; open, they
    // are at 12.5 and 7, pointing up.
    float l = width - ArrowInset, m = _model.Folded() ? 1.0f : -1.0f;
    DrawColoredPolygon({{l - 5, 10 - 2.5f * m}, {l + 5, 10 - 2.5f * m}, {l, 10 + 3 * m}},
                       Color(hover ? Pal::GoldHi : Pal::Gold, o));
    if (_model.Folded()) return;

    const float right = width - TextRightInset;
    float y = QuestsTop;
    for (const Core::QuestTrackerModel::Quest& quest : _model.Quests()) {
        float u = quest.Level(t);
        bool ready = quest.Ready;
        // A ready quest shows ReadyText in place of its goals, and one without goals still
        // reserves a line. Three open goals give h = 3 * 19 + 28 = 85.
        size_t lines = ready || quest.Objectives.empty() ? 1 : quest.Objectives.size();
        float h = float(lines) * LineHeight + QuestPadding;
        Shade({0, y, width, h}, u * 0.5f);

        // Stretches RestLevel..1 to 0..1, so the bar is plain gold at rest; RestLevel has to stay
        // below 1 for the division.
        float toWax = std::clamp((u - Core::QuestTrackerModel::RestLevel) / (1 - Core::QuestTrackerModel::RestLevel), 0.0f, 1.0f);
        Color accent = ready ? Pal::Forest : Pal::Gold.Lerp(Pal::WaxHi, toWax);
        DrawRect({width - 3, y + 3, 3, h - 6}, Color(accent, u * 0.85f));
        // The quest's own level fades its texts, but never below what reads over the rim.
        const float fill = std::max(u, LeastBareAlpha), rim = BareRim;
        Text(Fonts::Heading(), quest.Title, right, y + 17, TitleSize, Color(ready ? Pal::Forest : Pal::GoldHi, fill), u, rim);

        float b = y + 36;
        if (ready) {
            Text(Fonts::Body(), ReadyText, right, b, LineSize, Color(Pal::Forest, fill), u, rim);
        } else {
            for (const Core::QuestTrackerModel::Objective& goal : quest.Objectives) {
                float e = goal.Glow(t);
                if (e > 0) Shade({width * 0.25f, b - 14, width * 0.75f - 3, LineHeight}, e * 0.35f, Pal::Candle);
                // A glowing count swells: e = 0.5 gives size 16 and e = 1 gives 18.
                int s = LineSize + int(std::nearbyint(e * 4));  // halves to even
                std::string count = goal.Done ? "✔ " + goal.Progress : goal.Progress;
                Color countColour = goal.Done ? Pal::Forest : Pal::Ink.Lerp(Pal::Candle, e);
                const Ref<Font>& bold = Fonts::CapsBold();
                float cw = bold ? bold->GetStringSize(count, HorizontalAlignment::Left, -1, s).X : 0;
                Text(bold, count, right, b + e, s, Color(countColour, fill), u, rim);
                // The count is measured at its swollen size, so the goal text moves left and keeps
                // its 10 pixel gap.
                Text(Fonts::Body(), goal.Text, right - cw - 10, b, LineSize, Color(goal.Done ? Pal::InkSoft : Pal::Ink, fill), u, rim);
                b += LineHeight;
            }
        }
        y += h + QuestGap;
    }

    // y already includes the gap after the last quest; a folded tracker has returned before this
    // point.
    std::string footer = _model.FooterText();
    if (!footer.empty())
        Text(caps, footer, right, y + 8, HeaderSize, Color(Pal::InkSoft, LeastBareAlpha), 0.62f, BareRim);
}

} // namespace Morvek::UI
