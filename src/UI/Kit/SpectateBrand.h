#pragma once
// The corner mark of spectator mode: the game logo, the web-site line and, on battle-server maps,
// "Battle Server".
#include <functional>
#include <string>

#include "Core/Models/SpectateModel.h"
#include "Morvek.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class SpectateBrand : public VBoxContainer {
public:
    static constexpr float LogoW = 150; // pixels
    static constexpr float LogoH = 59;  // pixels
    static constexpr float FadeSeconds = 0.16f;
    static constexpr const char* BattleLine = "Battle Server";
    static constexpr const char* LogoPath = "res://assets/brand/logo.png";

    // The web-site line; a product setting.
    static const std::string& Site() { return SiteRef(); }
    static void SetSite(std::string site) { SiteRef() = std::move(site); }

    // Without a predicate the battle line never shows.
    SpectateBrand(const Core::SpectateModel& model, std::function<bool()> inBattle = nullptr);

    float ShowLevel() const { return _show; }
    Label* BattleLabel() const { return _battle; }
    Label* SiteLabel() const { return _site; }
    TextureRect* Logo() const { return _logo; }

protected:
    void _Process(double delta) override;

private:
    static std::string& SiteRef();

    const Core::SpectateModel& _model;
    std::function<bool()> _inBattle;
    TextureRect* _logo;
    Label* _site;
    Label* _battle;
    float _show = 0;
};

}
