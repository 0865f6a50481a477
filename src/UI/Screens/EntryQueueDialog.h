#pragma once
// "Cola de entrada": the player's place in the server's entry queue, an estimate, the time waited and a
// bar, with a way out. Owners pass it every queue position; on the player's turn the owner's go step runs
// after the next drawn frame, so the notice is on screen before the heavy work of entering starts.
#include <functional>

#include "Core/Models/EntryQueueModel.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Kit/StatBar.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class EntryQueueDialog : public ParchmentWindow {
public:
    static constexpr int BodySeparation = 10;
    static constexpr float TextMinWidth = 400;
    static constexpr Vector2 BarSize{340, 18};
    static constexpr Vector2 LeaveSize{190, 40};
    static constexpr double RefreshSeconds = 0.5;
    static constexpr int BarScale = 1000;

    EntryQueueDialog();
    ~EntryQueueDialog() override;

    Core::EntryQueueModel Model;
    bool Leaving = false;

    // Applies a queue position; returns the model's result (1 waiting, 2 turn, 3 left, other: nothing).
    int Apply(const Core::Protocol::QueuePosition& msg, std::function<void()> onLeave);
    void AfterLetterGone(std::function<void()> go);
    void Dismiss();
    void Leave();
    void CloseDialog();
    void Refresh();

    // The bar value for a ratio: thousandths, halves to even.
    static int BarValue(double ratio);

    engine::Label* PlaceForTests() const { return _place; }
    engine::Label* EtaForTests() const { return _eta; }
    engine::Label* WaitedForTests() const { return _waited; }
    StatBar* BarForTests() const { return _bar; }
    engine::Button* LeaveForTests() const { return _leave; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    engine::Label* _place;
    StatBar* _bar;
    engine::Label* _eta;
    engine::Label* _waited;
    engine::Button* _leave;
    std::function<void()> _onLeave;
    double _repaint = 0;
    bool _turnPending = false;
    bool _built = false;
};

} // namespace Morvek::UI
