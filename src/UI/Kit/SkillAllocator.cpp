/*
 * Builds rows of skills in columns and keeps them in step with a pending-points model and two
 * callbacks, one for committed values and one for free points. The constructor prepares the
 * arrays, _Ready builds the rows and Refresh fills them in. A click asks the model for the change,
 * emits Changed if it was accepted and refreshes the whole block. Nothing here listens to the
 * model or the callbacks, so after a change from elsewhere the owner must call Refresh.
 */
#include "UI/Kit/SkillAllocator.h"

#include "Core/Models/SkillCatalog.h"
#include "UI/Kit/ClickSound.h"
#include "UI/Kit/SkillRowBack.h"
#include "UI/Kit/ValueMeter.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

// Like the other styles below, made on first use and shared by every allocator, so editing the
// returned object restyles all labels that use it.
const Ref<LabelSettings>& SkillAllocator::NameOn() {
    static auto s = MorvekTheme::Label(F::Body(), 14, P::Ink);
    return s;
}
const Ref<LabelSettings>& SkillAllocator::NameOff() {
    static auto s = MorvekTheme::Label(F::Body(), 14, P::InkSoft);
    return s;
}
const Ref<LabelSettings>& SkillAllocator::ValZero() {
    static auto s = MorvekTheme::Label(F::CapsBold(), 15, P::InkFaded);
    return s;
}
const Ref<LabelSettings>& SkillAllocator::ValOn() {
    static auto s = MorvekTheme::Label(F::CapsBold(), 15, P::Ink, 2, Color(0, 0, 0, 0.6f));
    return s;
}
const Ref<LabelSettings>& SkillAllocator::ValMax() {
    static auto s = MorvekTheme::Label(F::CapsBold(), 15, P::GoldHi, 3, P::BurnDark);
    return s;
}
const Ref<LabelSettings>& SkillAllocator::ValPending() {
    static auto s = MorvekTheme::Label(F::CapsBold(), 15, P::Forest, 2, Color(0, 0, 0, 0.7f));
    return s;
}

std::vector<std::string> SkillAllocator::CatalogueNames() {
    std::vector<std::string> names;
    for (auto n : Core::SkillCatalog::SkillNames()) names.emplace_back(n);
    return names;
}

// The model is held by reference and must outlive this control. A column count below 1 becomes 1,
// which keeps the division in _Ready valid. The widget arrays hold null pointers until _Ready
// fills them, while the points label exists from here on.
SkillAllocator::SkillAllocator(Core::PendingSkillPoints& model, CurrentFn current, FreeFn free, int32_t columns,
                               int32_t scrollHeight, std::vector<std::string> skillNames)
    : _model(model), _current(std::move(current)), _free(std::move(free)), _columns(std::max(1, columns)),
      _scrollHeight(scrollHeight), _skillNames(std::move(skillNames)) {
    _points = new Label();
    const size_t n = _skillNames.size();
    _names.resize(n);
    _values.resize(n);
    _minus.resize(n);
    _plus.resize(n);
    _meters.resize(n);
    _rows.resize(n);
}

// Needs the rows built: before _Ready the row pointer is null.
Control* SkillAllocator::ColumnOf(int i) const { return dynamic_cast<Control*>(_rows[size_t(i)]->GetParent()); }

Button* SkillAllocator::Small(const std::string& text, const std::string& tooltip) {
    auto* b = new Button(text);
    b->SetMeta("no_click", true); // the row's handlers play the click
    b->SetTooltipText(tooltip);
    b->SetThemeTypeVariation("ButtonCompact");
    b->SetFocusMode(FocusModeEnum::None);
    b->SetCustomMinimumSize({24, 20});
    b->SetSizeFlagsVertical(ShrinkCenter);
    return b;
}

void SkillAllocator::_Ready() {
    AddThemeConstantOverride("separation", 6);
    // Refresh recolours this settings object in place, so it must not be one of the shared styles.
    _points->SetLabelSettings(MorvekTheme::Label(F::CapsBold(), 15, P::GoldHi));
    _points->SetVisible(_showPoints);
    AddChild(_points);

    auto* columns = new HBoxContainer();
    columns->SetSizeFlagsHorizontal(ExpandFill);
    columns->AddThemeConstantOverride("separation", 18);
    const int n = SkillCount();
    // Rounds up, so that no skill is left over: 22 skills in 3 columns give 8 per column, filled
    // as 8, 8 and 6.
    const int perColumn = (n + _columns - 1) / _columns;
    for (int j = 0; j < _columns; ++j) {
        auto* column = new VBoxContainer();
        column->SetSizeFlagsHorizontal(ExpandFill);
        column->AddThemeConstantOverride("separation", 0);
        columns->AddChild(column);
        // The bound n cuts the last columns short or leaves them empty: 4 skills in 3 columns fill
        // 2, 2 and 0.
        for (int i = j * perColumn; i < std::min((j + 1) * perColumn, n); ++i) {
            column->AddChild(BuildRow(i));
            // The count restarts in each column, so every column begins with a plain row.
            _rows[size_t(i)]->SetBand((i - j * perColumn) % 2 == 1);
        }
    }
    // With a height of zero or less there is no scroll box and the block takes its full height.
    if (_scrollHeight > 0) {
        auto* scroll = new ScrollContainer();
        scroll->SetCustomMinimumSize({0, float(_scrollHeight)});
        scroll->SetHorizontalScrollMode(ScrollContainer::ScrollMode::Disabled);
        scroll->SetSizeFlagsVertical(ExpandFill);
        scroll->AddChild(columns);
        AddChild(scroll);
    } else {
        AddChild(columns);
    }
    // Must be set before the call, as Refresh returns at once without it.
    _built = true;
    Refresh();
}

Control* SkillAllocator::BuildRow(int i) {
    auto* row = new SkillRowBack();
    row->SetSizeFlagsHorizontal(ExpandFill);
    row->AddThemeConstantOverride("margin_left", 6);
    row->AddThemeConstantOverride("margin_right", 4);
    row->AddThemeConstantOverride("margin_top", 1);
    row->AddThemeConstantOverride("margin_bottom", 2);
    auto* stack = new VBoxContainer();
    stack->AddThemeConstantOverride("separation", 1);
    auto* line = new HBoxContainer();
    line->AddThemeConstantOverride("separation", 4);

    auto* name = new Label(_skillNames[size_t(i)]);
    name->SetSizeFlagsHorizontal(ExpandFill);
    name->SetVerticalAlignment(VerticalAlignment::Center);
    // Clipping lets a long name give way instead of pushing the buttons out of the row.
    name->SetClipText(true);
    name->SetLabelSettings(NameOn());
    auto* minus = Small("\u2212", "Quitar un punto");
    auto* value = new Label();
    value->SetHorizontalAlignment(HorizontalAlignment::Right);
    value->SetVerticalAlignment(VerticalAlignment::Center);
    // A fixed minimum width keeps the buttons in place when the number gains a digit.
    value->SetCustomMinimumSize({ValueWidth, 0});
    value->SetLabelSettings(ValOn());
    auto* plus = Small("+", "Sumar un punto");
    line->AddChild(name);
    line->AddChild(minus);
    line->AddChild(value);
    line->AddChild(plus);

    auto* meter = new ValueMeter();
    meter->SetMax(Cap);
    meter->SetCustomMinimumSize({0, 3});
    stack->AddChild(line);
    stack->AddChild(meter);
    row->AddChild(stack);

    // The index is captured by value, so each handler keeps its own row. A refused removal emits
    // nothing but still refreshes.
    minus->Pressed.Connect(
        [this, i] {
            PlayClick();
            if (_model.TryRemove(i)) Changed.Emit();
            Refresh();
        },
        this);
    plus->Pressed.Connect(
        [this, i] {
            PlayClick();
            // Both callbacks are asked again at the click, so the model decides on current values
            // and not on those last displayed. Changed goes out before Refresh, so its listeners
            // run while the labels still show the old numbers.
            if (_model.TryAdd(i, _current(i), _free())) Changed.Emit();
            Refresh();
        },
        this);

    // Refresh reaches the widgets through these arrays, so a new row must fill every one of them.
    _names[size_t(i)] = name;
    _values[size_t(i)] = value;
    _minus[size_t(i)] = minus;
    _plus[size_t(i)] = plus;
    _meters[size_t(i)] = meter;
    _rows[size_t(i)] = row;
    return row;
}

void SkillAllocator::Refresh() {
    if (!_built) return;
    const int32_t free = _free();
    const int spent = _model.Total();
    // Spent points count as well, so the buttons stay visible once everything is spread and points
    // can still be taken back: 5 free and 5 spent leave 0.
    const bool any = free > 0 || spent > 0;
    // The 64-bit difference can't overflow. It may be negative if the free points drop below the
    // spent ones, and then reads like zero.
    const int64_t left = int64_t(free) - spent;
    if (left > 0)
        _points->SetText("Puntos libres: " + std::to_string(left));
    else
        _points->SetText(any ? "Todos los puntos repartidos" : "Sin puntos libres");
    _points->LabelSettings()->SetFontColor(left > 0 ? P::GoldHi : P::InkSoft);

    for (int i = 0; i < SkillCount(); ++i) {
        const int32_t cur = _current(i);
        // An empty result counts as 0 pending points here, but it also keeps the plus button
        // disabled below.
        const auto entry = _model.Pending(i);
        const int32_t pend = entry.value_or(0);
        const int64_t total = int64_t(cur) + pend;  // committed values come from the server
        auto* value = _values[size_t(i)];
        auto* name = _names[size_t(i)];
        value->SetText(std::to_string(total));
        // Pending comes first, so 98 + 2 shows the pending style and not the one for a full skill.
        value->SetLabelSettings(pend > 0 ? ValPending() : total > 99 ? ValMax() : total > 0 ? ValOn() : ValZero());
        name->SetLabelSettings(total < 1 ? NameOff() : NameOn());
        const std::string& skill = _skillNames[size_t(i)];
        const std::string tip = pend > 0 ? skill + ": " + std::to_string(cur) + " + " + std::to_string(pend) + " = " +
                                               std::to_string(total) + " / 100"
                                         : skill + ": " + std::to_string(total) + " / 100";
        for (auto* l : {name, value}) {
            l->SetTooltipText(tip);
            // Pass lets the labels receive the pointer for their tooltips while events still
            // travel on to the parents.
            l->SetMouseFilter(MouseFilterEnum::Pass);
        }
        _meters[size_t(i)]->Set(cur, pend);
        _minus[size_t(i)]->SetVisible(any);
        _plus[size_t(i)]->SetVisible(any);
        _minus[size_t(i)]->SetDisabled(pend == 0);
        // Adding needs an entry in the model, an unspent point and room below the cap: 97
        // committed and 3 pending already make 100, so the button is off.
        _plus[size_t(i)]->SetDisabled(!(entry.has_value() && spent < free && total < Cap));
    }
}

}
