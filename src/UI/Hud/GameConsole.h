#pragma once
// The in-game chat and message log: three channel tabs over a scrolling rich-text log, the chat line below it
// (moved in by the owner) and the logo as a faint watermark behind the text. Rebuilds its text only when the
// console model's version changes.
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "Core/Models/ConsoleModel.h"
#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/RichTextLabel.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

class ConsoleTabButton;

class GameConsole : public PanelContainer {
public:
    static constexpr int TextSize = 12;          // every text style of the log
    static constexpr size_t CharsPerLine = 48;   // reserve per line when the text is built
    static constexpr float WatermarkAlpha = 0.08f;
    static constexpr const char* LogoPath = "res://assets/brand/logo.png";

    GameConsole();
    ~GameConsole() override;

    // Filled by the game view and the Hud; the console only reads it.
    Core::ConsoleModel& Model() { return _model; }
    const Core::ConsoleModel& Model() const { return _model; }

    // Selects a tab in the model and raises TabChanged.
    void Select(int tab);
    // Moves a control (the chat line) below the log.
    void AttachInput(Control* input);
    // Writes one line as BBCode: colour, bold outside italic, and every "[" escaped so players' text never styles.
    static void Append(std::string& out, const Core::ConsoleLine& line);
    // The whole log of one tab, lines separated by "\n".
    static std::string Build(const std::deque<Core::ConsoleLine>& log);
    void PlaceMark();
    bool WatermarkShown() const;

    Event<int> TabChanged;

    RichTextLabel* TextForTests() const { return _text; }
    ConsoleTabButton* TabForTests(int tab) const { return _tabs[size_t(tab)]; }
    TextureRect* MarkForTests() const { return _mark; }
    Control* MarkBoxForTests() const { return _markBox; }
    VBoxContainer* ColumnForTests() const { return _v; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    Core::ConsoleModel _model;
    std::array<ConsoleTabButton*, Core::ConsoleModel::TabCount> _tabs{};
    RichTextLabel* _text;
    VBoxContainer* _v;
    Control* _markBox;
    TextureRect* _mark;
    int64_t _shown = -1;
};

} // namespace Morvek::UI
