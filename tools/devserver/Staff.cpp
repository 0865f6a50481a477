// Staff tools: the panel's character search and sheet, experience, gold and skill edits, jail, go to and bring;
// the creature catalogue and summoning, bots, bosses, the world's state and the item catalogue.
// The rank comes from the server's own list of staff accounts; a staff request from anyone else is refused.
#include <algorithm>
#include <cstdio>

#include "Game.h"
#include "Rules.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
constexpr size_t CharsPerPage = 20;
const std::string NoPermission = "No tenés permiso para hacer eso.";

// Jail sentences, penalties and bags are indexed with this form, so every lookup in those maps has
// to go through it.
std::string Key(std::string_view name) { return engine::Str::ToLower(engine::Str::Trim(name)); }

void Say(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

// One page of a search's results; a page past the last gives the last.
template <class Answer, class Entry>
Answer OnePage(const std::vector<Entry>& all, int64_t asked, size_t per, std::vector<Entry> Answer::*rows) {
    // Rounds up: 41 rows at 20 per page give (41 + 19) / 20 = 3 pages. An empty result still
    // counts as one page, which keeps pages - 1 from wrapping below zero.
    const size_t pages = std::max<size_t>(1, (all.size() + per - 1) / per);
    // Pages count from 0. With three pages, a request for page 9 becomes page 2 and a negative one
    // page 0.
    const size_t page = size_t(std::clamp<int64_t>(asked, 0, int64_t(pages - 1)));
    Answer answer;
    answer.Total = int32_t(all.size());
    answer.Page = uint16_t(page);
    answer.Pages = uint16_t(pages);
    // The last page stops at the end of the results: page 2 of 41 rows holds row 40 alone. The
    // member pointer says which vector to fill, so one function serves characters and items.
    for (size_t i = page * per; i < all.size() && i < (page + 1) * per; ++i) (answer.*rows).push_back(all[i]);
    return answer;
}

// What each rank may use: the panel's sections, the character edits (experience, gold, skills), spectating, and
// the server's access (restricting it, the battle server). Counsellors look and jail; demigods also summon and
// give items; gods, administrators and role masters have everything.
struct RankRights {
    const char* Name;
    std::vector<std::string> Sections;
    bool Edit, Spectate, Access;
};
// Returns references to static tables, so callers may hold on to the result. An unknown rank gets
// none, whose empty list of sections is what IsStaff takes to mean an ordinary player.
const RankRights& RightsOf(uint8_t rank) {
    static const RankRights none{"", {}, false, false, false};
    static const RankRights all[] = {
        {"Consejero", {"personajes"}, false, true, false},
        {"Semidiós", {"npcs", "items", "personajes"}, false, true, false},
        {"Dios", {"npcs", "bots", "bosses", "mundo", "items", "personajes"}, true, true, true},
        {"Administrador", {"npcs", "bots", "bosses", "mundo", "items", "personajes"}, true, true, true},
        {"Rolemaster", {"npcs", "bots", "bosses", "mundo", "items", "personajes"}, true, true, true},
    };
    // Ranks 4 to 8 match the rows in order, so rank 6 reads all[2], "Dios". A new row needs the
    // upper bound raised as well.
    return rank >= 4 && rank <= 8 ? all[rank - 4] : none;
}

// The section a staff request belongs to; empty for the rank question, which every staff member may ask.
std::string SectionOf(const P::ClientMessage& m) {
    // Commands share one message type and are told apart by Op. Numbers not listed fall to
    // "mundo", so an unknown command needs that section before it is even logged.
    if (auto* c = m.As<P::GmCommandRequest>()) {
        switch (c->Op) {
        case 1: return "";
        case 4: case 7: case 12: return "bots";
        case 13: return "bosses";
        default: return "mundo";
        }
    }
    if (m.Is<P::NpcCatalogRequest>() || m.Is<P::SummonNpcRequest>()) return "npcs";
    if (m.Is<P::BotActionRequest>() || m.Is<P::BotBattlePlayRequest>()) return "bots";
    if (m.Is<P::BossSpawnRequest>() || m.Is<P::BossWithdrawRequest>()) return "bosses";
    if (m.Is<P::RestrictServerRequest>() || m.Is<P::BattleServerRequest>()) return "mundo";
    if (m.Is<P::ItemSearchRequest>() || m.Is<P::CreateItemRequest>()) return "items";
    // The rest are the character tools. A new staff message that is not named above would land
    // here and be open to every rank.
    return "personajes";
}

constexpr int64_t MinuteMs = 60 * 1000;
constexpr int64_t MaxGold = 200000000, MaxExperienceGift = 2000000000;
constexpr int JailReach = 1;  // the cell: the tiles at most this far from its centre

// Rounds up, so a sentence that is still running does not show as 0: 1 ms and 60000 ms both give 1
// minute, 60001 ms gives 2.
int32_t MinutesLeft(int64_t ms) { return int32_t((ms + MinuteMs - 1) / MinuteMs); }

// The gate for the whole file: a message missing from this list is passed on by HandleStaff as if
// it were not a staff request, before any rank is checked. New staff messages must be added here
// and in SectionOf.
bool IsStaffRequest(const P::ClientMessage& m) {
    return m.Is<P::GmCommandRequest>() || m.Is<P::NpcCatalogRequest>() || m.Is<P::SummonNpcRequest>() ||
           m.Is<P::BotActionRequest>() || m.Is<P::BotBattlePlayRequest>() || m.Is<P::BossSpawnRequest>() ||
           m.Is<P::BossWithdrawRequest>() || m.Is<P::RestrictServerRequest>() || m.Is<P::BattleServerRequest>() ||
           m.Is<P::ItemSearchRequest>() || m.Is<P::CreateItemRequest>() || m.Is<P::CharacterSearchRequest>() ||
           m.Is<P::CharacterSheetRequest>() || m.Is<P::GotoCharacterRequest>() || m.Is<P::BringCharacterRequest>() ||
           m.Is<P::GiveExperienceRequest>() || m.Is<P::SetGoldRequest>() || m.Is<P::SaveSkillsRequest>() ||
           m.Is<P::JailRequest>() || m.Is<P::SpectateCharacterRequest>();
}
} // namespace

bool Game::IsStaff(const Session& s) const { return !RightsOf(Rank(s)).Sections.empty(); }

// Checks the section first and then the narrower right some requests also need. Every staff rank
// has "personajes", so for giving experience, setting gold and saving skills it is Edit that
// separates the ranks.
bool Game::StaffAllows(const Session& s, const P::ClientMessage& m) const {
    const RankRights& r = RightsOf(Rank(s));
    const std::string section = SectionOf(m);
    // An empty section skips the test, which lets each staff member ask for their own rank.
    if (!section.empty() && std::find(r.Sections.begin(), r.Sections.end(), section) == r.Sections.end()) return false;
    if (m.Is<P::GiveExperienceRequest>() || m.Is<P::SetGoldRequest>() || m.Is<P::SaveSkillsRequest>()) return r.Edit;
    // Command 11 also belongs to "mundo", so it needs both that section and Spectate, while
    // watching a named character needs "personajes" and Spectate.
    if (m.Is<P::SpectateCharacterRequest>() || (m.Is<P::GmCommandRequest>() && m.As<P::GmCommandRequest>()->Op == 11))
        return r.Spectate;
    if (m.Is<P::RestrictServerRequest>() || m.Is<P::BattleServerRequest>()) return r.Access;
    return true;
}

// ---- Jail ----

// The cell is a few tiles in the first city's map, away from its start; a pack without such room jails at the start.
Place Game::JailCell() const {
    if (_world.Cities().empty()) return {};
    const Place start = _world.Cities().front().Start;
    const Place cell{start.Map, 8, 8};
    // Worked out afresh on each call, so InJail and JailTick agree on the place as long as the
    // world does not change.
    return _world.Walkable(cell) ? cell : start;
}

bool Game::InJail(Place p) const { return Rules::Reach(p, JailCell()) <= JailReach; }

// A sentence runs while its prisoner plays: a prisoner found outside the cell (just in, brought or warped out) is
// put back and told the time left; a served sentence sets them free at the first city's start.
void Game::JailTick() {
    // The clock is charged by the time since the last call, so the extra call made when someone is
    // jailed takes nothing twice. The min gives 0 if the stored time is ahead of the present one.
    const int64_t elapsed = int64_t(_nowMs - std::min(_staffWorld.LastJailMs, _nowMs));
    _staffWorld.LastJailMs = _nowMs;
    for (auto it = _jailed.begin(); it != _jailed.end();) {
        Sentence& sentence = it->second;
        Mobile* prisoner = PlayerNamed(it->first);
        // Time stands still while the prisoner is away. Clearing Placed makes the next arrival
        // count as new, so the prisoner is put in the cell and told again.
        if (!prisoner || prisoner->Conn < 0) {
            sentence.Placed = 0;
            ++it;
            continue;
        }
        // Placed holds the mobile the sentence was last applied to. A new sentence has 0 there, so
        // the time before it was given is not deducted from it.
        if (sentence.Placed == prisoner->Id) sentence.LeftMs -= elapsed;
        if (sentence.LeftMs <= 0) {
            Say(prisoner->Name + " served the sentence and leaves jail");
            Send(prisoner->Conn, P::JailTime{0});
            Send(prisoner->Conn, P::SystemLine{"Cumpliste tu condena: quedás en libertad."});
            // Moved before the entry is erased. In the same pass the erase supplies the next
            // iterator, because the old one is no longer valid.
            if (!_world.Cities().empty()) Relocate(*prisoner, _world.Cities().front().Start);
            it = _jailed.erase(it);
            continue;
        }
        // Two things lead here: a mobile this sentence has not been applied to yet, or one found
        // outside. Only the second test moves anybody, and only the first explains the reason, so
        // a prisoner who gets out is returned without a second explanation.
        if (sentence.Placed != prisoner->Id || !InJail(prisoner->At)) {
            if (!InJail(prisoner->At)) Relocate(*prisoner, JailCell());
            if (sentence.Placed != prisoner->Id)
                Send(prisoner->Conn, P::SystemLine{"Estás en la cárcel por " + std::to_string(MinutesLeft(sentence.LeftMs)) +
                                                   " min. Motivo: " + sentence.Reason});
            sentence.Placed = prisoner->Id;
            // Whole seconds, rounded up: 59001 ms are sent as 60.
            Send(prisoner->Conn, P::JailTime{uint32_t((sentence.LeftMs + 999) / 1000)});
            Say(prisoner->Name + " is in jail at " + std::to_string(prisoner->At.Map) + " " + std::to_string(prisoner->At.X) +
                " " + std::to_string(prisoner->At.Y) + " for " + std::to_string(sentence.LeftMs / 1000) + " s");
        }
        ++it;
    }
}

// Finds characters that can be edited, online or not: first those in accounts, then bots that have
// been created. The first search that reaches the bots seeds them, so this may add to the staff
// state.
Game::Character* Game::StaffFind(const std::string& name) {
    for (auto& [email, account] : _accounts)
        for (Character& c : account->Characters)
            if (Key(c.Entry.Name) == Key(name)) return &c;
    if (!_staffWorld.Seeded) SeedStaff();
    for (StaffBot& b : _bots)
        if (b.Exists && Key(b.Sheet.Entry.Name) == Key(name)) return &b.Sheet;
    return nullptr;
}

// Null for a bot, which has a sheet but no account; SendStaffSheet then leaves the account field
// as it is.
const std::string* Game::StaffAccountOf(const std::string& name) const {
    for (const auto& [email, account] : _accounts)
        for (const Character& c : account->Characters)
            if (Key(c.Entry.Name) == Key(name)) return &account->Email;
    return nullptr;
}

// Gathers one character's data from account, world, jail, skills and past penalties. The edits
// call it last, so the staff member gets the values as they now stand.
void Game::SendStaffSheet(int conn, const Character& c) {
    P::CharacterSheet sheet;
    sheet.Name = c.Entry.Name;
    if (const std::string* account = StaffAccountOf(c.Entry.Name)) sheet.Account = *account;
    const Mobile* online = PlayerNamed(c.Entry.Name);
    sheet.Online = online != nullptr;
    // The mobile has the current position of someone who is playing; the saved entry serves for
    // the rest.
    const Place at = online ? online->At : Place{c.Entry.Map, c.Entry.X, c.Entry.Y};
    sheet.Map = at.Map;
    sheet.X = at.X;
    sheet.Y = at.Y;
    sheet.Body = c.Entry.Body;
    sheet.Head = c.Entry.Head;
    sheet.Level = c.Entry.Level;
    sheet.RaceId = c.Race;
    sheet.ClassId = c.Entry.ClassId;
    sheet.Gold = c.Entry.Gold;
    sheet.Experience = c.Entry.Experience;
    sheet.ExperienceNext = c.Entry.ExperienceNext;
    auto jail = _jailed.find(Key(c.Entry.Name));
    sheet.JailTime = jail == _jailed.end() ? 0 : MinutesLeft(jail->second.LeftMs);
    // MinutesLeft rounds up, so this holds until the last millisecond of the sentence has been
    // served.
    sheet.Penalty = sheet.JailTime > 0;
    const Sheet& skills = SheetOf(c.Entry.Name);
    sheet.Skills = skills.Skills;
    // The message carries 20 skills, so a shorter list is padded with zeros.
    sheet.Skills.resize(20, 0);
    P::SheetSection general{"General", {}};
    general.Entries.push_back({"Género", c.Gender == 2 ? "Mujer" : "Hombre"});
    general.Entries.push_back({"Experiencia", std::to_string(c.Entry.Experience) + "/" + std::to_string(c.Entry.ExperienceNext)});
    general.Entries.push_back({"Oro", std::to_string(c.Entry.Gold)});
    sheet.Sections.push_back(general);
    P::SheetSection free{"Habilidades", {{"Libres", std::to_string(skills.Free)}}};
    sheet.Sections.push_back(free);
    P::SheetSection penalties{"Penas", {}};
    penalties.Entries.push_back({"Cárcel", sheet.JailTime > 0 ? std::to_string(sheet.JailTime) + " min" : "No"});
    for (const std::string& line : _penalties[Key(c.Entry.Name)])
        penalties.Entries.push_back({"Pena " + std::to_string(penalties.Entries.size()), line});
    sheet.Sections.push_back(penalties);
    Send(conn, sheet);
}

// An empty result lets the session in; otherwise the text is the reason to give. Staff pass even
// while the server is restricted.
std::optional<std::string> Game::StaffOnly(const Session& s) const {
    if (!_staffWorld.Restricted || IsStaff(s)) return std::nullopt;
    return "El servidor está restringido al staff: volvé a intentar más tarde.";
}

// True means the message was dealt with, refusals included; false hands it to the ordinary
// handlers. The order matters: two cases that concern ordinary players come first, then rank and
// rights are checked, and after that HandleStaffWorld and the branches below can act without
// checking again.
bool Game::HandleStaff(int conn, Session& s, const P::ClientMessage& message) {
    if (message.Is<P::SpectateStopRequest>()) {
        // Leaving off watching needs no rank. If this connection was watching nobody, the message
        // is passed on.
        if (!_spectating.erase(conn)) return false;
        Send(conn, P::SpectateState{});
        return true;
    }
    // A prisoner walks only inside the cell.
    if (auto* step = message.As<P::StepRequest>()) {
        auto jail = _jailed.find(Key(_mobiles[s.MobileId].Name));
        // The limit holds once JailTick has applied the sentence to this mobile; until then steps
        // go the ordinary way.
        if (jail == _jailed.end() || jail->second.Placed != s.MobileId) return false;
        Mobile& me = _mobiles[s.MobileId];
        // A step that stays inside is left to the ordinary walking code, which still decides
        // whether the tile can be entered.
        if (InJail(Rules::Ahead(me.At, step->Heading.Value))) return false;
        me.Heading = step->Heading.Value;
        // The prisoner turns but does not move. Answering with the step's own sequence and the
        // unchanged position lets the client take back that step.
        Send(conn, P::PositionCorrection{step->Sequence, Rules::Packed(me.At), P::Facing{me.Heading}});
        return true;
    }
    if (!IsStaffRequest(message)) return false;
    if (!IsStaff(s)) {
        Say("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " from a player, refused");
        Send(conn, P::SystemLine{NoPermission});
        return true;
    }
    if (!StaffAllows(s, message)) {
        Say("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " beyond the rank " +
            RightsOf(Rank(s)).Name + ", refused");
        Send(conn, P::SystemLine{"Tu rango no te permite hacer eso."});
        return true;
    }
    // Tried before the character tools; it returns false for those, and they are handled below.
    if (HandleStaffWorld(conn, s, message)) return true;
    Mobile& me = _mobiles[s.MobileId];
    // Every filter that is set has to match, and an empty text or a zero leaves that one out. Only
    // accounts are searched, so bots do not appear here although StaffFind can open them by name.
    if (auto* m = message.As<P::CharacterSearchRequest>()) {
        std::vector<P::CharacterSearchRow> all;
        for (const auto& [email, account] : _accounts)
            for (const Character& c : account->Characters) {
                // Any part of the name will do, ignoring case: "an" finds both "Ana" and "Juan".
                if (!m->Name.empty() && Key(c.Entry.Name).find(Key(m->Name)) == std::string::npos) continue;
                if (!m->Account.empty() && Key(account->Email).find(Key(m->Account)) == std::string::npos) continue;
                if (m->MinLevel && c.Entry.Level < m->MinLevel) continue;
                if (m->MaxLevel && c.Entry.Level > m->MaxLevel) continue;
                if (m->ClassId && c.Entry.ClassId != m->ClassId) continue;
                if (m->RaceId && c.Race != m->RaceId) continue;
                const Mobile* online = PlayerNamed(c.Entry.Name);
                auto jail = _jailed.find(Key(c.Entry.Name));
                const Place at = online ? online->At : Place{c.Entry.Map, c.Entry.X, c.Entry.Y};
                all.push_back({c.Entry.Name, account->Email, jail == _jailed.end() ? 0 : MinutesLeft(jail->second.LeftMs), at.Map,
                               at.X, at.Y, c.Entry.Body, c.Entry.Head, online != nullptr, c.Entry.Level,
                               c.Entry.ClassId, c.Race, ""});
            }
        Send(conn, OnePage<P::CharacterSearchPage>(all, m->Page, CharsPerPage, &P::CharacterSearchPage::Rows));
        return true;
    }
    auto tell = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    // Reports a missing name itself, so a caller that gets null has nothing left to say and just
    // returns true.
    auto target = [&](const std::string& name) -> Character* {
        Character* c = StaffFind(name);
        if (!c) tell("No hay ningún personaje llamado " + name + ".");
        return c;
    };
    if (auto* m = message.As<P::CharacterSheetRequest>()) {
        if (Character* c = target(m->Name)) SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::GiveExperienceRequest>()) {
        Character* c = target(m->Name);
        if (!c) return true;
        // The comma sends the line first and then makes true the returned value, since tell itself
        // returns nothing.
        if (m->Amount <= 0 || m->Amount > MaxExperienceGift) return tell("La experiencia va de 1 a 2.000.000.000 puntos."), true;
        // Levels come as fights give them: the experience stays and each level needs twice the last.
        c->Entry.Experience = uint32_t(std::min<int64_t>(int64_t(c->Entry.Experience) + m->Amount, UINT32_MAX));
        // With 1000 experience and 300 needed, the limit goes to 600 and then 1200, which gives
        // two levels. The test for a limit above 0 matters because doubling 0 would never catch
        // up, and the level bound ends the loop if both numbers sit at their maximum.
        while (c->Entry.ExperienceNext > 0 && c->Entry.Experience >= c->Entry.ExperienceNext && c->Entry.Level < 255) {
            ++c->Entry.Level;
            // Doubled in 64 bits and then capped, because a limit above half the 32-bit range
            // would otherwise wrap to a small number and hand out levels.
            c->Entry.ExperienceNext = uint32_t(std::min<uint64_t>(uint64_t(c->Entry.ExperienceNext) * 2, UINT32_MAX));
        }
        Say(me.Name + " gave " + std::to_string(m->Amount) + " experience to " + c->Entry.Name + ": level " +
            std::to_string(c->Entry.Level) + ", " + std::to_string(c->Entry.Experience) + " experience");
        // The target may be offline, or a bot in the world without a connection; the change is
        // kept in either case and only the notice is skipped.
        if (Mobile* online = PlayerNamed(c->Entry.Name); online && online->Conn >= 0) {
            Send(online->Conn, P::SystemLine{me.Name + " te dio " + std::to_string(m->Amount) + " puntos de experiencia."});
            SendVitals(*online);
        }
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::SetGoldRequest>()) {
        Character* c = target(m->Name);
        if (!c) return true;
        // The bounds also make the narrowing below exact, as no negative or oversized amount gets
        // past them.
        if (m->Amount < 0 || m->Amount > MaxGold) return tell("El oro va de 0 a 200.000.000 monedas."), true;
        c->Entry.Gold = uint32_t(m->Amount);
        if (const Mobile* online = PlayerNamed(c->Entry.Name); online && online->Conn >= 0) Send(online->Conn, P::Gold{c->Entry.Gold});
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::SaveSkillsRequest>()) {
        Character* c = target(m->Name);
        if (!c) return true;
        // The list replaces the stored one whole, so it must have exactly 20 entries; other code
        // indexes the sheet up to that number.
        if (m->Skills.size() != 20 || std::any_of(m->Skills.begin(), m->Skills.end(), [](uint8_t v) { return v > 100; }))
            return tell("Cada una de las 20 habilidades va de 0 a 100."), true;
        // Free points are left as they were: this sets skills directly and spends nothing.
        SheetOf(c->Entry.Name).Skills = m->Skills;
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::JailRequest>()) {
        Character* c = target(m->Name);
        // Trimmed before the test for an empty reason, so spaces alone do not count as one.
        const std::string reason(engine::Str::Trim(m->Reason));
        if (!c) return true;
        if (m->Minutes < 1 || m->Minutes > 60) return tell("La condena va de 1 a 60 minutos."), true;
        if (reason.empty()) return tell("La condena necesita un motivo."), true;
        // A new sentence replaces a running one and does not add to it. Five minutes are stored as
        // 300000 ms, and Placed at 0 makes JailTick announce it.
        _jailed[Key(c->Entry.Name)] = {m->Minutes, reason, m->Minutes * MinuteMs, 0};
        // Kept apart from the sentence, so the record stays on the sheet after the time has been
        // served.
        _penalties[Key(c->Entry.Name)].push_back(std::to_string(m->Minutes) + " min de cárcel: " + reason + " (" + me.Name + ")");
        Say(me.Name + " jailed " + c->Entry.Name + " for " + std::to_string(m->Minutes) + " min: " + reason);
        JailTick();  // an online prisoner goes at once
        SendStaffSheet(conn, *c);
        return true;
    }
    // Go to and bring move with a map transfer, beside the other, so the moved client is where the server has it.
    if (message.Is<P::GotoCharacterRequest>() || message.Is<P::BringCharacterRequest>()) {
        const bool go = message.Is<P::GotoCharacterRequest>();
        const std::string& name = go ? message.As<P::GotoCharacterRequest>()->Name : message.As<P::BringCharacterRequest>()->Name;
        Mobile* other = PlayerNamed(name);
        if (!other) return tell(name + " no está en línea."), true;
        if (other->Id == me.Id) return tell(go ? "Ya estás ahí." : "Ya estás acá."), true;
        // One routine serves both directions: go to moves the sender to the other, bring moves the
        // other to the sender. The destination is copied before anything moves.
        Mobile& moved = go ? me : *other;
        const Place to = go ? other->At : me.At;
        Relocate(moved, to);
        Say(me.Name + (go ? " went to " : " brought ") + other->Name + ": " + moved.Name + " at " + std::to_string(moved.At.Map) +
            " " + std::to_string(moved.At.X) + " " + std::to_string(moved.At.Y));
        return true;
    }
    // Reached by a request that passed the rank checks but has no branch. It still returns true,
    // so it does not go on to the ordinary handlers.
    Say("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " is not served by this server's staff tools");
    return true;
}

// ---- Creatures, bots, bosses, the world and items ----

namespace {
constexpr int MaxSummon = 100, MaxItems = 10000, StackLimit = 10000;
constexpr size_t ItemsPerPage = 12;
// Saving is a timer here: command 9 sets the end 3 seconds ahead and StaffTick closes it. The
// second value, 900000 ms, feeds the countdown shown in the world status.
constexpr uint64_t SaveMs = 3000, SaveEveryMs = 15 * 60 * 1000;

struct CatalogItem {
    const char* Name;
    // Searching and creating both identify an item by this number, and it is stored in a 16-bit
    // ItemId, so it must be unique in the table and fit in 16 bits.
    int32_t Graphic;  // also the item's number here
    uint8_t Type;
    // False keeps the item in the catalogue but makes CreateItemRequest refuse it.
    bool Pickable;
    const char* Description;
};
const CatalogItem Items[] = {
    {"Daga", 500, 2, true, "Arma · golpe 2-5"},
    {"Hacha", 501, 2, true, "Arma · golpe 4-9"},
    {"Arco", 503, 2, true, "Arma a distancia · golpe 3-7"},
    {"Espada corta", 504, 2, true, "Arma · golpe 3-6"},
    {"Flechas", 505, 2, true, "Munición"},
    {"Poción roja", 506, 11, true, "Poción · cura 30 de vida"},
    {"Poción azul", 507, 11, true, "Poción · devuelve 40 de maná"},
    {"Pan", 512, 5, true, "Comida"},
    {"Manzana", 513, 5, true, "Comida"},
    {"Madera", 522, 9, true, "Material"},
    {"Lingote de hierro", 525, 9, true, "Material"},
    {"Escudo de roble", 4860, 17, true, "Escudo · defensa 2-4"},
    {"Fogata", 530, 4, false, "No se agarra: queda en el piso"},
};

struct Creature {
    const char* Name;
    uint16_t Body;
    bool Hostile;
    int32_t Hp, MinHit, MaxHit;
    uint32_t Worth;  // experience for slaying it
};
// A creature's number is its position plus one, and SeedStaff takes the last two rows as the
// bosses. Adding a row at the end changes the bosses; inserting one renumbers those after it.
const Creature Creatures[] = {
    {"Esqueleto", 20, true, 60, 4, 8, 35},        {"Goblin", 21, true, 45, 3, 7, 25},
    {"Orco", 22, true, 80, 5, 9, 45},             {"Lobo", 23, true, 30, 2, 5, 12},
    {"Araña gigante", 24, true, 50, 3, 6, 30},    {"Rata gigante", 25, false, 15, 1, 2, 4},
    {"Murciélago", 26, false, 15, 1, 3, 6},       {"Alma en pena", 27, true, 70, 4, 8, 40},
    {"Lobo gris", 23, false, 30, 2, 5, 12},       {"Jefe orco", 22, true, 200, 8, 14, 150},
    {"Rey Esqueleto", 20, true, 250, 9, 15, 200}, {"Reina Araña", 24, true, 220, 8, 13, 180},
};
} // namespace

// Fills in the bots and bosses on first need, not at start-up. All values are derived from the
// index, so each run begins with the same set. Callers test Seeded first, because a second run
// would add everything again.
void Game::SeedStaff() {
    _staffWorld.Seeded = true;
    // The age of the last save counts from here, since nothing has been saved before.
    _staffWorld.LastSaveMs = _nowMs;
    static const char* names[] = {"Bot Aldo",  "Bot Berta", "Bot Ciro",  "Bot Dora",  "Bot Elio",  "Bot Fina",
                                  "Bot Gael",  "Bot Hebe",  "Bot Ivo",   "Bot Juana", "Bot Kevin", "Bot Lola"};
    for (size_t i = 0; i < std::size(names); ++i) {
        StaffBot b;
        b.Number = uint16_t(i + 1);
        // Sides alternate 1, 2, 1, 2 along the list.
        b.Side = uint8_t(1 + i % 2);
        // The first nine exist from the start; the last three wait to be created with action 1.
        b.Exists = i < 9;
        b.Sheet.Entry.Name = names[i];
        // Spreads the levels over 1 to 40: index 6 gives 1 + 42 % 40 = 3.
        b.Sheet.Entry.Level = uint8_t(1 + (i * 7) % 40);
        b.Sheet.Entry.ClassId = uint8_t(1 + i % 4);
        b.Sheet.Race = uint8_t(1 + i % 3);
        b.Sheet.Gender = uint8_t(1 + i % 2);
        b.Sheet.Entry.Body = uint16_t(1 + i % 12);
        b.Sheet.Entry.Head = uint16_t(1 + (i * 5) % 24);
        b.Sheet.Entry.ExperienceNext = 300;
        _bots.push_back(b);
    }
    // Bosses wait for their cycle; the numbers point at the catalogue's last creatures.
    const uint16_t first = uint16_t(std::size(Creatures) - 1);
    // With twelve creatures first is 11, so the bosses use rows 10 and 11, "Rey Esqueleto" and
    // "Reina Araña", and carry the catalogue numbers 11 and 12.
    for (uint16_t i = 0; i < 2; ++i) {
        StaffBoss boss;
        boss.Entry.Name = Creatures[first - 1 + i].Name;
        boss.Entry.Index = i;
        boss.Entry.Creature = uint16_t(first + i);
        boss.Entry.Body = Creatures[first - 1 + i].Body;
        // The first boss is due 40 minutes after seeding and the second after 60.
        boss.BackAtMs = _nowMs + (40 + 20 * uint64_t(i)) * 60 * 1000;
        _bosses.push_back(boss);
    }
}

// Searches squares of growing size around a place, up to 7 tiles away, for a tile that can be
// walked on and is not taken. If none is found the mobile goes on the given place itself, so a
// spawn always happens and an id always comes back.
int32_t Game::SpawnNear(Place at, uint8_t kind, const std::string& name, uint16_t body, uint16_t head) {
    auto taken = [&](Place p) {
        for (const auto& [id, m] : _mobiles)
            if (m.At == p) return true;
        return false;
    };
    // Equality with the starting place doubles as the mark for not found yet, and the three loops
    // test it to stop.
    Place spot = at;
    for (int r = 1; r < 8 && spot == at; ++r)
        for (int dy = -r; dy <= r && spot == at; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = at.X + dx, y = at.Y + dy;
                // Computed as int and checked before the casts, so tiles beyond the edge are
                // skipped and do not wrap round to the far side of the map.
                if (x < 1 || y < 1 || x > 254 || y > 254) continue;
                Place p{at.Map, uint8_t(x), uint8_t(y)};
                if (_world.Walkable(p) && !taken(p)) {
                    spot = p;
                    break;
                }
            }
    Mobile& m = AddMobile(kind, spot, name, body);
    // Set before the mobile is announced, because AppearOf builds the message from it.
    m.Head = head;
    SendToMap(spot.Map, -1, AppearOf(m));
    return m.Id;
}

void Game::Despawn(int32_t mobile) {
    auto it = _mobiles.find(mobile);
    if (it == _mobiles.end()) return;
    // Read first, as the map is still needed to tell the players there after the mobile is gone.
    // An id no longer in the world is ignored, so callers may pass creatures that have already
    // fallen.
    const uint16_t map = it->second.At.Map;
    _mobiles.erase(it);
    SendToMap(map, -1, P::CharacterRemove{mobile});
}

// Jail runs from the first tick, but saves and bosses wait until the staff state has been seeded.
void Game::StaffTick() {
    JailTick();
    // The erase both tests and forgets: a fallen body that was summoned leaves both collections,
    // and the others stay in _fallen.
    std::erase_if(_fallen, [&](const Fallen& f) { return _summoned.erase(f.Body.Id) > 0; });
    if (!_staffWorld.Seeded) return;
    if (_staffWorld.SaveEndsMs && _nowMs >= _staffWorld.SaveEndsMs) {
        _staffWorld.SaveEndsMs = 0;
        _staffWorld.LastSaveMs = _nowMs;
    }
    // A boss returns when its time has come. BackAtMs is cleared before the city check, so in a
    // world without cities the boss stays out until staff bring it in. One that returns by itself
    // has no escort.
    for (StaffBoss& b : _bosses)
        if (!b.Entry.InWorld && b.BackAtMs && _nowMs >= b.BackAtMs) {
            b.BackAtMs = 0;  // its place is the first city's start here
            if (!_world.Cities().empty()) {
                b.Mobiles.push_back(SpawnNear(_world.Cities().front().Start, 2, b.Entry.Name, b.Entry.Body, 0));
                b.Entry.InWorld = true;
                Broadcast(b.Entry.Name + " apareció en el mundo.");
            }
        }
}

// The answer to every bot request, changed or not, so the panel shows the server's view. Created
// and InWorld are counted from the list itself and cannot disagree with it.
void Game::SendBots(int conn) {
    P::GmBots answer;
    answer.BattlePlay = _staffWorld.BattlePlay;
    for (const StaffBot& b : _bots) {
        const Character& c = b.Sheet;
        answer.Bots.push_back({c.Entry.Name, b.Number, c.Entry.Body, c.Entry.Head, c.Entry.Level, b.Side, b.Mobile != 0,
                               b.Exists, b.InBattle, c.Entry.ClassId, c.Race});
        answer.Created = uint16_t(answer.Created + (b.Exists ? 1 : 0));
        answer.InWorld = uint16_t(answer.InWorld + (b.Mobile ? 1 : 0));
    }
    Send(conn, answer);
}

void Game::SendBosses(int conn) {
    P::GmBosses answer;
    for (StaffBoss& b : _bosses) {
        // Zero for a boss that is in the world or has no return set. The wait is capped to fit the
        // 32-bit field.
        b.Entry.RespawnMs = b.Entry.InWorld || !b.BackAtMs ? 0 : uint32_t(std::min<uint64_t>(b.BackAtMs - _nowMs, UINT32_MAX));
        answer.Bosses.push_back(b.Entry);
    }
    Send(conn, answer);
}

void Game::SendWorldStatus(int conn) {
    P::WorldStatus w;
    w.PlayersOnline = uint16_t(Online());
    w.Saving = _staffWorld.SaveEndsMs != 0;
    w.Raining = _staffWorld.Raining;
    w.Restricted = _staffWorld.Restricted;
    // One switch drives both fields, so the battle server is shown as open whenever it is on.
    w.BattleServer = w.BattleOpen = _staffWorld.BattleServer;
    w.LastSaveAgoSeconds = uint32_t((_nowMs - _staffWorld.LastSaveMs) / 1000);
    const uint64_t next = _staffWorld.LastSaveMs + SaveEveryMs;
    // Five minutes after a save this gives 600 seconds. It is 0 during a save and once the time is
    // past, as the unsigned difference would wrap.
    w.NextSaveInSeconds = w.Saving || next <= _nowMs ? 0 : uint32_t((next - _nowMs) / 1000);
    Send(conn, w);
}

// Handles bots, bosses, creatures, world commands, watching and items, and returns false for the
// character tools. HandleStaff has already checked the rank, so a call from elsewhere would skip
// that. The first staff request seeds the state used here.
bool Game::HandleStaffWorld(int conn, Session& s, const P::ClientMessage& message) {
    if (!_staffWorld.Seeded) SeedStaff();
    Mobile& me = _mobiles[s.MobileId];
    auto tell = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    auto bot = [&](uint16_t number) -> StaffBot* {
        for (StaffBot& b : _bots)
            if (b.Number == number) return &b;
        return nullptr;
    };
    auto withdraw = [&](StaffBot& b) {
        // The id is cleared as soon as the mobile is gone, because Mobile being 0 is what marks a
        // bot as out of the world.
        Despawn(b.Mobile);
        b.Mobile = 0;
        b.InBattle = false;
    };
    auto watch = [&](const Mobile& target) {
        // One target per connection: watching someone else replaces the previous target, and
        // SpectateStopRequest removes it.
        _spectating[conn] = target.Id;
        Send(conn, P::SpectateState{target.Id, target.Name, 0, 120, 120, 80, 80, 1, false});
    };
    if (auto* m = message.As<P::GmCommandRequest>()) {
        switch (m->Op) {
        case 1: {
            const RankRights& r = RightsOf(Rank(s));
            Send(conn, P::GmRank{true, r.Name, r.Sections, r.Edit, r.Spectate, r.Access});
            break;
        }
        case 4: SendBots(conn); break;
        case 7:
            for (StaffBot& b : _bots)
                if (b.Mobile) withdraw(b);
            SendBots(conn);
            break;
        case 8: SendWorldStatus(conn); break;
        case 9:
            // A request during a save does not push its end further away; the status sent next
            // shows it as running.
            if (!_staffWorld.SaveEndsMs) _staffWorld.SaveEndsMs = _nowMs + SaveMs;
            SendWorldStatus(conn);
            break;
        case 10: {
            _staffWorld.Raining = !_staffWorld.Raining;
            const P::Weather weather{uint8_t(_staffWorld.Raining ? 60 : 0)};
            // Only sessions with a mobile get the weather; the others are not in the world yet.
            for (const auto& [other, session] : _sessions)
                if (session.MobileId) Send(other, weather);
            SendWorldStatus(conn);
            break;
        }
        case 11: {
            std::vector<const Mobile*> online;
            // The sender is left out, and bots in the world count, as they have kind 1 as well.
            for (const auto& [id, mob] : _mobiles)
                if (mob.Kind == 1 && id != me.Id) online.push_back(&mob);
            // The empty case must be handled first, since the remainder by a size of 0 is
            // undefined.
            if (online.empty()) tell("No hay nadie en línea para espectar.");
            else watch(*online[_rng() % online.size()]);
            break;
        }
        case 12:
            for (StaffBot& b : _bots) {
                const bool was = b.Mobile != 0;
                // The position is copied before withdraw removes the mobile. A bot that was in the
                // world is placed again beside where it stood, so that clients receive it anew;
                // the others are just reset.
                const Place at = was ? _mobiles[b.Mobile].At : Place{};
                if (was) withdraw(b);
                b.Sheet.Entry.Level = 1;
                b.Sheet.Entry.Experience = 0;
                b.Sheet.Entry.Gold = 0;
                if (was) b.Mobile = SpawnNear(at, 1, b.Sheet.Entry.Name, b.Sheet.Entry.Body, b.Sheet.Entry.Head);
            }
            SendBots(conn);
            break;
        case 13: SendBosses(conn); break;
        default: Say("conn " + std::to_string(conn) + ": staff op " + std::to_string(m->Op) + " unknown"); break;
        }
        return true;
    }
    if (message.Is<P::NpcCatalogRequest>()) {
        P::GmNpcCatalog answer;
        // Numbers start at 1, which matches the subtraction of 1 when a creature is summoned.
        for (uint16_t i = 0; i < std::size(Creatures); ++i)
            answer.Npcs.push_back({Creatures[i].Name, uint16_t(i + 1), Creatures[i].Body, 0, Creatures[i].Hostile});
        Send(conn, answer);
        return true;
    }
    if (auto* m = message.As<P::SummonNpcRequest>()) {
        // Both ends are checked before the number is used as an index, so creature 0 cannot reach
        // row -1.
        if (m->Creature < 1 || m->Creature > std::size(Creatures) || m->Count < 1 || m->Count > MaxSummon) {
            tell("No se puede invocar eso.");
            return true;
        }
        const Creature& c = Creatures[m->Creature - 1];
        // New mobiles take consecutive ids, so those from this value up to the later _nextId are
        // the ones just summoned.
        const int32_t first = _nextId;
        const int placed = SummonBeside(me, c.Name, c.Body, m->Count);
        // Creatures the world's own fights do not know get their strength from the catalogue, so each can be fought.
        for (int32_t id = first; id < _nextId; ++id) {
            auto mob = _mobiles.find(id);
            if (mob == _mobiles.end()) continue;
            // Marked before the test for vitals, so that StaffTick recognises the fallen of both
            // sorts. Creatures that already have vitals keep their own strength.
            _summoned.insert(id);
            if (_vitals.count(id)) continue;
            Vitals& v = _vitals[id];
            v.Hp = v.MaxHp = c.Hp;
            v.MinHit = c.MinHit;
            v.MaxHit = c.MaxHit;
            v.Worth = c.Worth;
            v.Hostile = c.Hostile;
            // The place where it appeared, not where the staff member stands.
            v.Home = mob->second.At;
        }
        Say(me.Name + " summoned " + std::to_string(placed) + " × " + c.Name);
        tell("Invocaste " + std::to_string(placed) + " × " + c.Name + ".");
        return true;
    }
    if (auto* m = message.As<P::BotActionRequest>()) {
        StaffBot* b = bot(m->Bot);
        // The action must match the bot's state as this server sees it; a stale click changes nothing.
        const uint8_t expected = !b ? 0 : !b->Exists ? 1 : b->Mobile ? 3 : 2;
        // Action 1 creates a bot that does not exist, 2 places one that is out of the world, 3
        // withdraws one that is in it. Creating also places it at once, so after action 1 the next
        // valid action is 3.
        if (b && m->Action == expected) {
            if (m->Action == 3) {
                withdraw(*b);
            } else {
                b->Exists = true;
                b->Mobile = SpawnNear(me.At, 1, b->Sheet.Entry.Name, b->Sheet.Entry.Body, b->Sheet.Entry.Head);
            }
        }
        // Sent even when nothing was done, which corrects a panel that was out of date.
        SendBots(conn);
        return true;
    }
    if (auto* m = message.As<P::BotBattlePlayRequest>()) {
        _staffWorld.BattlePlay = m->On;
        SendBots(conn);
        return true;
    }
    if (message.Is<P::BossSpawnRequest>() || message.Is<P::BossWithdrawRequest>()) {
        const bool spawn = message.Is<P::BossSpawnRequest>();
        const uint16_t index = spawn ? message.As<P::BossSpawnRequest>()->Index : message.As<P::BossWithdrawRequest>()->Index;
        // The comparison accepts a spawn for a boss that is absent and a withdrawal for one that
        // is present. Anything else, or an index past the list, just returns the current list.
        if (index < _bosses.size() && _bosses[index].Entry.InWorld != spawn) {
            StaffBoss& b = _bosses[index];
            if (spawn) {
                b.Mobiles.push_back(SpawnNear(me.At, 2, b.Entry.Name, b.Entry.Body, 0));
                // The two escorts go into the same list as the boss, so a withdrawal takes all
                // three away.
                for (int i = 0; i < 2; ++i) b.Mobiles.push_back(SpawnNear(me.At, 2, "Escolta", b.Entry.Body, 0));
                b.BackAtMs = 0;
                Broadcast(b.Entry.Name + " apareció en el mundo.");
            } else {
                // Some of these may have been slain already; Despawn passes over ids it does not
                // find.
                for (int32_t id : b.Mobiles) Despawn(id);
                b.Mobiles.clear();
                // A withdrawn boss comes back by itself after an hour, through StaffTick.
                b.BackAtMs = _nowMs + 60 * 60 * 1000;
                Broadcast(b.Entry.Name + " y su escolta dejaron el mundo.");
            }
            b.Entry.InWorld = spawn;
        }
        SendBosses(conn);
        return true;
    }
    if (auto* m = message.As<P::RestrictServerRequest>()) {
        _staffWorld.Restricted = m->On;
        if (m->On) {
            // The connections are collected first and removed afterwards, so that taking players
            // out of the world cannot disturb the loop over the sessions.
            std::vector<int> players;
            for (const auto& [other, session] : _sessions)
                if (session.MobileId && !IsStaff(session)) players.push_back(other);
            for (int other : players) {
                // The notice goes out after the player has left the world and before the
                // connection is closed; the other way round it could not be delivered.
                LeaveWorld(other, _sessions[other]);
                Send(other, P::KickNotice{"El servidor quedó restringido al staff."});
                _out.Close(other, "server restricted to staff");
            }
            for (StaffBot& b : _bots)
                if (b.Mobile) withdraw(b);
        }
        SendWorldStatus(conn);
        return true;
    }
    if (auto* m = message.As<P::BattleServerRequest>()) {
        _staffWorld.BattleServer = m->On;
        // Turning it off takes out the bots that are in battle, while turning it on places none.
        if (!m->On)
            for (StaffBot& b : _bots)
                if (b.InBattle) withdraw(b);
        SendWorldStatus(conn);
        return true;
    }
    if (auto* m = message.As<P::SpectateCharacterRequest>()) {
        const Mobile* target = PlayerNamed(m->Name);
        if (!target || target->Id == me.Id) tell(m->Name + " no está en línea.");
        else watch(*target);
        return true;
    }
    if (auto* m = message.As<P::ItemSearchRequest>()) {
        const std::string needle = Key(m->Text);
        std::vector<P::ItemEntry> all;
        for (const CatalogItem& item : Items) {
            const std::string number = std::to_string(item.Graphic);
            if (m->Type && item.Type != m->Type) continue;
            // Matches part of the name or the start of the number: "50" finds 500 to 507 but not
            // 4860. rfind with position 0 looks at the beginning only.
            if (!needle.empty() && Key(item.Name).find(needle) == std::string::npos && number.rfind(needle, 0) != 0)
                continue;
            all.push_back({uint16_t(item.Graphic), item.Graphic, item.Pickable, item.Name, item.Description});
        }
        Send(conn, OnePage<P::ItemSearchPage>(all, m->Page, ItemsPerPage, &P::ItemSearchPage::Items));
        return true;
    }
    if (auto* m = message.As<P::CreateItemRequest>()) {
        const CatalogItem* item = nullptr;
        for (const CatalogItem& i : Items)
            if (i.Graphic == m->Item) item = &i;
        if (!item || m->Count < 1 || m->Count > MaxItems || !item->Pickable) {
            tell("No se puede crear eso.");
            return true;
        }
        auto& bag = _bags[Key(me.Name)];
        // The items go into a copy, which replaces the bag only if all of them fit. A refusal
        // therefore leaves no part of the items behind.
        auto copy = bag;
        int left = m->Count;
        // The first pass tops up stacks of the same item and the second opens empty slots. With
        // 9000 of an item in one slot, creating 3000 adds 1000 there and puts 2000 in the first
        // empty slot.
        for (int pass = 0; pass < 2 && left > 0; ++pass)
            for (auto& slot : copy) {
                const bool empty = slot.Amount == 0 || slot.ItemId == 0;
                if (left == 0 || (pass == 0 && (empty || slot.ItemId != m->Item)) || (pass == 1 && !empty)) continue;
                if (empty) {
                    // Reset first, so nothing of the slot's former item remains.
                    slot = {};
                    slot.Name = item->Name;
                    slot.Graphic = item->Graphic;
                    slot.ItemId = uint16_t(item->Graphic);
                    slot.Kind = item->Type;
                    slot.Value = 1;
                }
                // A full stack gives 0 and is passed over, and no stack goes above 10000, which
                // also fits the 16-bit amount.
                const int put = std::min(left, StackLimit - int(slot.Amount));
                slot.Amount = uint16_t(slot.Amount + put);
                left -= put;
            }
        if (left > 0) {
            tell("No te entran " + std::to_string(m->Count) + " × " + item->Name + " en el inventario.");
            return true;
        }
        bag = copy;
        Send(conn, P::Inventory{std::vector<P::ItemSlot>(bag.begin(), bag.end())});
        return true;
    }
    // Tells HandleStaff that the request is for one of the character tools.
    return false;
}

} // namespace Morvek::DevServer
