#pragma once
// A skinned button of any of the theme's button styles with an emblem disc overlapping its right end and a
// game graphic drawn inside the disc. The button keeps room for the disc in its right content margin.
#include <cstdint>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class EmblemButton : public engine::Button {
public:
    static constexpr float DiscRoom = 30;     // extra right content margin
    static constexpr float DiscOversize = 10; // the disc is this much taller than the button
    static constexpr float DiscRise = 5;      // and rises this far above it
    static constexpr float DiscInside = 0.62f; // part of the disc over the button; the rest hangs outside
    static constexpr float IconInset = 0.2f;  // of the disc's width, on every side
    static constexpr Color DisabledTint{0.6f, 0.6f, 0.6f, 1};

    EmblemButton(const Core::Data::GfxTable& table, int32_t iconGfx, const std::string& variation);

    // 0 draws no graphic.
    int32_t IconGfx() const { return _iconGfx; }
    void SetIconGfx(int32_t gfx);

    // Sizes and places the disc from the button's size.
    void Place();
    Control* EmblemForTests() const { return _emblem; }

    // The skin base name of a button variation: "ButtonPrimary" -> "button_primary", others "button".
    static std::string SkinBaseOf(const std::string& variation);

protected:
    // Also placed on entering the tree: a size given before that raises no resize.
    void _Ready() override;
    void _Process(double delta) override;

private:
    void DrawEmblem();

    const Core::Data::GfxTable* _table;
    int32_t _iconGfx;
    Control* _emblem;
    bool _pending = false;
};

} // namespace Morvek::UI
