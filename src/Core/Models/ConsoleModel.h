#pragma once
// The game console's log: three tabs (0 General, 1 Facción, 2 Party), each with its own lines and a new-lines
// flag for lines that arrived while another tab was shown. The version changes with every line and every change
// of the selected tab or of a flag.
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace Morvek::Core {

struct ConsoleLine {
    std::string Text;
    uint8_t Red = 255, Green = 255, Blue = 255;
    bool Bold = false, Italic = false;
    bool operator==(const ConsoleLine&) const = default;
};

class ConsoleModel {
public:
    static constexpr int TabCount = 3;
    static constexpr int TabGeneral = 0, TabFaction = 1, TabParty = 2;
    static constexpr size_t MaxLines = 200;  // per tab; the oldest goes first
    // Line kinds of the HUD's own calls.
    static constexpr int KindChat = 0, KindSystem = 3, KindFriend = 6;
    // Channels of ChannelLine (4, the clan, goes to the clan feed instead).
    static constexpr uint8_t ChannelFaction = 1, ChannelParty = 2, ChannelClan = 4;

    int Selected() const { return _selected; }
    // Tabs outside 0..2 are ignored; selecting a tab clears its new-lines flag.
    void Select(int tab);
    bool HasNew(int tab) const;
    const std::deque<ConsoleLine>& Log(int tab) const;
    uint32_t Version() const { return _version; }

    // A line of a kind (0 chat, 3 system, 6 friend; anything else reads as system) on the General tab, in the
    // kind's colour.
    void Add(int kind, std::string_view text);
    // A line in a given colour (chat colour codes).
    void Add(int kind, std::string_view text, uint8_t r, uint8_t g, uint8_t b);
    void AddTo(int tab, ConsoleLine line);

    void Take(const Protocol::ConsoleLine& msg);    // a styled line for a tab (out of range -> General)
    void Take(const Protocol::ConsoleNotice& msg);  // a line of a kind
    void Take(const Protocol::ChannelLine& msg);    // faction and party lines to their tabs, others to General

    static ConsoleLine KindStyle(int kind);

private:
    std::array<std::deque<ConsoleLine>, TabCount> _logs;
    std::array<bool, TabCount> _new{};
    int _selected = TabGeneral;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
