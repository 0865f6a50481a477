/*
 * State behind the login and character screens, with no drawing or network code of its own. The
 * roster and the queue take server messages and turn them into Spanish display text; the queue
 * also needs Step called regularly, so its times move between messages. Skill points gather
 * locally until BuildRequest packs them. The caps-lock belief and the update ratio are small
 * separate calculations.
 */
#include "Core/Models/CapsLockTracker.h"
#include "Core/Models/EntryQueueModel.h"
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Models/RosterModel.h"
#include "Core/Models/UpdateProgress.h"

#include "Core/Models/NumberFormat.h"
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace Str = engine::Str;

// The entries are copied but the balance is kept by reference, so it must outlive the model.
RosterModel::RosterModel(const Protocol::CharacterList& list, const Data::Balance& balance)
    : _entries(list.Characters), _balance(balance) {
    _max = list.MaxCharacters > 0 ? list.MaxCharacters : std::max(0, balance.MaxCharacters);
    _selected = _entries.empty() ? -1 : 0;
}

// The pointer leads into the model's own list, so it must not outlive the model.
const Protocol::CharacterEntry* RosterModel::TryGetSelected() const {
    if (_selected < 0 || _selected >= static_cast<int>(_entries.size())) return nullptr;
    return &_entries[static_cast<size_t>(_selected)];
}

bool RosterModel::Select(int index) {
    if (index < 0 || index >= static_cast<int>(_entries.size())) return false;
    _selected = index;
    return true;
}

int RosterModel::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (Str::EqualsIgnoreCase(_entries[i].Name, name)) return static_cast<int>(i);
    return -1;
}

std::string RosterModel::CountText() const { return std::to_string(_entries.size()) + "/" + std::to_string(_max); }

std::string RosterModel::WhoLine(const Protocol::CharacterEntry& e) const {
    const auto* c = _balance.Class(e.ClassId);
    if (!c) return {};
    return "Nivel " + std::to_string(e.Level) + " · " + c->Name;
}

std::string RosterModel::CardText(const Protocol::CharacterEntry& e) const {
    std::string who = WhoLine(e);
    // An unknown class still shows its level, so the card's first line is not blank.
    if (who.empty()) who = "Nivel " + std::to_string(e.Level);
    std::string out = who + "\nOro: " + NumberFormat::Grouped(e.Gold);
    if (e.Dead) out += "\nMuerto";
    return out;
}

int EntryQueueModel::Apply(const Protocol::QueuePosition& msg) {
    switch (msg.State) {
    case StateWaiting:
        // A new wait restarts the clock and the starting place; later updates of the same wait
        // keep both.
        if (!_waiting) {
            _waited = 0;
            _firstPlace = msg.Place;
        }
        _waiting = true;
        _place = msg.Place;
        // Keeps the text from saying something like "Lugar 12 de 10".
        _length = std::max(msg.Length, msg.Place);
        _firstPlace = std::max(_firstPlace, msg.Place); // sent back in the queue: measure from there
        _estimate = msg.EstimateSeconds;
        _sinceUpdate = 0;
        return StateWaiting;
    case StateTurn:
    case StateLeft:
        _waiting = false;
        return msg.State;
    default: return msg.State;
    }
}

void EntryQueueModel::Step(double deltaSeconds) {
    // The negated comparison also refuses NaN, which would otherwise stay in both clocks for good.
    if (!_waiting || !(deltaSeconds > 0) || !std::isfinite(deltaSeconds)) return;
    _waited += deltaSeconds;
    _sinceUpdate += deltaSeconds;
}

double EntryQueueModel::Ratio() const {
    // Place 1 or less counts as arrived, except before any place is known, when both are 0. This
    // also keeps the divisor below above zero.
    if (_place <= 1 || _firstPlace <= 1) return _place == 0 && _firstPlace == 0 ? 0.0 : 1.0;
    // First seen at 41 and now at 21 gives 20 / 40 = 0.5. The places are unsigned, and Apply keeps
    // the first one at least as large as the current, so the subtraction cannot wrap.
    return std::clamp(double(_firstPlace - _place) / double(_firstPlace - 1), 0.0, 1.0);
}

std::string EntryQueueModel::PlaceText() const {
    return "Lugar " + NumberFormat::Grouped(_place) + " de " + NumberFormat::Grouped(_length);
}

std::string EntryQueueModel::EstimateText() const {
    const double left = std::max(0.0, _estimate - _sinceUpdate);
    if (left < 60) return "Entrás en menos de un minuto";
    // Rounds up: 121 seconds left reads as 3 minutes.
    const int64_t minutes = static_cast<int64_t>(std::ceil(left / 60.0));
    return "Entrás en unos " + NumberFormat::Grouped(minutes) + " minutos";
}

std::string EntryQueueModel::WaitedText() const {
    const int64_t s = static_cast<int64_t>(_waited);
    const int64_t sec = s % 60;
    // 125 seconds gives "2:05"; there is no hours part, so 3725 gives "62:05".
    return "Esperando hace " + NumberFormat::Grouped(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

void EntryQueueModel::Reset() { *this = EntryQueueModel(); }

int PendingSkillPoints::Total() const {
    int t = 0;
    for (int p : _pending) t += p;
    return t;
}

std::optional<int> PendingSkillPoints::Pending(int skill) const {
    if (skill < 0 || skill >= static_cast<int>(_pending.size())) return std::nullopt;
    return _pending[static_cast<size_t>(skill)];
}

bool PendingSkillPoints::CanAdd(int skill, int committedValue, int freePoints) const {
    const auto p = Pending(skill);
    // `freePoints` must not already have the pending points taken off, since Total() counts them
    // here. With 98 committed, 1 pending is allowed one more and 2 pending is not.
    return p && Total() < freePoints && committedValue + *p < SkillCap;
}

bool PendingSkillPoints::TryAdd(int skill, int committedValue, int freePoints) {
    if (!CanAdd(skill, committedValue, freePoints)) return false;
    ++_pending[static_cast<size_t>(skill)];
    return true;
}

bool PendingSkillPoints::TryRemove(int skill) {
    const auto p = Pending(skill);
    if (!p || *p <= 0) return false;
    --_pending[static_cast<size_t>(skill)];
    return true;
}

void PendingSkillPoints::Clear() { std::fill(_pending.begin(), _pending.end(), 0); }

// Sends one byte per skill, zeros included, so each position matches its skill index. The pending
// points stay until Clear is called.
std::optional<Protocol::SkillAssignRequest> PendingSkillPoints::BuildRequest() const {
    if (Total() == 0) return std::nullopt;
    Protocol::SkillAssignRequest r;
    for (int p : _pending) r.Points.push_back(static_cast<uint8_t>(std::clamp(p, 0, 255)));
    return r;
}

void CapsLockTracker::CapsPressed() {
    // With no letter seen yet there is no belief to flip.
    if (_known) _on = !_on;
}

void CapsLockTracker::Observe(char32_t unicode, bool shiftHeld) {
    const char32_t upper = Str::ToUpperChar(unicode), lower = Str::ToLowerChar(unicode);
    if (upper == lower) return; // no case: tells nothing
    const bool isUpper = unicode == upper;
    _known = true;
    // 'A' without Shift or 'a' with Shift means on; 'A' with Shift means off.
    _on = isUpper != shiftHeld;
}

double UpdateProgress::Ratio() const {
    if (Total <= 0) return 0.0;
    return std::clamp(double(Done) / double(Total), 0.0, 1.0);
}

} // namespace Morvek::Core
