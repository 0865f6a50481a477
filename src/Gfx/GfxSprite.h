#pragma once
// One graphic of the graphics table shown in the world, under a y-sorted parent: its y is the tile's
// bottom edge plus a sort bias, and the graphic is drawn back at the tile's top-left corner. Works per
// frame only while its pages load or while it animates; shows a hover outline and a pile count.
#include <optional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Gfx {

class GfxOutline;

class GfxSprite : public Node2D {
public:
    static constexpr int PileFontSize = 17;
    static constexpr int PileOutline = 4;
    static constexpr float PileBoxWidth = 61;  // right-aligned, so the count sits at the lower right corner
    static constexpr float PileAboveBottom = 5;

    // `position`: the tile's top-left corner relative to the origin; `bias`: its sort bias (Px::SortBias).
    GfxSprite(const Core::Data::GfxTable& table, int32_t gfx, Vector2 position, int32_t bias);

    int32_t Gfx() const { return _gfx; }
    void SetGfx(int32_t gfx);
    // The pile count shown under the pointer: the game's pile text for the count (none for a single object).
    void SetPile(int64_t count);
    const std::optional<std::string>& PileText() const { return _pile; }

    bool Pickable() const { return _pickable; }
    void SetPickable(bool pickable);
    bool Hovered() const { return _hovered; }
    // Only a pickable sprite can be hovered.
    void SetHovered(bool hovered);

    // Where the graphic's 64-pixel cell starts, relative to the node.
    Vector2 FrameOrigin() const { return {0, -float(_bias + 64)}; }
    // The frame to draw now (engine millisecond clock).
    const Core::Data::GfxRecord* CurrentFrame() const;
    GfxOutline* OutlineForTests() const { return _outline; }
    bool IsReadyForTests() const { return _ready; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    bool Animated() const;

    const Core::Data::GfxTable* _table;
    int32_t _gfx = 0;
    bool _ready = false;
    std::optional<std::string> _pile;
    bool _pickable = false;
    bool _hovered = false;
    GfxOutline* _outline = nullptr;
    double _nextChange = 0;  // ms
    int32_t _bias;
};

} // namespace Morvek::Gfx
