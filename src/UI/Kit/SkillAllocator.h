#pragma once
// The block of skill rows in which the player spreads free skill points: a free-points line, then per skill
// its name, "−", the value, "+" and a thin meter. Clicks go to the pending-points model; the owner commits.
#include <functional>
#include <string>
#include <vector>

#include "Core/Models/PendingSkillPoints.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"

namespace Morvek::UI {

class SkillRowBack;
class ValueMeter;

class SkillAllocator : public VBoxContainer {
public:
    static constexpr int Cap = 100;
    static constexpr float ValueWidth = 32; // pixels

    using CurrentFn = std::function<int32_t(int skill)>;
    using FreeFn = std::function<int32_t()>;

    // The skills are the shared catalogue's unless a list is given.
    SkillAllocator(Core::PendingSkillPoints& model, CurrentFn current, FreeFn free, int32_t columns,
                   int32_t scrollHeight, std::vector<std::string> skillNames = CatalogueNames());

    bool ShowPoints() const { return _showPoints; }
    // Read once, when the rows are built.
    void SetShowPoints(bool show) { _showPoints = show; }

    void Refresh();

    Event<> Changed;

    int SkillCount() const { return int(_skillNames.size()); }
    Label* PointsLabel() const { return _points; }
    Label* NameLabel(int i) const { return _names[size_t(i)]; }
    Label* ValueLabel(int i) const { return _values[size_t(i)]; }
    Button* MinusButton(int i) const { return _minus[size_t(i)]; }
    Button* PlusButton(int i) const { return _plus[size_t(i)]; }
    ValueMeter* Meter(int i) const { return _meters[size_t(i)]; }
    SkillRowBack* Row(int i) const { return _rows[size_t(i)]; }
    // The column box holding skill i's row.
    Control* ColumnOf(int i) const;

    // The shared label styles.
    static const Ref<LabelSettings>& NameOn();
    static const Ref<LabelSettings>& NameOff();
    static const Ref<LabelSettings>& ValZero();
    static const Ref<LabelSettings>& ValOn();
    static const Ref<LabelSettings>& ValMax();
    static const Ref<LabelSettings>& ValPending();

    static std::vector<std::string> CatalogueNames();

protected:
    void _Ready() override;

private:
    Control* BuildRow(int i);
    static Button* Small(const std::string& text, const std::string& tooltip);

    Core::PendingSkillPoints& _model;
    CurrentFn _current;
    FreeFn _free;
    int32_t _columns;
    int32_t _scrollHeight;
    std::vector<std::string> _skillNames;
    bool _showPoints = true;
    bool _built = false;
    Label* _points;
    std::vector<Label*> _names, _values;
    std::vector<Button*> _minus, _plus;
    std::vector<ValueMeter*> _meters;
    std::vector<SkillRowBack*> _rows;
};

}
