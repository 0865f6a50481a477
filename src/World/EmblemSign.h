#pragma once
// A floating sign: a small metal medallion with an icon graphic and a red ribbon with a caption, drawn
// entirely from canvas primitives and gently bobbing. The node's origin is the medallion's centre.
#include <cstdint>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/scene/Node2D.h"

namespace Morvek::World {

class EmblemSign : public Node2D {
public:
    // The proportions of a sign, compared member by member.
    struct EmblemStyle {
        float Radius;   // of the medallion, pixels
        int32_t FontSize;
        float RibbonH;  // height of the ribbon band
        float Pad;      // band width beyond the caption's, in total
        float Bob;      // amplitude of the vertical bob, pixels

        bool operator==(const EmblemStyle&) const = default;
        // "EmblemStyle { Radius = 30, FontSize = 13, RibbonH = 19, Pad = 18, Bob = 4 }"
        std::string ToString() const;
    };
    static constexpr EmblemStyle Large{30, 13, 19, 18, 4};  // over workbenches
    static constexpr EmblemStyle Small{21, 12, 15, 10, 3};  // over non-player characters

    static constexpr float BobSpeed = 2.1f;  // radians per second

    // `phase` (radians) keeps neighbouring signs from bobbing in step.
    EmblemSign(const Core::Data::GfxTable& table, int32_t icon, std::string caption, EmblemStyle style, float phase);

    const std::string& Caption() const { return _caption; }
    void SetCaption(std::string caption);
    const EmblemStyle& Style() const { return _style; }
    // The scale of every detail: 1 for Large.
    float K() const { return _style.Radius / 30; }
    // From the medallion's centre down to the lowest point of the ribbon's tails, not bobbing.
    float BelowCentre() const { return _style.Radius - 6 * K() + _style.RibbonH + 3 * K(); }
    float PhaseForTests() const { return _phase; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    void DrawRibbon(float y, float k);

    const Core::Data::GfxTable* _table;
    int32_t _icon;
    std::string _caption;
    EmblemStyle _style;
    float _phase;
    float _t = 0;  // seconds since creation
};

} // namespace Morvek::World
