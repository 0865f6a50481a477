/*
 * Joins two bases that share many names: CharacterView holds the state and draws, and
 * CharacterViewHooks is the interface callers work through. Getters read the view's fields at the
 * time of the call, and most setters pass straight on to the view's method of the same name.
 * Events travel the other way, from the view's signals to the callbacks of the hooks, and are
 * linked in the constructor.
 */
#pragma once
// The drawn character view as the game controller drives it: the controller's hooks mapped onto the view's own
// fields and operations, so the controller never depends on how a character is drawn.
#include "Game/CharacterView.h"
#include "Game/GameController.h"

namespace Morvek::Game {

// Final, so the overrides below are the last word on each hook. Being the view itself and not a
// wrapper, it has the same lifetime as the node in the scene.
class ControlledView final : public CharacterView, public CharacterViewHooks {
public:
    ControlledView(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars, const CharacterLook& look);

    // Gives a caller that holds only the hooks a way to the scene node.
    Node2D* AsNode() override { return this; }
    Node2D* Visual() override { return CharacterView::Visual(); }

    // The qualification is needed: inside this class the bare name means the method, which hides
    // the field of the same name in the view.
    int32_t Id() const override { return CharacterView::Id; }
    uint8_t Kind() const override { return CharacterView::Kind; }
    std::string DisplayName() const override { return CharacterView::DisplayName; }
    Vector2i Tile() const override { return CharacterView::Tile; }
    uint8_t Heading() const override { return CharacterView::Heading; }
    bool Ghost() const override { return CharacterView::Ghost; }
    uint8_t NpcFlags() const override { return CharacterView::NpcFlags(); }
    uint8_t Status() const override { return CharacterView::Status; }
    double StepProgress() const override { return MoveT(); }
    Vector2 DrawnPos() const override { return CharacterView::DrawnPos(); }
    // Hands out a reference to the view's own field, so a caller can change it as well as read it,
    // and the reference is good only as long as the view lives.
    bool& Foot() override { return CharacterView::Foot; }
    // Collects the current appearance in the form the constructor accepts, in the order body,
    // head, helmet, weapon, shield. Those five are narrowed to 16 bits.
    CharacterLook Look() const override {
        return {CharacterView::Id, CharacterView::Kind, CharacterView::DisplayName, CharacterView::Tile, CharacterView::Heading,
                uint16_t(Body), uint16_t(CharacterView::Head), uint16_t(Helmet), uint16_t(Weapon), uint16_t(Shield)};
    }

    void SetHeading(uint8_t heading) override;
    void MoveTo(Vector2i tile, uint8_t heading, double stepSec, bool catchUp) override;
    void Snap(Vector2i tile, uint8_t heading) override;
    // Naming the base matters here and in the forwards below: without it the call would find this
    // override again and recurse without end.
    void SetStatus(uint8_t status) override { CharacterView::SetStatus(status); }
    void SetClan(const std::string& clan) override { CharacterView::SetClan(clan); }
    void SetHp(uint8_t hp) override { CharacterView::SetHp(hp); }
    void SetNpcFlags(uint8_t flags) override { CharacterView::SetNpcFlags(flags); }
    // Writes the field and nothing else; no redraw is requested here.
    void SetGhost(bool ghost) override { CharacterView::Ghost = ghost; }
    void SetHiddenLook(bool hidden) override;
    void SetLook(uint16_t body, uint16_t head, uint16_t helmet, uint16_t weapon, uint16_t shield) override {
        CharacterView::SetLook(body, head, helmet, weapon, shield);
    }
    void Say(const std::string& text, std::optional<Color> colour) override;
    void SayTyped(const std::string& text) override { CharacterView::SayTyped(text); }
    void SayWords(const std::string& text) override { CharacterView::SayWords(text); }
    void SetTyping(bool on) override { CharacterView::SetTyping(on); }
    void SetHoming(bool on, const std::string& text) override { CharacterView::SetHoming(on, text); }
    void SetDizzy(int32_t ms) override { CharacterView::SetDizzy(ms); }
    void SetPetrified(int32_t ms) override { CharacterView::SetPetrified(ms); }
    void SetPower(uint8_t kind, int32_t ms) override { CharacterView::SetPower(kind, ms); }
    void SetHeld(int32_t first, int32_t second) override { CharacterView::SetHeld(first, second); }
    void LevelUp() override { CharacterView::LevelUp(); }
    void Revived() override { CharacterView::Revived(); }
    void Swing() override { CharacterView::Swing(); }
    void PlayFx(int32_t effect, int32_t loops) override { CharacterView::PlayFx(effect, loops); }
    void ShowDamage(const std::string& text, Color colour, float scale) override {
        CharacterView::ShowDamage(text, colour, scale);
    }
    void Stabbed() override { CharacterView::Stabbed(); }
    void CriticalHit() override { CharacterView::CriticalHit(); }
    void ShowGain(int32_t gfx, int32_t amount) override { CharacterView::ShowGain(gfx, amount); }
    void SetOverlayVisible(bool on) override { CharacterView::SetOverlayVisible(on); }
    void SetHovered(bool on) override { CharacterView::SetHovered(on); }
    void SetBoostPulse(float pulse) override { CharacterView::SetBoostPulse(pulse); }
    void SetTrapZone(bool on, std::optional<Vector2i> hover) override { CharacterView::SetTrapZone(on, hover); }
    void ApplyFxOptions() override { CharacterView::ApplyFxOptions(); }
};

} // namespace Morvek::Game
