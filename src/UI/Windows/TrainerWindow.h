#pragma once
// A creature trainer: one button per creature the trainer brings; pressing one asks for it.
#include "Core/Models/TrainerModel.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Windows/RequestSink.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::UI {

class TrainerWindow : public ParchmentWindow {
public:
    static constexpr float TextWidth = 320;
    static constexpr Vector2 ButtonSize{300, 38};

    explicit TrainerWindow(const Core::TrainerModel& model);
    ~TrainerWindow() override;

    const SendFn& Send() const { return _send; }
    void SetSend(SendFn send) { _send = std::move(send); }
    void Present();
    // Forces the next visible frame to rebuild, as the trainer-list handler does before opening.
    void Invalidate() { _shown = -1; }

    // Probes.
    engine::Label* TextForTests() const { return _text; }
    VBoxContainer* RowsForTests() const { return _rows; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    const Core::TrainerModel& _model;
    SendFn _send;
    int64_t _shown = -1;
    engine::Label* _text;
    VBoxContainer* _rows;
    bool _laidOut = false;
};

} // namespace Morvek::UI
