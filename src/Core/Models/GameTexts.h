#pragma once
// Texts and small readings the game view, the HUD and the character screens share: name colours and tags,
// piles, positions and percentages, console lines of casting and working, arena and rating lines, damage labels,
// the names the menus prepare and the entries of the NPC, player and party-member menus.
#include "Core/Protocol/Messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Morvek::Core {

struct GameTexts {
    using Rgb = std::array<uint8_t, 3>;

    // ---- Characters ----
    // Status byte: 0 citizen, 1 criminal, 2 newbie, 3 neutral, 4..8 staff (7 administrator), 41 and 73 the realms.
    static Rgb StatusColour(uint8_t status);
    // "[Administrador]" for staff, "<Clan>" for a clan, in that order.
    static std::vector<std::string> StatusTags(uint8_t status, std::string_view clan);
    // An NPC's status only counts when it marks one (criminal or a realm); others keep the NPC colour.
    static bool NpcStatusApplies(uint8_t status);
    static bool IsStaff(uint8_t status) { return status >= 4 && status <= 8; }
    // A floor pile's count ("1.500"); none for a single object.
    static std::optional<std::string> PileText(int64_t count);
    // Experience through the level with at most one decimal ("45,5"); "100" at the top level (next 0).
    static std::string PercentText(uint32_t experience, uint32_t next);
    static std::string NumberText(int64_t n);
    static std::string PositionText(uint16_t map, uint8_t x, uint8_t y); // "Mapa 12 (50, 43)"
    // "Nunca jugó", "Jugó recién", "Jugó hace 5 minutos", "... 3 horas", "... 2 días".
    static std::string LastPlayedText(uint32_t lastPlayed, int64_t nowUnixSeconds);
    // CharacterEntry.Faction: 0 neutral, 1 Corvessa, 2 Duskhal.
    static std::string FactionName(uint8_t faction);
    static Rgb FactionColour(uint8_t faction);
    static std::vector<std::string> FactionTags(uint8_t faction, std::string_view clan);
    // Equipment sockets of a character entry in kind order: sword, shield, helmet, tunic.
    static const std::array<std::string_view, 4>& EquipmentCaptions();

    // ---- Console lines ----
    static std::string CooldownLine(std::string_view spell, uint32_t msLeft); // "«Dardo» estará listo en 1,5 s."
    static std::string WorkSkillLine(int skillNumber);                         // skill number = catalogue index + 1
    static std::string GatherKindLine(int gatherKind);
    // The working banner's title for an activity (Working.Activity).
    static std::string ActivityTitle(uint8_t activity);
    // Jail time left for the HUD, rounded up to whole minutes: "5 min", "1 h 05 min"; "" when free.
    static std::string JailTimeText(double seconds);
    // ArenaState.State: 0 none, 1 waiting, 2 countdown, 3 fight, 4 round over, 5 finished; movement freezes during
    // the countdown and between rounds.
    static bool ArenaFrozen(uint8_t state);
    static std::string BattleRatingLine(const Protocol::BattleRating& r);

    // ---- Damage ----
    struct DamageLabel {
        std::string Text;
        uint32_t Colour = 0; // r bits 0-7, g 8-15, b 16-23
        float Scale = 1;
        uint8_t Effect = 0;  // 1 stab, 2 critical
    };
    static bool DamageValid(const Protocol::Damage& d);
    // Damage reads as its amount, healing (a negative amount) as "+n" in green; stabs and criticals stand out.
    static DamageLabel ReadDamage(const Protocol::Damage& d);

    // ---- Chat and names ----
    // Typing shows to others only for a real message: not blank, not a command ("/...").
    static bool TypingShown(std::string_view text);
    // A name as requests carry it: trimmed, inner blanks collapsed.
    static std::string PrepareName(std::string_view name);
    // The greeting the player menu sends to a player (menu id 23).
    static std::string GreetingLine(std::string_view name);
    // ChatLine.Colour: 0 plain; 1 white, 2 red, 3 blue, 4 green, 5 amber, 6 violet, 7 parchment; others plain.
    static std::optional<Rgb> ChatColour(uint8_t code);
    // The line a typed text sends from a console tab: General as typed, the faction and party tabs through their
    // channel commands ("/fmsg ", "/pmsg "); a command is always sent as typed; a blank text sends nothing ("").
    static std::string ChatSubmitLine(std::string_view text, int tab);
    static std::string ChatPlaceholder(int tab);
    // A pet's disc tooltip: name, health (or spent), mark.
    static std::string PetTooltip(const Protocol::PetEntry& pet);
};

// The entries of the context menus; ids are fixed numbers the HUD acts on.
struct MenuCatalog {
    struct Entry {
        std::string Text;
        int Id;
        bool operator==(const Entry&) const = default;
    };
    static constexpr int Trade = 10, Vault = 12, Invite = 13, Quests = 14, NpcA = 15, NpcB = 16, Gamble = 17,
                         AddFriend = 18, Transfer = 20, ReleaseOwnPet = 21, Spectate = 22, Greet = 23, Remove = 24,
                         AskJoin = 25, PassLead = 300, Expel = 301, Locate = 302, Leave = 303, Dissolve = 304;
    // From the NPC's flags; the own pet may be released; removal for staff that may remove NPCs.
    static std::vector<Entry> NpcEntries(uint8_t npcFlags, bool ownPet, bool removalAllowed);
    static std::vector<Entry> PlayerEntries(bool mayInvite, bool notFriend, bool isAdmin, bool staffSixOrSeven,
                                            bool noParty);
    // The leader acts on the member; everyone may locate them or leave.
    static std::vector<Entry> MateEntries(bool ownLeads);
};

} // namespace Morvek::Core
