#pragma once
// The leather plate of spectator mode: the watched character's name, level, class and health and mana bars.
// Texts and bars follow the spectate model's revision; the plate fades in and out with spectating.
#include <functional>
#include <optional>
#include <string>

#include "Core/Models/SpectateModel.h"
#include "Morvek.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PanelContainer.h"

namespace Morvek::UI {

class StatBar;

class SpectateBox : public PanelContainer {
public:
    static constexpr float PlateAlpha = 0.6f;
    static constexpr float FadeSeconds = 0.16f;

    using ClassNameFn = std::function<std::optional<std::string>(int32_t classId)>;

    SpectateBox(const Core::SpectateModel& model, ClassNameFn className);

    float ShowLevel() const { return _show; }
    Label* NameLabel() const { return _name; }
    Label* LevelLabel() const { return _level; }
    Label* ClassLabel() const { return _class; }
    StatBar* HealthBar() const { return _hp; }
    StatBar* ManaBar() const { return _mana; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::SpectateModel& _model;
    ClassNameFn _className;
    Label* _name;
    Label* _level;
    Label* _class;
    StatBar* _hp;
    StatBar* _mana;
    int64_t _seen = -1;
    float _show = 0;
};

}
