#pragma once
// Pacing of the enter-world overlay: light born on the character (ignite), cooling to embers while the game
// loads (hold), then opening onto the game (open). Created inactive with Alpha = Zoom = 1.
namespace Morvek::Core {

class EnterTimeline {
public:
    static constexpr float IgniteSeconds = 0.6f;
    static constexpr float OpenSeconds = 0.8f;
    static constexpr float EmberSeconds = 2.0f; // hold time until the light has cooled to embers

    bool Active() const { return _active; }
    float Alpha() const { return _alpha; }
    float Zoom() const { return _zoom; }
    float Blur() const { return _blur; }
    float Flash() const { return _flash; }
    float Dim() const { return _dim; }
    float Open() const { return _open; }

    void Begin();
    // Ends the run at once: inactive, back to the created values.
    void Cancel() { *this = EnterTimeline(); }
    // The hold ends on the first step with `ready` after the ignite; the run ends by itself after the opening.
    void Step(float delta, bool ready);
    // The game takes the mouse from half-way through the opening, and whenever the timeline is inactive.
    bool LetsMouseThrough() const { return !_active || (_phase == Phase::Opening && _open >= 0.5f); }

private:
    enum class Phase { Igniting, Holding, Opening };
    void Apply();
    bool _active = false;
    Phase _phase = Phase::Igniting;
    float _t = 0;    // seconds in the current phase
    float _held = 0; // seconds held so far
    float _alpha = 1, _zoom = 1, _blur = 0, _flash = 0, _dim = 0, _open = 0;
};

} // namespace Morvek::Core
