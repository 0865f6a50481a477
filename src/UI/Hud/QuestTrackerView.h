#pragma once
// The quest tracker at the top right of the play area: a clickable header with a fold arrow, then the tracked
// quests with their objectives and counts, glowing where something just changed. The fold state is kept in the
// settings, so it survives restarts.
#include <cstdint>
#include <optional>
#include <string>

#include "Core/Models/QuestTrackerModel.h"
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/Font.h"

namespace Morvek::UI {

class HeaderToggle;

class QuestTrackerView : public Control {
public:
    static constexpr float Width = 300;        // as the Hud places it
    static constexpr float HeaderHeight = 20;
    static constexpr float LineHeight = 19;
    static constexpr float QuestPadding = 28;  // quest block height beyond its lines
    static constexpr float QuestGap = 12;
    static constexpr float TextLeft = 14;      // text never starts left of this
    static constexpr const char* ReadyText = "✔ Lista para entregar";

    explicit QuestTrackerView(Core::QuestTrackerModel& model);

    // Every quest-list message goes here.
    void Apply(const Core::Protocol::QuestList& list);
    // Plays the chime of a kind (0 none, 1 progress, 2 ready).
    static void Ring(int kind);
    // Saves the fold state at the end of the frame.
    void Remember();
    void SetFoldedForTests(bool folded);

    // rim > 0 lays a firm dark rim of that alpha under the soft outline, for text that stands on bare ground.
    void Text(const Ref<Font>& font, const std::string& text, float right, float baseline, int size, Color colour,
              float alpha, float rim = 0);
    void Shade(Rect2 rect, float alpha, std::optional<Color> colour = std::nullopt);

    HeaderToggle* ToggleForTests() const { return _toggle; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    void OnHeaderPressed();
    static double Now();

    Core::QuestTrackerModel& _model;
    HeaderToggle* _toggle;
    int64_t _version = -1;
    bool _wasAnimating = false;
    bool _drawnCollapsed = false;
};

} // namespace Morvek::UI
