/*
 * Shows the name, level, class, health and mana of the watched character in a panel that fades in
 * and out. The constructor builds the whole node tree once. From then on _Process polls the model
 * each frame: a new revision copies the values into the labels and bars, and the spectating flag
 * steers the fade, which also decides visibility.
 */
#include "UI/Kit/SpectateBox.h"

#include "UI/Kit/StatBar.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

using P = MorvekTheme::Palette;
using F = MorvekTheme::Fonts;

// The model is held by reference and must outlive the box. The class name function may be empty.
SpectateBox::SpectateBox(const Core::SpectateModel& model, ClassNameFn className)
    : _model(model), _className(std::move(className)) {
    _name = new Label();
    _name->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _name->SetClipText(true);
    _name->SetSizeFlagsHorizontal(ExpandFill);
    _name->SetLabelSettings(MorvekTheme::Label(F::Title(), 17, P::GoldHi, 4, P::BurnDark));
    _level = new Label();
    _level->SetHorizontalAlignment(HorizontalAlignment::Right);
    _level->SetLabelSettings(MorvekTheme::Label(F::Caps(), 14, P::Ink, 3, P::BurnDark));
    _class = new Label();
    _class->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    _class->SetClipText(true);
    _class->SetLabelSettings(MorvekTheme::Label(F::Caps(), 13, P::InkSoft, 3, P::BurnDark));
    _hp = new StatBar("hp", "Salud");
    _hp->SetCustomMinimumSize({0, 19});
    _mana = new StatBar("mana", "Maná");
    _mana->SetCustomMinimumSize({0, 19});

    SetThemeTypeVariation("PanelLeather");
    SetCustomMinimumSize({280, 108});
    SetMouseFilter(MouseFilterEnum::Ignore);
    // Self-modulate dims the panel's own drawing and not its children, so the text stays clear of
    // the plate's alpha; modulate covers both and is left to the fade.
    SetSelfModulate(Color(1, 1, 1, PlateAlpha));
    SetModulate(Color(1, 1, 1, 0));
    // _Process is what shows the box again, so it has to keep running while the box is hidden.
    Hide();

    auto* margin = new MarginContainer();
    margin->AddThemeConstantOverride("margin_left", 12);
    margin->AddThemeConstantOverride("margin_right", 12);
    margin->AddThemeConstantOverride("margin_top", 8);
    margin->AddThemeConstantOverride("margin_bottom", 10);
    auto* stack = new VBoxContainer();
    stack->AddThemeConstantOverride("separation", 4);
    auto* head = new HBoxContainer();
    head->AddThemeConstantOverride("separation", 8);
    // These containers cover the panel and would otherwise catch the pointer that the panel itself
    // lets through.
    for (Control* c : std::initializer_list<Control*>{margin, stack, head}) c->SetMouseFilter(MouseFilterEnum::Ignore);
    head->AddChild(_name);
    head->AddChild(_level);
    stack->AddChild(head);
    stack->AddChild(_class);
    stack->AddChild(_hp);
    stack->AddChild(_mana);
    margin->AddChild(stack);
    AddChild(margin);
}

void SpectateBox::_Process(double delta) {
    // The revision is noted even when nobody is watched, and the widgets then keep their last
    // values, so the box fades out with its text intact.
    if (int64_t(_model.Revision()) != _seen) {
        _seen = _model.Revision();
        if (_model.Spectating()) {
            _name->SetText(_model.Name());
            _level->SetText(_model.LevelCaption());
            const auto cls = _className ? _className(_model.ClassId()) : std::nullopt;
            _class->SetText(cls.value_or(""));
            // Without a class name the label is hidden and the bars move up into its place.
            _class->SetVisible(!_class->Text().empty());
            _hp->Set(_model.Health(), _model.MaxHealth());
            _mana->Set(_model.Mana(), _model.MaxMana());
            // Passing no value removes the override again once the maximum is above zero.
            _mana->SetTextOverride(_model.MaxMana() <= 0 ? std::optional<std::string>("Sin maná") : std::nullopt);
        }
    }
    // Moves linearly, a full fade lasting FadeSeconds; a change of state midway turns back from
    // the current value without a jump.
    _show = Mathf::MoveToward(_show, _model.Spectating() ? 1.0f : 0.0f, float(delta) / FadeSeconds);
    SetVisible(_show > 0);
    const float hidden = 1 - _show;
    // The cubic curve makes the box appear quickly and settle gently: halfway, at 0.5, the alpha
    // is already 0.875.
    SetModulate(Color(1, 1, 1, 1 - hidden * hidden * hidden));
}

void SpectateBox::_Draw() {
    // The alpha above 1 is the look as designed: the hairline stays bright under the plate's self-modulate.
    DrawLine({6, 1}, {Size().X - 6, 1}, Color(P::Gold, 1.3333333f), 1, false);
}

}
