#pragma once
// The quest journal (#87) and the details last received (#88), with the texts the quest panel shows.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

class QuestModel {
public:
    static constexpr int JournalLimit = 20;
    static constexpr uint8_t AskList = 1, AskDetails = 2, AcceptOffer = 3, AbandonQuest = 4, AskNpcQuests = 5;

    // The journal replaces the old one; details of a journal quest that has left the journal are dropped.
    void Take(const Protocol::QuestList& msg);
    void Take(const Protocol::QuestDetails& msg);
    void DismissDetails();

    const std::vector<Protocol::QuestEntry>& Entries() const { return _entries; }
    // Shared by reference; a new message is a new object.
    const std::shared_ptr<const Protocol::QuestDetails>& Details() const { return _details; }
    // The quest whose details the journal should show: the one shown, else the first ready one, else the first;
    // none while an offer is shown or the journal is empty.
    std::optional<uint16_t> ProposedId() const;
    // The window shows the journal beside an offer whenever the journal has entries.
    bool ListBesideOffer() const { return !_entries.empty(); }
    std::string CountText() const; // "3 de 20 misiones"
    static std::string EmptyHint();
    uint32_t Revision() const { return _revision; }
    uint32_t Version() const { return _revision; }

    // Every objective met (a quest without objectives is never ready).
    static bool Ready(const Protocol::QuestDetails& d);
    // "Te la ofrece Tobías", "Misión ofrecida", "Lista para entregar", "En curso".
    static std::string Subtitle(const Protocol::QuestDetails& d, std::string_view giver);
    static std::string Footer(const Protocol::QuestDetails& d);
    static bool Done(const Protocol::QuestLine& l);
    // "3/10" in the journal, "×10" for an offer.
    static std::string ProgressText(const Protocol::QuestLine& l, bool offer);
    static float Progress(const Protocol::QuestLine& l);

    static Protocol::QuestRequest ListRequest() { return {AskList, 0, 0}; }
    static Protocol::QuestRequest DetailsRequest(uint16_t id) { return {AskDetails, id, 0}; }
    static Protocol::QuestRequest AcceptRequest(int32_t npc) { return {AcceptOffer, 0, npc}; }
    static Protocol::QuestRequest AbandonRequest(uint16_t id) { return {AbandonQuest, id, 0}; }
    static Protocol::QuestRequest NpcQuestsRequest(int32_t npc) { return {AskNpcQuests, 0, npc}; }

private:
    std::vector<Protocol::QuestEntry> _entries;
    std::shared_ptr<const Protocol::QuestDetails> _details;
    uint32_t _revision = 0;
};

} // namespace Morvek::Core
