/*
 * Turns protocol values into the Spanish texts, colours and menu entries that the game shows. The
 * functions keep no changing state: they answer from fixed tables and rules, and the switches on
 * codes have a default for values they do not list. Number layout is left to NumberFormat and the
 * realm name colours to CreationModel. The MenuCatalog functions build their lists in a fixed
 * order, pairing a caption with the action it stands for.
 */
#include "Core/Models/GameTexts.h"

#include "Core/Models/CreationModel.h"
#include "Core/Models/EffectMath.h"
#include "Core/Models/NumberFormat.h"
#include "Core/Models/SkillCatalog.h"
#include "engine/core/StringUtil.h"

#include <cmath>

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {
// Red lands in the lowest byte: Pack(0x86, 0xc4, 0x6a) is 0x6ac486.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Only exactly 1 takes the singular, so 0 reads as a plural.
std::string Plural(int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}
} // namespace

GameTexts::Rgb GameTexts::StatusColour(uint8_t status) {
    switch (status) {
    case 0: return {0x00, 0x80, 0xff}; // citizen
    case 1: return {0xe8, 0x30, 0x30}; // criminal
    case 2: return {0x9f, 0xd3, 0xff}; // newbie
    case 3: return {0xc8, 0xa5, 0x7a}; // neutral
    case 4: return {0x4c, 0xc8, 0x6a}; // counsellor
    case 5: return {0x3c, 0xd0, 0xd0}; // demigod
    case 6: return {0xff, 0xd0, 0x40}; // god
    case 7: return {0xff, 0xff, 0xff}; // administrator
    case 8: return {0xc0, 0x80, 0xff}; // role master
    default: break;
    }
    // The realm statuses reuse the creation model's name colour; any other unlisted status falls
    // to the neutral colour below.
    if (status == CreationModel::RealmStatus1 || status == CreationModel::RealmStatus2) {
        auto c = CreationModel::NameColour(status);
        return {c.R, c.G, c.B};
    }
    return {0xc8, 0xa5, 0x7a};
}

std::vector<std::string> GameTexts::StatusTags(uint8_t status, std::string_view clan) {
    static const char* const Staff[] = {"[Consejero]", "[Semidiós]", "[Dios]", "[Administrador]", "[Rolemaster]"};
    std::vector<std::string> lines;
    // The table starts at status 4, so IsStaff must accept only 4 to 8, or the index would leave
    // the array.
    if (IsStaff(status)) lines.emplace_back(Staff[status - 4]);
    std::string c = Str::Trim(clan);
    if (!c.empty()) lines.push_back("<" + c + ">");
    return lines;
}

bool GameTexts::NpcStatusApplies(uint8_t status) {
    // Only the criminal status and the two realm ones count for an NPC.
    return status == 1 || status == CreationModel::RealmStatus1 || status == CreationModel::RealmStatus2;
}

std::optional<std::string> GameTexts::PileText(int64_t count) {
    // A single item gets no number.
    if (count <= 1) return std::nullopt;
    return NumberFormat::Grouped(count);
}

std::string GameTexts::PercentText(uint32_t experience, uint32_t next) {
    // A zero goal would divide by zero below, so it reads as complete.
    if (next == 0) return "100";
    // Experience past the goal is held at 100; 9999 of 10000 is 99.99 and is cut to 99.9 below.
    double pct = std::min(100.0, static_cast<double>(experience) * 100.0 / next);
    return NumberFormat::OneDecimal(std::floor(pct * 10) / 10); // never shows 100 before the level is reached
}

std::string GameTexts::NumberText(int64_t n) { return NumberFormat::Grouped(n); }

std::string GameTexts::PositionText(uint16_t map, uint8_t x, uint8_t y) {
    return "Mapa " + std::to_string(map) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string GameTexts::LastPlayedText(uint32_t lastPlayed, int64_t now) {
    if (lastPlayed == 0) return "Nunca jugó";
    // Signed 64-bit, so a time ahead of `now` gives a negative age and reads as just played. Units
    // are cut, not rounded: 7199 s is 1 hour.
    int64_t ago = now - static_cast<int64_t>(lastPlayed);
    if (ago < 60) return "Jugó recién";
    if (ago < 3600) return "Jugó hace " + Plural(ago / 60, "minuto", "minutos");
    if (ago < 86400) return "Jugó hace " + Plural(ago / 3600, "hora", "horas");
    return "Jugó hace " + Plural(ago / 86400, "día", "días");
}

std::string GameTexts::FactionName(uint8_t faction) {
    switch (faction) {
    case 1: return "Corvessa";
    case 2: return "Duskhal";
    default: return "Neutral";
    }
}

GameTexts::Rgb GameTexts::FactionColour(uint8_t faction) {
    switch (faction) {
    case 1: return {0x6f, 0xa8, 0xe0};
    case 2: return {0xe8, 0x55, 0x3f};
    default: return {0x8d, 0x87, 0x7c};
    }
}

std::vector<std::string> GameTexts::FactionTags(uint8_t faction, std::string_view clan) {
    // Unlike in StatusTags, the first line is there for every faction code, Neutral included; the
    // clan follows only if it is not blank.
    std::vector<std::string> lines{FactionName(faction)};
    std::string c = Str::Trim(clan);
    if (!c.empty()) lines.push_back("<" + c + ">");
    return lines;
}

const std::array<std::string_view, 4>& GameTexts::EquipmentCaptions() {
    // Built once, on the first call, so the returned reference stays valid after the function
    // ends.
    static const std::array<std::string_view, 4> captions{"Arma", "Escudo", "Casco", "Armadura"};
    return captions;
}

std::string GameTexts::CooldownLine(std::string_view spell, uint32_t msLeft) {
    // 1 ms rounds up to 0.1 s and 1250 ms to 1.3 s.
    double s = std::ceil(msLeft / 100.0) / 10.0; // never reads 0 while something is left
    return "«" + std::string(spell) + "» estará listo en " + NumberFormat::OneDecimal(s) + " s.";
}

std::string GameTexts::WorkSkillLine(int skillNumber) {
    // The catalog is asked with one less than the skill number; a number without a name there gets
    // the general line.
    std::string_view name = SkillCatalog::SkillName(skillNumber - 1);
    if (name.empty()) return "Hacé click donde quieras trabajar.";
    return "Hacé click donde quieras usar " + std::string(name) + ".";
}

std::string GameTexts::GatherKindLine(int gatherKind) {
    switch (gatherKind) {
    case 1: return "Hacé click en un árbol o una veta para trabajarla.";
    case 2: return "Hacé click en el agua para pescar.";
    default: return "Hacé click en lo que quieras juntar.";
    }
}

std::string GameTexts::ActivityTitle(uint8_t activity) {
    switch (activity) {
    // Code 0 gives no title, while an unlisted code still reads as work.
    case 0: return "";
    case 1: return "Talando";
    case 2: return "Minando";
    case 3: return "Pescando";
    default: return "Trabajando";
    }
}

std::string GameTexts::JailTimeText(double seconds) {
    // The negated test also turns NaN away.
    if (!(seconds > 0)) return "";
    // Rounds up, so any time left shows as at least 1 min, and the cap keeps the cast below in
    // range. 3601 s becomes 61 minutes, shown as "1 h 01 min".
    double minutes = std::ceil(std::min(seconds, 1e9) / 60.0);
    int64_t m = static_cast<int64_t>(minutes);
    if (m < 60) return std::to_string(m) + " min";
    int64_t rest = m % 60;
    return std::to_string(m / 60) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) + " min";
}

bool GameTexts::ArenaFrozen(uint8_t state) { return state == 2 || state == 4; }

std::string GameTexts::BattleRatingLine(const Protocol::BattleRating& r) {
    // Only a real change gets a signed number; zero is put in words.
    std::string change = r.Change == 0 ? "sin cambios" : NumberFormat::Signed(r.Change);
    return "Puntaje de batalla: " + NumberFormat::Grouped(r.Rating) + " (" + change + ") · " +
           Plural(r.Wins, "victoria", "victorias") + ", " + Plural(r.Losses, "derrota", "derrotas") + ".";
}

// ReadDamage does not repeat this test: it reads an unknown kind as 0 and makes a label even for a
// zero amount, so this check belongs before it.
bool GameTexts::DamageValid(const Protocol::Damage& d) { return d.Amount != 0 && d.Kind <= 2; }

GameTexts::DamageLabel GameTexts::ReadDamage(const Protocol::Damage& d) {
    DamageLabel l;
    l.Effect = d.Kind <= 2 ? d.Kind : 0;
    // A negative amount shows as a gain: -25 becomes "+25" in its own colour and at the default
    // scale, whatever the kind.
    if (d.Amount < 0) {
        // Widened before negating, because the lowest value of a 32-bit integer has no positive
        // counterpart in 32 bits.
        l.Text = "+" + NumberFormat::Grouped(-static_cast<int64_t>(d.Amount));
        l.Colour = Pack(0x86, 0xc4, 0x6a);
        return l;
    }
    l.Text = NumberFormat::Grouped(d.Amount);
    // An amount of 250 with kind 2 reads "250!" at scale 1.4.
    switch (l.Effect) {
    case 1: l.Colour = Pack(0xd0, 0x8a, 0xff); l.Scale = 1.15f; break; // stab
    case 2: l.Colour = Pack(0xff, 0xc8, 0x40); l.Scale = 1.4f; l.Text += "!"; break; // critical
    default: l.Colour = Pack(0xe8, 0x55, 0x3f); break;
    }
    return l;
}

bool GameTexts::TypingShown(std::string_view text) {
    std::string t = Str::Trim(text);
    // Text that starts with "/" is a command and does not show as typing; the empty test must come
    // before t[0] is read.
    return !t.empty() && t[0] != '/';
}

std::string GameTexts::PrepareName(std::string_view name) {
    std::vector<std::string> words = Str::Split(Str::Trim(name), " ", true);
    return Str::Join(words, " ");
}

std::string GameTexts::GreetingLine(std::string_view name) { return "¡Hola, " + PrepareName(name) + "!"; }

// No value means the code has no colour of its own, which leaves the choice to the caller.
std::optional<GameTexts::Rgb> GameTexts::ChatColour(uint8_t code) {
    switch (code) {
    case 1: return Rgb{0xff, 0xff, 0xff};
    case 2: return Rgb{0xe8, 0x55, 0x3f};
    case 3: return Rgb{0x6f, 0xa8, 0xe0};
    case 4: return Rgb{0x86, 0xc4, 0x6a};
    case 5: return Rgb{0xe8, 0xb0, 0x40};
    case 6: return Rgb{0xb4, 0x8a, 0xe6};
    case 7: return Rgb{0xc8, 0xa5, 0x7a};
    default: return std::nullopt;
    }
}

std::string GameTexts::ChatSubmitLine(std::string_view text, int tab) {
    std::string trimmed = Str::Trim(text);
    if (trimmed.empty()) return "";
    // Commands and tab 0 pass the text as typed. The faction and group tabs put their command
    // before the trimmed text, so " hola " on tab 1 becomes "/fmsg hola".
    if (trimmed[0] == '/' || tab == 0) return std::string(text);
    if (tab == 1) return "/fmsg " + trimmed;
    if (tab == 2) return "/pmsg " + trimmed;
    return std::string(text);
}

std::string GameTexts::ChatPlaceholder(int tab) {
    // Uses the same tab numbers as ChatSubmitLine: 1 faction, 2 group, other values plain speech.
    switch (tab) {
    case 1: return "Mensaje a tu facción…";
    case 2: return "Mensaje a tu grupo…";
    default: return "Escribí y Enter para hablar…";
    }
}

std::string GameTexts::PetTooltip(const Protocol::PetEntry& pet) {
    std::string out = pet.Name.empty() ? "Mascota" : pet.Name;
    // Life 0 replaces the percentage line; otherwise the percentage is held at 100.
    if (pet.Life == 0) out += "\nSin fuerzas";
    else out += "\nVida " + std::to_string(std::min<int>(pet.HealthPercent, 100)) + "%";
    if (pet.Mark != 0) out += "\nMarcada";
    return out;
}

std::vector<MenuCatalog::Entry> MenuCatalog::NpcEntries(uint8_t flags, bool ownPet, bool removalAllowed) {
    std::vector<Entry> out;
    // The flags are independent: an NPC that is both merchant and banker gets Comerciar, Bóveda
    // and Transferir oro, in that order.
    if (flags & NpcFlags::Merchant) out.push_back({"Comerciar", Trade});
    if (flags & NpcFlags::Banker) {
        out.push_back({"Bóveda", Vault});
        out.push_back({"Transferir oro", Transfer});
    }
    if (flags & NpcFlags::Quests) out.push_back({"Misiones", Quests});
    if (flags & NpcFlags::Priest) {
        out.push_back({"Curarme", NpcA});
        out.push_back({"Resucitar", NpcB});
    }
    if (flags & NpcFlags::Gambler) out.push_back({"Apostar", Gamble});
    // These last two depend on the caller's arguments, not on the NPC's flags.
    if (ownPet) out.push_back({"Liberar", ReleaseOwnPet});
    if (removalAllowed) out.push_back({"Eliminar", Remove});
    return out;
}

std::vector<MenuCatalog::Entry> MenuCatalog::PlayerEntries(bool mayInvite, bool notFriend, bool isAdmin,
                                                           bool staffSixOrSeven, bool noParty) {
    // Trading and greeting are always offered; the caller decides the conditions for the rest.
    std::vector<Entry> out{{"Comerciar", Trade}, {"Saludar", Greet}};
    if (mayInvite) out.push_back({"Invitar al grupo", Invite});
    if (noParty) out.push_back({"Pedir unirme a su grupo", AskJoin});
    if (notFriend) out.push_back({"Agregar a amigos", AddFriend});
    // Either right is enough, and the entry is added only once.
    if (isAdmin || staffSixOrSeven) out.push_back({"Espectar", Spectate});
    return out;
}

std::vector<MenuCatalog::Entry> MenuCatalog::MateEntries(bool ownLeads) {
    std::vector<Entry> out;
    if (ownLeads) {
        out.push_back({"Cederle el liderazgo", PassLead});
        out.push_back({"Echar del grupo", Expel});
    }
    // Offered whether or not the player leads; a leader gets five entries, with Disolver el grupo
    // last.
    out.push_back({"Ubicar en el mapa", Locate});
    out.push_back({"Salir del grupo", Leave});
    if (ownLeads) out.push_back({"Disolver el grupo", Dissolve});
    return out;
}

} // namespace Morvek::Core
