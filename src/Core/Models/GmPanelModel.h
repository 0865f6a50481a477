#pragma once
// The staff panel (#74-#81): rank and sections, the creature catalogue, bots, bosses, world status, item and
// character searches and the open character sheet, with the texts and request factories of its pages.
#include "Core/Data/Balance.h"
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Morvek::Core {

// The bots page's filter; 0 in class, race or a level bound means no limit; State is a bot-state option value.
struct BotFilter {
    int ClassId = 0, RaceId = 0, Lowest = 0, Highest = 0, State = 0;
};

// The character search page's filter; the request factory clamps every field to what the wire carries.
struct CharacterSearchFilter {
    std::string Name, Account;
    int MinLevel = 0, MaxLevel = 0, RaceId = 0, ClassId = 0;
    Protocol::CharacterSearchRequest Request(int page) const;
};

class GmPanelModel {
public:
    using Option = std::pair<std::string, int>;
    using LevelRange = std::pair<int, int>;
    static constexpr uint8_t OpRank = 1, OpBots = 4, OpWithdrawBots = 7, OpWorld = 8, OpSave = 9, OpRain = 10,
                             OpAutoSpectate = 11, OpResetBots = 12, OpBosses = 13;
    static constexpr uint8_t BotCreate = 1, BotSummon = 2, BotWithdraw = 3;
    static constexpr int StateAll = 0, StateInWorld = 1, StateOutside = 2, StateInBattle = 3, StateUncreated = 4;
    // MaxGold: the most gold a character may carry, the limit the server applies to a staff edit.
    static constexpr int64_t MaxExperienceGift = 2000000000, MaxGold = 200000000;
    static constexpr int MaxSkill = 100;

    void Take(const Protocol::GmRank& msg);
    void Take(const Protocol::GmNpcCatalog& msg);
    void Take(const Protocol::GmBots& msg);
    void Take(const Protocol::GmBosses& msg, uint64_t nowMs);
    void Take(const Protocol::WorldStatus& msg, uint64_t nowMs);
    void Take(const Protocol::ItemSearchPage& msg);
    void Take(const Protocol::CharacterSearchPage& msg);
    void Take(const Protocol::CharacterSheet& msg);
    uint32_t Version() const { return _version; }

    // Rank and permissions.
    bool RankKnown() const { return _rank.RankKnown; }
    const std::string& RankName() const { return _rank.RankName; }
    const std::vector<std::string>& Sections() const { return _rank.Sections; }
    bool CanEdit() const { return _rank.RankKnown && _rank.CanEdit; }
    bool CanSpectate() const { return _rank.RankKnown && _rank.CanSpectate; }
    bool CanControlAccess() const { return _rank.RankKnown && _rank.CanControlAccess; }
    // The administrator is the rank that controls the server's access.
    bool IsAdmin() const { return CanControlAccess(); }

    // Open character sheet (shared by reference; each message is a new object).
    const std::shared_ptr<const Protocol::CharacterSheet>& OpenSheet() const { return _sheet; }
    void ForgetSheet();

    // Creature catalogue.
    const std::vector<Protocol::NpcEntry>& Npcs() const { return _npcs; }
    bool NpcsLoaded() const { return _npcsLoaded; }
    // Entries whose name holds the text (ignoring case) or whose number starts with it; all for a blank text.
    std::vector<Protocol::NpcEntry> FilterNpcs(std::string_view text) const;
    // The catalogue request while the catalogue has not arrived, else none.
    std::optional<Protocol::NpcCatalogRequest> CatalogRequest() const;

    // Bots.
    const std::vector<Protocol::BotEntry>& Bots() const { return _bots.Bots; }
    bool BotsLoaded() const { return _botsLoaded; }
    bool BattlePlay() const { return _bots.BattlePlay; }
    int CreatedCount() const { return _bots.Created; }
    int InWorldCount() const { return _bots.InWorld; }
    std::optional<Protocol::GmCommandRequest> BotListRequest() const { return Protocol::GmCommandRequest{OpBots}; }
    std::vector<Protocol::BotEntry> FilterBots(const BotFilter& f) const;
    std::vector<int> ClassIds() const; // ascending, each once
    std::vector<int> RaceIds() const;
    // (lowest, highest) level among the bots; (1, 1) without bots.
    LevelRange Levels() const;

    // Bosses and world.
    const std::vector<Protocol::BossEntry>& Bosses() const { return _bosses; }
    bool BossesLoaded() const { return _bossesLoaded; }
    uint64_t BossesReceivedMs() const { return _bossesMs; }
    const std::optional<Protocol::WorldStatus>& World() const { return _world; }
    uint64_t WorldReceivedMs() const { return _worldMs; }

    // Searches.
    const std::optional<Protocol::ItemSearchPage>& ItemPage() const { return _items; }
    const std::optional<Protocol::CharacterSearchPage>& CharacterPage() const { return _chars; }

    // ---- Texts and catalogues of the pages ----
    static std::string SectionTitle(std::string_view key);
    static const std::vector<Option>& ItemTypeOptions();
    static const std::vector<Option>& BotStateOptions();
    // The level pair for the steppers when the bots' range changes: a bound still at the old range's edge follows
    // the new range; one the staff member moved keeps its value, clamped into the new range.
    static LevelRange DeriveLevels(LevelRange previous, LevelRange next, int currentLow, int currentHigh);
    static std::string BotDescription(const Protocol::BotEntry& b, const Data::Balance* balance);
    static std::string BotActionCaption(const Protocol::BotEntry& b);
    static Protocol::BotActionRequest BotAction(const Protocol::BotEntry& b);
    static std::array<uint8_t, 3> SideColour(uint8_t side);
    static std::string SideName(uint8_t side);
    static std::pair<std::string, std::string> BattlePlayCaption(bool on); // caption, tooltip
    static std::string BossStateLine(const Protocol::BossEntry& b, uint64_t elapsedMs);
    static std::string WorldStateLine(const Protocol::WorldStatus& w, uint64_t elapsedMs);
    static std::string LastSaveLine(const Protocol::WorldStatus& w, uint64_t elapsedMs);
    static std::string NextSaveLine(const Protocol::WorldStatus& w, uint64_t elapsedMs);
    static std::string BattleStateText(const Protocol::WorldStatus& w);
    static std::string BattleOpenCaption(const Protocol::WorldStatus& w);
    // Asked before turning the battle server off while it is open to players; none otherwise.
    static std::optional<std::string> DisableBattleConfirm(const Protocol::WorldStatus& w);
    static std::string ItemDescription(const Protocol::ItemEntry& e);
    static std::string PageCaption(uint16_t page, uint16_t pages); // "Página 2 de 5"
    static std::string CharacterDescription(const Protocol::CharacterSearchRow& r, const Data::Balance* balance);
    static std::string CharacterTag(const Protocol::CharacterSearchRow& r);
    // "45 s", "12 min 30 s", "1 h 05 min".
    static std::string DurationText(int64_t seconds);
    // Jail time in minutes: "12 min", "1 h 5 min"; "" for none.
    static std::string JailText(int32_t minutes);

    // ---- The character sheet ----
    static std::vector<std::string> TabList(bool canEdit);
    static std::string TabCaption(std::string_view tab) { return std::string(tab); }
    static std::optional<std::string> ValueOf(const Protocol::CharacterSheet& s, std::string_view section,
                                              std::string_view key);
    static const std::vector<Protocol::SheetEntry>& SectionEntries(const Protocol::CharacterSheet& s,
                                                                   std::string_view section);
    // Progress through the level, 0..1 (1 at the top level).
    static double ExperienceFraction(const Protocol::CharacterSheet& s);
    // "1.234 / 5.000" (or "1234/5000") -> (1234, 5000); none for anything else. Also the vital bars' "cur/max".
    static std::optional<std::pair<int64_t, int64_t>> SplitPair(std::string_view text);
    struct InventoryValue {
        std::string Name;
        int64_t Amount = 0;
        bool Equipped = false;
    };
    // "Espada larga × 3" with an optional " · equipado"; none for anything else.
    static std::optional<InventoryValue> SplitInventoryValue(std::string_view text);
    // A value as shown: trimmed, "—" when empty.
    static std::string DisplayValue(std::string_view value);
    // A penalty entry is active unless its value says none ("", "No", "—", "0").
    static bool PenaltyActive(std::string_view value);
    static const std::vector<std::string>& OmittedGeneralKeys();
    static std::optional<Protocol::GiveExperienceRequest> GiveExperience(const Protocol::CharacterSheet& s, int64_t amount);
    static std::optional<Protocol::SetGoldRequest> SetGold(const Protocol::CharacterSheet& s, int64_t amount);
    // None unless one value per catalogue skill, each 0..100, and something changed.
    static std::optional<Protocol::SaveSkillsRequest> SaveSkills(const Protocol::CharacterSheet& s,
                                                                 const std::vector<int>& values);
    // None for no name, minutes outside 1..60 or a blank reason.
    static std::optional<Protocol::JailRequest> Jail(std::string_view name, int minutes, std::string_view reason);

private:
    void Changed() { ++_version; }
    Protocol::GmRank _rank;
    std::shared_ptr<const Protocol::CharacterSheet> _sheet;
    std::vector<Protocol::NpcEntry> _npcs;
    Protocol::GmBots _bots;
    std::vector<Protocol::BossEntry> _bosses;
    std::optional<Protocol::WorldStatus> _world;
    std::optional<Protocol::ItemSearchPage> _items;
    std::optional<Protocol::CharacterSearchPage> _chars;
    uint64_t _bossesMs = 0, _worldMs = 0;
    bool _npcsLoaded = false, _botsLoaded = false, _bossesLoaded = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
