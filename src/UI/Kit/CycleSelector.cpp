/*
 * Lets the player step through a list of options with two buttons, or with clicks and the wheel on
 * the value itself. Every route goes through Step, which moves the index with wrap-around,
 * refreshes the text and emits Changed. SetOptions and SetValue refresh without emitting, so
 * owners can set a state without hearing it back.
 */
#include "UI/Kit/CycleSelector.h"

#include "UI/Kit/ClickSound.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/core/input/Key.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

CycleSelector::CycleSelector(const std::string& caption) {
    _value = new Label();
    _value->SetHorizontalAlignment(HorizontalAlignment::Center);
    _value->SetVerticalAlignment(VerticalAlignment::Center);
    _value->SetClipText(true);
    _value->SetCustomMinimumSize({104, 30});
    // The label has to stop the mouse to receive the clicks and wheel turns handled below.
    _value->SetMouseFilter(MouseFilterEnum::Stop);
    _value->SetMouseDefaultCursorShape(CursorShape::PointingHand);
    _value->SetSizeFlagsHorizontal(ExpandFill);
    _value->SetLabelSettings(
        MorvekTheme::Label(MorvekTheme::Fonts::Body(), 15, MorvekTheme::Palette::GoldHi));

    AddThemeConstantOverride("separation", 4);
    auto* captionLabel = new Label(caption);
    captionLabel->SetThemeTypeVariation("LabelCaps");
    captionLabel->SetCustomMinimumSize({46, 0});
    captionLabel->SetVerticalAlignment(VerticalAlignment::Center);
    auto makeButton = [](const std::string& text, const std::string& tooltip) {
        auto* b = new Button(text);
        b->SetMeta("no_click", true); // Step plays the click
        b->SetThemeTypeVariation("ButtonSoft");
        b->SetCustomMinimumSize({30, 30});
        b->SetFocusMode(FocusModeEnum::None);
        b->SetTooltipText(tooltip);
        return b;
    };
    _prev = makeButton("‹", "Anterior");
    _next = makeButton("›", "Siguiente");
    AddChild(captionLabel);
    AddChild(_prev);
    AddChild(_value);
    AddChild(_next);

    _prev->Pressed.Connect([this] { Step(-1); }, this);
    _next->Pressed.Connect([this] { Step(1); }, this);
    _value->GuiInput.Connect(
        [this](const Ref<InputEvent>& event) {
            auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
            if (!mb || !mb->IsPressed()) return;
            switch (mb->ButtonIndex()) {
            case MouseButton::Left:
            case MouseButton::WheelDown: Step(1); break;
            case MouseButton::Right:
            case MouseButton::WheelUp: Step(-1); break;
            default: break;
            }
            // Any mouse button press is consumed here, even one that does not step, so it does not
            // reach the controls behind.
            _value->AcceptEvent();
        },
        this);
    Refresh();
}

void CycleSelector::SetOptions(std::vector<Option> options) {
    // The list must never be empty, since Refresh reads the current entry and Step wraps by the
    // count.
    if (options.empty()) options.push_back({"Todas", 0});
    _options = std::move(options);
    _i = 0;
    Refresh();
}

void CycleSelector::SetValue(int32_t value) {
    // A value that is not in the list selects the first option; among duplicates the first match
    // wins.
    _i = 0;
    for (size_t k = 0; k < _options.size(); ++k)
        if (_options[k].second == value) {
            _i = int(k);
            break;
        }
    Refresh();
}

void CycleSelector::Step(int delta) {
    PlayClick();
    const int count = int(_options.size());
    // PosMod keeps the result in range for negative steps as well: with three options, going back
    // from 0 gives 2.
    _i = Mathf::PosMod(_i + delta, count);
    Refresh();
    // Comes last, so listeners find the new index and text in place.
    Changed.Emit();
}

void CycleSelector::Refresh() { _value->SetText(_options[size_t(_i)].first); }

}
