/*
 * A fixed-height control that keeps its own copy of a quest entry, paints it and reports a left
 * press through Pressed.
 */
#pragma once
// One clickable line of the quest journal: the title and whether the quest is ready to hand in.
#include "Core/Protocol/Messages.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class QuestRow : public Control {
public:
    static constexpr float Height = 50;
    static constexpr int TitleSize = 16, StatusSize = 13;
    // Measured from the row's top-left corner. The 12 at the left pairs with the w - 24 text width
    // in _Draw, which leaves 12 free at the right too.
    static constexpr Vector2 TitleAt{12, 21}, StatusAt{12, 40};
    static constexpr float MarkerWidth = 3;
    static constexpr const char* ReadyText = "✔ Lista para entregar";
    static constexpr const char* OngoingText = "En curso";

    QuestRow(const Core::Protocol::QuestEntry& entry, bool chosen);

    const Core::Protocol::QuestEntry& Entry() const { return _entry; }
    bool Chosen() const { return _chosen; }
    bool Hover() const { return _hover; }

    Event<> Pressed;

protected:
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Draw() override;

private:
    // Held by value, so the row doesn't depend on the lifetime of the entry it was built from.
    Core::Protocol::QuestEntry _entry;
    bool _chosen;
    bool _hover = false;
};

} // namespace Morvek::UI
