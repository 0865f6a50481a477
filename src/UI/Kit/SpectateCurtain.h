#pragma once
// The full-view curtain of spectator mode: it hides the view while the watched area loads, over a smoky
// backdrop with a slowly breathing logo. Its timing is the spectate director's; the curtain renders it.
#include <functional>

#include "Core/Models/SpectateDirector.h"
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::UI {

class SpectateCurtain : public Control {
public:
    static constexpr const char* BackdropShader = "res://assets/shaders/spectate_curtain.gdshader";
    static constexpr const char* LogoShader = "res://assets/shaders/spectate_logo.gdshader";
    static constexpr const char* LogoPath = "res://assets/brand/logo.png";

    // The breathing logo with its shine sweep.
    class LogoLayer : public Control {
    public:
        static constexpr float MaxWidth = 720;    // pixels
        static constexpr float WidthShare = 0.62f; // of the layer
        static constexpr double SweepStart = 1.2; // seconds
        static constexpr double SweepEvery = 5;
        static constexpr double SweepSeconds = 1.8;

        explicit LogoLayer(Core::SpectateDirector& director);
        void Tick(double dt);

        double Time() const { return _t; }
        void SetTimeForTests(double t) { _t = t; }
        const Ref<ShaderMaterial>& Mat() const { return _mat; }
        // The sweep parameter for the current time (-1: no shine).
        float Sweep() const;
        // The logo's width before the pulse, at the director's scale.
        float BaseWidth() const;

    protected:
        void _Draw() override;

    private:
        Core::SpectateDirector& _director;
        Ref<Texture2D> _tex;
        Ref<ShaderMaterial> _mat;
        double _t = 0;
    };

    SpectateCurtain(Core::SpectateDirector& director, std::function<bool()> areaReady);

    ColorRect* Backdrop() const { return _backdrop; }
    const Ref<ShaderMaterial>& BackdropMaterial() const { return _bgMat; }
    LogoLayer* Logo() const { return _logo; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    Core::SpectateDirector& _director;
    std::function<bool()> _areaReady;
    ColorRect* _backdrop;
    Ref<ShaderMaterial> _bgMat;
    LogoLayer* _logo;
};

}
