/*
 * Builds styled lines from direct calls and protocol messages and appends them to per-tab logs.
 * Both Add overloads and the Take overloads end in AddTo, which trims the log, flags a tab that is
 * not showing and moves the version. Select clears that flag again, so a reader can watch the
 * version alone to know when to refresh.
 */
#include "Core/Models/ConsoleModel.h"

namespace Morvek::Core {

namespace {
// Log returns a reference, so a tab out of range needs an object that outlives the call.
const std::deque<ConsoleLine> NoLines;
} // namespace

void ConsoleModel::Select(int tab) {
    if (tab < 0 || tab >= TabCount) return;
    // Choosing the tab already shown changes nothing, so the version stays put and readers have
    // nothing to refresh.
    if (tab == _selected && !_new[static_cast<size_t>(tab)]) return;
    _selected = tab;
    _new[static_cast<size_t>(tab)] = false;
    ++_version;
}

bool ConsoleModel::HasNew(int tab) const { return tab >= 0 && tab < TabCount && _new[static_cast<size_t>(tab)]; }

const std::deque<ConsoleLine>& ConsoleModel::Log(int tab) const {
    return tab >= 0 && tab < TabCount ? _logs[static_cast<size_t>(tab)] : NoLines;
}

ConsoleLine ConsoleModel::KindStyle(int kind) {
    ConsoleLine l;
    switch (kind) {
    case KindChat: l.Red = l.Green = l.Blue = 0xff; break;
    case KindFriend: l.Red = 0x9e; l.Green = 0xe0; l.Blue = 0x8a; l.Italic = true; break;
    default: l.Red = 0xc8; l.Green = 0xd8; l.Blue = 0xf0; break; // system
    }
    return l;
}

void ConsoleModel::Add(int kind, std::string_view text) {
    ConsoleLine l = KindStyle(kind);
    l.Text = std::string(text);
    AddTo(TabGeneral, std::move(l));
}

void ConsoleModel::Add(int kind, std::string_view text, uint8_t r, uint8_t g, uint8_t b) {
    ConsoleLine l = KindStyle(kind);
    l.Text = std::string(text);
    l.Red = r;
    l.Green = g;
    l.Blue = b;
    AddTo(TabGeneral, std::move(l));
}

void ConsoleModel::AddTo(int tab, ConsoleLine line) {
    // Corrected before use because tab indexes both _logs and _new.
    if (tab < 0 || tab >= TabCount) tab = TabGeneral;
    auto& log = _logs[static_cast<size_t>(tab)];
    log.push_back(std::move(line));
    while (log.size() > MaxLines) log.pop_front();
    if (tab != _selected) _new[static_cast<size_t>(tab)] = true;
    ++_version;
}

void ConsoleModel::Take(const Protocol::ConsoleLine& msg) {
    ConsoleLine l{msg.Text, msg.Red, msg.Green, msg.Blue, msg.Bold, msg.Italic};
    AddTo(msg.Tab < TabCount ? msg.Tab : TabGeneral, std::move(l));
}

void ConsoleModel::Take(const Protocol::ConsoleNotice& msg) { Add(msg.Kind, msg.Text); }

void ConsoleModel::Take(const Protocol::ChannelLine& msg) {
    // Starts from the plain white chat style; faction and party lines then replace the colour. A
    // line from another channel, ChannelClan included, stays white on General.
    ConsoleLine l = KindStyle(KindChat);
    l.Text = msg.Sender.empty() ? msg.Text : msg.Sender + "> " + msg.Text;
    int tab = TabGeneral;
    if (msg.Channel == ChannelFaction) {
        tab = TabFaction;
        l.Red = 0xf0; l.Green = 0xb0; l.Blue = 0x60;
    } else if (msg.Channel == ChannelParty) {
        tab = TabParty;
        l.Red = 0x8a; l.Green = 0xc8; l.Blue = 0xf0;
    }
    AddTo(tab, std::move(l));
}

} // namespace Morvek::Core
