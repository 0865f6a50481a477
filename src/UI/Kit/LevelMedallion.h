#pragma once
// The level disc: a steel-and-gold medallion with "NIVEL" and the level, an experience ring round it (or four
// studs without one), a red ribbon under it with the class name, and a golden flash when the level rises.
#include <cstdint>
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

class LevelMedallion : public Control {
public:
    static constexpr float FlashSeconds = 2.4f;
    static constexpr float RibbonTop = 65;

    LevelMedallion();

    void Set(int32_t level, const std::string& className);
    int32_t Level() const { return _level; }
    const std::string& ClassName() const { return _class; }
    float Progress() const { return _progress; }
    // Below 0 means no ring (-1); above 1 is 1.
    void SetProgress(float value);
    bool ProgressMaxed = false;
    float Flash() const { return _flash; }

    // The ribbon's font size for a class name at this control's width (14 down to 11).
    int RibbonSize(const std::string& className) const;
    static int LevelSize(int32_t level);

    static std::vector<Vector2> Shift(const std::vector<Vector2>& points, Vector2 by);
    static std::vector<Vector2> Close(const std::vector<Vector2>& points);

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    void Centered(const Ref<Font>& font, const std::string& text, float baseline, int size, Color colour, int outline);
    void DrawProgressRing(Vector2 centre, float r);
    void DrawRibbon(const std::string& name, float top);

    int32_t _level = 0;
    std::string _class;
    float _progress = -1;
    float _flash = 0;
    bool _seen = false;
};

}
