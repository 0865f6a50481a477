/*
 * Holds the latest journal and the latest quest details, and turns them into what the panel shows.
 * Incoming messages replace the stored data whole and raise the revision, so a view can compare
 * numbers to see that something changed. The text and progress helpers are static and read only
 * the record passed in.
 */
#include "Core/Models/QuestModel.h"

#include "Core/Models/NumberFormat.h"

#include <algorithm>

namespace Morvek::Core {

void QuestModel::Take(const Protocol::QuestList& msg) {
    _entries = msg.Entries;
    // Offers are exempt, since an offered quest need not be in the journal and a list refresh
    // would otherwise close it.
    if (_details && !_details->Offer &&
        std::none_of(_entries.begin(), _entries.end(), [&](const auto& e) { return e.Id == _details->Id; }))
        _details.reset();
    ++_revision;
}

void QuestModel::Take(const Protocol::QuestDetails& msg) {
    _details = std::make_shared<const Protocol::QuestDetails>(msg);
    ++_revision;
}

void QuestModel::DismissDetails() {
    _details.reset();
    ++_revision;
}

std::optional<uint16_t> QuestModel::ProposedId() const {
    if (_details) return _details->Offer ? std::nullopt : std::optional<uint16_t>(_details->Id);
    if (_entries.empty()) return std::nullopt;
    // List order decides between several ready quests.
    for (const auto& e : _entries)
        if (e.Ready) return e.Id;
    return _entries.front().Id;
}

std::string QuestModel::CountText() const {
    return std::to_string(_entries.size()) + " de " + std::to_string(JournalLimit) + " misiones";
}

std::string QuestModel::EmptyHint() {
    return "Hablá con los personajes que te ofrecen trabajo para recibir misiones. Tu diario guarda hasta " +
           std::to_string(JournalLimit) + " a la vez.";
}

bool QuestModel::Ready(const Protocol::QuestDetails& d) {
    // all_of is true for an empty list, hence the separate check for objectives.
    return !d.Objectives.empty() && std::all_of(d.Objectives.begin(), d.Objectives.end(), Done);
}

std::string QuestModel::Subtitle(const Protocol::QuestDetails& d, std::string_view giver) {
    if (d.Offer) return giver.empty() ? "Misión ofrecida" : "Te la ofrece " + std::string(giver);
    return Ready(d) ? "Lista para entregar" : "En curso";
}

std::string QuestModel::Footer(const Protocol::QuestDetails& d) {
    if (d.Offer) return "Aceptala para anotarla en tu diario.";
    if (Ready(d)) return "Volvé con quien te la dio para cobrar la recompensa.";
    return "";
}

// Either the message's flag or the count is enough. Without Amount > 0, a 0/0 line would pass as
// done.
bool QuestModel::Done(const Protocol::QuestLine& l) { return l.Done || (l.Amount > 0 && l.Have >= l.Amount); }

std::string QuestModel::ProgressText(const Protocol::QuestLine& l, bool offer) {
    if (offer) return "×" + NumberFormat::Grouped(l.Amount);
    // Surplus is hidden: 12 of 10 reads 10/10.
    int have = std::min<int>(l.Have, l.Amount);
    return NumberFormat::Grouped(have) + "/" + NumberFormat::Grouped(l.Amount);
}

float QuestModel::Progress(const Protocol::QuestLine& l) {
    // Avoids dividing by zero; with no amount the flag alone gives a full or empty bar.
    if (l.Amount == 0) return Done(l) ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(l.Have) / static_cast<float>(l.Amount));
}

} // namespace Morvek::Core
