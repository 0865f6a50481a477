// Staff tools: the panel's character search and sheet, experience, gold and skill edits, jail, go to and bring.
// The rank comes from the server's own list of staff accounts; a staff request from anyone else is refused.
#include <algorithm>
#include <cstdio>

#include "Game.h"
#include "engine/core/StringUtil.h"

namespace Morvek::DevServer {

namespace {
constexpr size_t CharsPerPage = 20;

std::string Key(std::string_view name) { return engine::Str::ToLower(engine::Str::Trim(name)); }

void Say(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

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

bool Game::IsStaff(const Session& s) const { return s.Owner && _opt.Staff.count(Key(s.Owner->Email)) > 0; }

Game::Character* Game::StaffFind(const std::string& name) {
    for (auto& [email, account] : _accounts)
        for (Character& c : account->Characters)
            if (Key(c.Entry.Name) == Key(name)) return &c;
    return nullptr;
}

const std::string* Game::StaffAccountOf(const std::string& name) const {
    for (const auto& [email, account] : _accounts)
        for (const Character& c : account->Characters)
            if (Key(c.Entry.Name) == Key(name)) return &account->Email;
    return nullptr;
}

void Game::SendStaffSheet(int conn, const Character& c) {
    P::CharacterSheet sheet;
    sheet.Name = c.Entry.Name;
    if (const std::string* account = StaffAccountOf(c.Entry.Name)) sheet.Account = *account;
    const Mobile* online = PlayerNamed(c.Entry.Name);
    sheet.Online = online != nullptr;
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
    sheet.JailTime = jail == _jailed.end() ? 0 : jail->second.Minutes;
    sheet.Penalty = sheet.JailTime > 0;
    const Sheet& skills = SheetOf(c.Entry.Name);
    sheet.Skills = skills.Skills;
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

bool Game::HandleStaff(int conn, Session& s, const P::ClientMessage& message) {
    if (!IsStaffRequest(message)) return false;
    if (!IsStaff(s)) {
        Say("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " from a player, refused");
        return true;
    }
    Mobile& me = _mobiles[s.MobileId];
    if (auto* m = message.As<P::GmCommandRequest>()) {
        if (m->Op == 1) Send(conn, P::GmRank{true, "Administrador", {"personajes"}, true, true, true});
        return true;
    }
    if (auto* m = message.As<P::CharacterSearchRequest>()) {
        std::vector<P::CharacterSearchRow> all;
        for (const auto& [email, account] : _accounts)
            for (const Character& c : account->Characters) {
                if (!m->Name.empty() && Key(c.Entry.Name).find(Key(m->Name)) == std::string::npos) continue;
                if (!m->Account.empty() && Key(account->Email).find(Key(m->Account)) == std::string::npos) continue;
                if (m->MinLevel && c.Entry.Level < m->MinLevel) continue;
                if (m->MaxLevel && c.Entry.Level > m->MaxLevel) continue;
                if (m->ClassId && c.Entry.ClassId != m->ClassId) continue;
                if (m->RaceId && c.Race != m->RaceId) continue;
                const Mobile* online = PlayerNamed(c.Entry.Name);
                auto jail = _jailed.find(Key(c.Entry.Name));
                const Place at = online ? online->At : Place{c.Entry.Map, c.Entry.X, c.Entry.Y};
                all.push_back({c.Entry.Name, account->Email, jail == _jailed.end() ? 0 : jail->second.Minutes, at.Map,
                               at.X, at.Y, c.Entry.Body, c.Entry.Head, online != nullptr, c.Entry.Level,
                               c.Entry.ClassId, c.Race, ""});
            }
        const uint16_t pages = uint16_t(std::max<size_t>(1, (all.size() + CharsPerPage - 1) / CharsPerPage));
        const uint16_t page = std::min<uint16_t>(m->Page, uint16_t(pages - 1));
        P::CharacterSearchPage answer;
        answer.Total = int32_t(all.size());
        answer.Page = page;
        answer.Pages = pages;
        for (size_t i = size_t(page) * CharsPerPage; i < all.size() && i < size_t(page + 1) * CharsPerPage; ++i)
            answer.Rows.push_back(all[i]);
        Send(conn, answer);
        return true;
    }
    auto target = [&](const std::string& name) -> Character* {
        Character* c = StaffFind(name);
        if (!c) {
            P::ConsoleLine line;
            line.Text = "No hay ningún personaje llamado " + name + ".";
            Send(conn, line);
        }
        return c;
    };
    if (auto* m = message.As<P::CharacterSheetRequest>()) {
        if (Character* c = target(m->Name)) SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::GiveExperienceRequest>()) {
        Character* c = target(m->Name);
        if (!c || m->Amount <= 0 || m->Amount > 2000000000) return true;
        c->Entry.Experience = uint32_t(std::min<int64_t>(int64_t(c->Entry.Experience) + m->Amount, UINT32_MAX));
        while (c->Entry.ExperienceNext > 0 && c->Entry.Experience >= c->Entry.ExperienceNext && c->Entry.Level < 255) {
            c->Entry.Experience -= c->Entry.ExperienceNext;
            ++c->Entry.Level;
        }
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::SetGoldRequest>()) {
        Character* c = target(m->Name);
        if (!c || m->Amount < 0 || m->Amount > 200000000) return true;
        c->Entry.Gold = uint32_t(m->Amount);
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::SaveSkillsRequest>()) {
        Character* c = target(m->Name);
        if (!c || m->Skills.size() != 20 || std::any_of(m->Skills.begin(), m->Skills.end(), [](uint8_t v) { return v > 100; }))
            return true;
        SheetOf(c->Entry.Name).Skills = m->Skills;
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::JailRequest>()) {
        Character* c = target(m->Name);
        const std::string reason(engine::Str::Trim(m->Reason));
        if (!c || m->Minutes < 1 || m->Minutes > 60 || reason.empty()) return true;
        _jailed[Key(c->Entry.Name)] = {m->Minutes, reason};
        _penalties[Key(c->Entry.Name)].push_back(std::to_string(m->Minutes) + " min de cárcel: " + reason + " (" + me.Name + ")");
        if (const Mobile* prisoner = PlayerNamed(c->Entry.Name))
            Send(prisoner->Conn, P::JailTime{uint32_t(m->Minutes) * 60});
        SendStaffSheet(conn, *c);
        return true;
    }
    if (auto* m = message.As<P::GotoCharacterRequest>()) {
        if (Mobile* other = PlayerNamed(m->Name); other && other->Id != me.Id) MoveTo(me, other->At, me.Heading, -1);
        return true;
    }
    if (auto* m = message.As<P::BringCharacterRequest>()) {
        if (Mobile* other = PlayerNamed(m->Name); other && other->Id != me.Id) MoveTo(*other, me.At, other->Heading, -1);
        return true;
    }
    Say("conn " + std::to_string(conn) + ": " + std::string(message.Name()) + " is not served by this server's staff tools");
    return true;
}

} // namespace Morvek::DevServer
