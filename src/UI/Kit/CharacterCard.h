#pragma once
// The small card of one character on the selection screen: its figure over a candle glow when hovered or
// selected, the name in its status colour and a status bar, or "Muerto" and a pale ghost for a dead character.
// A second form offers to create a new character. The card reports clicks; its owner sets Selected.
#include <cstdint>
#include <string>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "UI/Kit/CharacterPreview.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class CharacterCard : public Control {
public:
    static constexpr Vector2 CardSize{92, 120};
    static constexpr Color GhostTint{0.72f, 0.82f, 0.95f, 0.55f};
    static constexpr float FigureZoom = 0.6410256f;  // the game's own scale
    static constexpr float FigureSide = 92;
    static constexpr float IdleFade = 0.2f;          // of the way towards InkSoft, for an idle card's name

    CharacterCard();
    CharacterCard(const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                  const Core::Protocol::CharacterEntry& entry, const std::string& tooltip);
    // Freed by its owner like any node.
    static CharacterCard* NewCard(const std::string& tooltip);

    bool Selected() const { return _selected; }
    void SetSelected(bool on);
    bool IsNewCard() const { return _new; }
    bool Hovered() const { return _hover; }
    CharacterPreview* Figure() const { return _preview; }

    // The candle glow every card shares.
    static const Ref<Texture2D>& Pool();
    // The name's colour as drawn now.
    Color NameColour() const;

    Event<> Pressed;
    Event<> DoubleClicked;

protected:
    void _Ready() override;
    void _Process(double delta) override;
    void _Draw() override;
    void _GuiInput(const Ref<InputEvent>& event) override;

private:
    void DrawNew(Rect2 rect);
    void HoverOn();
    void HoverOff();

    CharacterPreview* _preview = nullptr;
    std::string _name;
    uint8_t _status = 0;
    bool _dead = false;
    bool _new = false;
    bool _hover = false;
    bool _selected = false;
};

}
