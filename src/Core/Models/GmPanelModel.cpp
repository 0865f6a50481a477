/*
 * Keeps the latest server answer for each page of the staff panel and turns it into texts,
 * filtered lists and outgoing requests. Each Take overwrites its part of the state and ends in
 * Changed(), so a view can compare Version() to learn that something moved. Boss and world answers
 * also store the caller's clock reading; their text methods take the elapsed milliseconds, so
 * countdowns go on without a new message. The request factories for gifts, gold, skills and jail
 * are static: they check their input and return none when there is nothing valid to send.
 */
#include "Core/Models/GmPanelModel.h"

#include "Core/Models/NumberFormat.h"
#include "Core/Models/SkillCatalog.h"
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <set>

namespace Morvek::Core {

namespace Str = engine::Str;

namespace {

// Limits the value in 64 bits before narrowing it: 300 becomes 255 in a byte, where a bare cast
// would wrap to 44. The bounds must themselves fit T.
template <class T> T Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<T>(std::clamp(v, lo, hi)); }

// Without balance data, or for an id it does not know, the part is left out instead of shown as a
// number, so the line may be just "Nivel 12".
std::string ClassRaceLevel(int level, int classId, int raceId, const Data::Balance* balance) {
    std::vector<std::string> parts{"Nivel " + std::to_string(level)};
    if (balance) {
        if (const auto* c = balance->Class(classId)) parts.push_back(c->Name);
        if (const auto* r = balance->Race(raceId)) parts.push_back(r->Name);
    }
    return Str::Join(parts, " · ");
}

} // namespace

Protocol::CharacterSearchRequest CharacterSearchFilter::Request(int page) const {
    return Protocol::CharacterSearchRequest{Name,
                                            Account,
                                            Clamp<uint8_t>(MinLevel, 0, 255),
                                            Clamp<uint8_t>(MaxLevel, 0, 255),
                                            Clamp<uint8_t>(RaceId, 0, 255),
                                            Clamp<uint8_t>(ClassId, 0, 255),
                                            Clamp<uint16_t>(page, 0, 65535)};
}

// ---- Taking the server's answers ----

void GmPanelModel::Take(const Protocol::GmRank& msg) {
    _rank = msg;
    // The copy brought the raw section list along; it is emptied and rebuilt from the message,
    // which keeps the order of first appearance.
    _rank.Sections.clear();
    for (const auto& key : msg.Sections) // a repeated or empty key would make a second or blank tab
        if (!key.empty() && std::find(_rank.Sections.begin(), _rank.Sections.end(), key) == _rank.Sections.end())
            _rank.Sections.push_back(key);
    Changed();
}

void GmPanelModel::Take(const Protocol::GmNpcCatalog& msg) {
    _npcs = msg.Npcs;
    // Set even when the list is empty, so CatalogRequest stops asking once an answer has come.
    _npcsLoaded = true;
    Changed();
}

void GmPanelModel::Take(const Protocol::GmBots& msg) {
    _bots = msg;
    _botsLoaded = true;
    Changed();
}

void GmPanelModel::Take(const Protocol::GmBosses& msg, uint64_t nowMs) {
    _bosses = msg.Bosses;
    _bossesLoaded = true;
    // RespawnMs counts from the moment of this message, so the arrival time is needed to work out
    // the elapsed time for BossStateLine.
    _bossesMs = nowMs;
    Changed();
}

void GmPanelModel::Take(const Protocol::WorldStatus& msg, uint64_t nowMs) {
    _world = msg;
    _worldMs = nowMs;
    Changed();
}

void GmPanelModel::Take(const Protocol::ItemSearchPage& msg) {
    _items = msg;
    Changed();
}

void GmPanelModel::Take(const Protocol::CharacterSearchPage& msg) {
    _chars = msg;
    Changed();
}

void GmPanelModel::Take(const Protocol::CharacterSheet& msg) {
    // The old object is replaced, not edited: whoever still holds its pointer keeps a complete,
    // unchanged sheet, also after ForgetSheet.
    _sheet = std::make_shared<const Protocol::CharacterSheet>(msg);
    Changed();
}

void GmPanelModel::ForgetSheet() {
    // With no sheet open the version stays as it is, so repeated calls do not make the views
    // refresh.
    if (!_sheet) return;
    _sheet.reset();
    Changed();
}

// ---- Catalogue and bots ----

std::vector<Protocol::NpcEntry> GmPanelModel::FilterNpcs(std::string_view text) const {
    // Name and text are both lowered before comparing. Numbers match from their first digit: "12"
    // finds 12, 120 and 1205 but not 312.
    std::string needle = Str::ToLower(Str::Trim(text));
    if (needle.empty()) return _npcs;
    std::vector<Protocol::NpcEntry> out;
    for (const auto& n : _npcs)
        if (Str::Contains(Str::ToLower(n.Name), needle) || Str::StartsWith(std::to_string(n.Number), needle))
            out.push_back(n);
    return out;
}

std::optional<Protocol::NpcCatalogRequest> GmPanelModel::CatalogRequest() const {
    if (_npcsLoaded) return std::nullopt;
    return Protocol::NpcCatalogRequest{};
}

std::vector<Protocol::BotEntry> GmPanelModel::FilterBots(const BotFilter& f) const {
    std::vector<Protocol::BotEntry> out;
    // A bot must pass all the limits that are set; the first one it fails drops it.
    for (const auto& b : _bots.Bots) {
        if (f.ClassId != 0 && b.ClassId != f.ClassId) continue;
        if (f.RaceId != 0 && b.RaceId != f.RaceId) continue;
        if (f.Lowest > 0 && b.Level < f.Lowest) continue;
        if (f.Highest > 0 && b.Level > f.Highest) continue;
        bool keep = true;
        // Battle takes precedence over the world: a bot with both flags set is listed under
        // StateInBattle only, so no bot falls under two states. StateAll and unknown values keep
        // everything.
        switch (f.State) {
        case StateInWorld: keep = b.Exists && b.InWorld && !b.InBattle; break;
        case StateOutside: keep = b.Exists && !b.InWorld && !b.InBattle; break;
        case StateInBattle: keep = b.Exists && b.InBattle; break;
        case StateUncreated: keep = !b.Exists; break;
        default: break;
        }
        if (keep) out.push_back(b);
    }
    return out;
}

std::vector<int> GmPanelModel::ClassIds() const {
    // The set both sorts and removes repeats: bots of classes 3, 1 and 3 give 1, 3.
    std::set<int> ids;
    for (const auto& b : _bots.Bots) ids.insert(b.ClassId);
    return {ids.begin(), ids.end()};
}

std::vector<int> GmPanelModel::RaceIds() const {
    std::set<int> ids;
    for (const auto& b : _bots.Bots) ids.insert(b.RaceId);
    return {ids.begin(), ids.end()};
}

GmPanelModel::LevelRange GmPanelModel::Levels() const {
    if (_bots.Bots.empty()) return {1, 1};
    // The bounds start crossed, so the first bot sets them. Level 0 counts as 1: levels 0, 7 and
    // 20 give (1, 20).
    int lo = 255, hi = 1;
    for (const auto& b : _bots.Bots) {
        int level = std::max<int>(1, b.Level);
        lo = std::min(lo, level);
        hi = std::max(hi, level);
    }
    return {lo, hi};
}

// ---- Texts ----

std::string GmPanelModel::SectionTitle(std::string_view key) {
    if (key == "npcs") return "NPCs";
    if (key == "bots") return "Bots";
    if (key == "bosses") return "Bosses";
    if (key == "mundo") return "Mundo";
    if (key == "items") return "Ítems";
    if (key == "personajes") return "Personajes";
    // An unknown key serves as its own title, so its tab still has a caption.
    return std::string(key);
}

const std::vector<GmPanelModel::Option>& GmPanelModel::ItemTypeOptions() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<Option> options{{"Todos", 0},    {"Armas", 2},     {"Armaduras", 3},
                                             {"Pociones", 11}, {"Cascos", 16},  {"Escudos", 17},
                                             {"Anillos", 18},  {"Pergaminos", 24}, {"Trampas", 101}};
    return options;
}

const std::vector<GmPanelModel::Option>& GmPanelModel::BotStateOptions() {
    static const std::vector<Option> options{{"Todos", StateAll},
                                             {"En el mundo", StateInWorld},
                                             {"Fuera del mundo", StateOutside},
                                             {"En el Battle", StateInBattle},
                                             {"Sin crear", StateUncreated}};
    return options;
}

GmPanelModel::LevelRange GmPanelModel::DeriveLevels(LevelRange previous, LevelRange next, int currentLow,
                                                    int currentHigh) {
    // With a previous range of (1, 50), a next range of (5, 40) and steppers at 1 and 30, the low
    // bound sat at the old edge and follows to 5, while the moved high bound stays at 30. The
    // range is put in order first because std::clamp needs lo <= hi.
    auto [lo, hi] = next;
    if (lo > hi) std::swap(lo, hi);
    int low = currentLow == previous.first ? lo : std::clamp(currentLow, lo, hi);
    int high = currentHigh == previous.second ? hi : std::clamp(currentHigh, lo, hi);
    // This happens only when both bounds were moved and came in crossed, such as 30 and 20; the
    // whole new range then replaces them.
    if (low > high) return {lo, hi};
    return {low, high};
}

std::string GmPanelModel::BotDescription(const Protocol::BotEntry& b, const Data::Balance* balance) {
    return ClassRaceLevel(b.Level, b.ClassId, b.RaceId, balance) + " · " + SideName(b.Side);
}

std::string GmPanelModel::BotActionCaption(const Protocol::BotEntry& b) {
    if (!b.Exists) return "Crear";
    if (b.InBattle || b.InWorld) return "Retirar";
    return "Invocar";
}

Protocol::BotActionRequest GmPanelModel::BotAction(const Protocol::BotEntry& b) {
    // Tests the flags in the same order as BotActionCaption, so the button does what its caption
    // says. Change the two together.
    uint8_t action = !b.Exists ? BotCreate : (b.InBattle || b.InWorld) ? BotWithdraw : BotSummon;
    return Protocol::BotActionRequest{b.Number, action};
}

std::array<uint8_t, 3> GmPanelModel::SideColour(uint8_t side) {
    switch (side) {
    case 1: return {0x6f, 0xa8, 0xe0};
    case 2: return {0xe8, 0x55, 0x3f};
    default: return {0xc8, 0xa5, 0x7a};
    }
}

std::string GmPanelModel::SideName(uint8_t side) {
    switch (side) {
    case 1: return "Corvessa";
    case 2: return "Duskhal";
    default: return "Neutral";
    }
}

std::pair<std::string, std::string> GmPanelModel::BattlePlayCaption(bool on) {
    if (on) return {"Bots en el Battle: sí", "Los bots entran al Battle Server y pelean; click para que dejen de jugar"};
    return {"Bots en el Battle: no", "Los bots no juegan en el Battle Server; click para que jueguen"};
}

std::string GmPanelModel::DurationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) {
        // Zero seconds are dropped: 120 reads "2 min" and 125 reads "2 min 5 s".
        int64_t s = seconds % 60;
        return std::to_string(seconds / 60) + " min" + (s ? " " + std::to_string(s) + " s" : "");
    }
    // From an hour on, the seconds are cut off, not rounded: 3719 reads "1 h 01 min". The padding
    // keeps minutes at two digits.
    int64_t m = (seconds % 3600) / 60;
    std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    return std::to_string(seconds / 3600) + " h " + mm + " min";
}

std::string GmPanelModel::BossStateLine(const Protocol::BossEntry& b, uint64_t elapsedMs) {
    // Index counts from 0, the shown number from 1.
    std::string head = "Boss n.º " + std::to_string(b.Index + 1) + " · ";
    if (b.InWorld) return head + "en el mundo";
    // A respawn time of 0 means no countdown. It has to be tested before the next line, where any
    // elapsed time would reach 0 and the boss would read as about to appear.
    if (b.RespawnMs == 0) return head + "fuera del mundo";
    if (elapsedMs >= b.RespawnMs) return head + "por aparecer";
    // Cannot wrap below zero, since the line above has returned for any elapsed time at or past
    // the respawn.
    uint64_t left = b.RespawnMs - elapsedMs;
    // Rounds up to whole seconds, so 1 ms left still reads "1 s" and the countdown does not show
    // "0 s".
    return head + "vuelve en " + DurationText(static_cast<int64_t>((left + 999) / 1000));
}

std::string GmPanelModel::WorldStateLine(const Protocol::WorldStatus& w, uint64_t elapsedMs) {
    // A running save hides the restricted notice until it ends.
    if (w.Saving) return "Guardando el mundo en segundo plano…";
    (void)elapsedMs;
    return w.Restricted ? "Mundo al día · servidor restringido" : "Mundo al día";
}

std::string GmPanelModel::LastSaveLine(const Protocol::WorldStatus& w, uint64_t elapsedMs) {
    // An age of 0 alone could also mean a save that has just ended. It is read as never saved only
    // when no save is running and none is scheduled.
    if (w.LastSaveAgoSeconds == 0 && !w.Saving && w.NextSaveInSeconds == 0) return "Todavía no se guardó.";
    // The age keeps growing between messages: 50 s reported and 15000 ms elapsed read "1 min 5 s".
    return "Último guardado: hace " + DurationText(static_cast<int64_t>(w.LastSaveAgoSeconds) +
                                                   static_cast<int64_t>(elapsedMs / 1000));
}

std::string GmPanelModel::NextSaveLine(const Protocol::WorldStatus& w, uint64_t elapsedMs) {
    if (w.Saving) return "Próximo guardado: al terminar este.";
    // Signed on purpose: 90 s to go with 95000 ms elapsed gives -5, caught below, where unsigned
    // numbers would wrap to a huge wait.
    int64_t left = static_cast<int64_t>(w.NextSaveInSeconds) - static_cast<int64_t>(elapsedMs / 1000);
    if (left <= 0) return "Próximo guardado: en cualquier momento.";
    return "Próximo guardado en " + DurationText(left) + ".";
}

std::string GmPanelModel::BattleStateText(const Protocol::WorldStatus& w) {
    if (!w.BattleServer) return "Battle Server deshabilitado: nadie puede entrar.";
    return w.BattleOpen ? "Battle Server habilitado y abierto a los jugadores."
                        : "Battle Server habilitado, todavía sin abrir a los jugadores.";
}

std::string GmPanelModel::BattleOpenCaption(const Protocol::WorldStatus& w) {
    // Names what the click will do, so it is the opposite of the current state.
    return w.BattleServer ? "Deshabilitar Battle Server" : "Habilitar Battle Server";
}

std::optional<std::string> GmPanelModel::DisableBattleConfirm(const Protocol::WorldStatus& w) {
    if (!w.BattleServer || !w.BattleOpen) return std::nullopt;
    return "Se cierra el Battle Server: los que están jugando ahí vuelven al mundo y nadie más puede entrar hasta "
           "que lo habilites.";
}

std::string GmPanelModel::ItemDescription(const Protocol::ItemEntry& e) {
    std::string line = "Ítem n.º " + std::to_string(e.Number);
    if (!e.Description.empty()) line += " · " + e.Description;
    if (!e.Pickable) line += " · no se puede levantar";
    return line;
}

std::string GmPanelModel::PageCaption(uint16_t page, uint16_t pages) {
    // Pages count from 0 on the wire. No pages at all reads "Página 1 de 1", and a page past the
    // end is held at the last one: page 7 of 5 reads "Página 5 de 5".
    int total = std::max<int>(1, pages);
    return "Página " + std::to_string(std::min<int>(page + 1, total)) + " de " + std::to_string(total);
}

std::string GmPanelModel::CharacterDescription(const Protocol::CharacterSearchRow& r, const Data::Balance* balance) {
    return ClassRaceLevel(r.Level, r.ClassId, r.RaceId, balance) + " · Mapa " + std::to_string(r.Map) + " (" +
           std::to_string(r.X) + ", " + std::to_string(r.Y) + ")";
}

std::string GmPanelModel::CharacterTag(const Protocol::CharacterSearchRow& r) {
    std::string tag = r.Tag;
    // The row's own tag wins over both derived ones, and jail wins over being online.
    if (r.JailTime > 0) return tag.empty() ? "Preso" : tag;
    if (tag.empty() && r.Online) return "En línea";
    return tag;
}

std::string GmPanelModel::JailText(int32_t minutes) {
    if (minutes <= 0) return "";
    if (minutes < 60) return std::to_string(minutes) + " min";
    // Unlike DurationText, the minutes are not padded, and a full hour stands alone: 65 reads "1 h
    // 5 min", 120 reads "2 h".
    int rest = minutes % 60;
    return std::to_string(minutes / 60) + " h" + (rest ? " " + std::to_string(rest) + " min" : "");
}

// ---- The character sheet ----

std::vector<std::string> GmPanelModel::TabList(bool canEdit) {
    // Giving experience and setting gold are edits, so their tabs appear only for ranks that may
    // edit.
    if (canEdit) return {"Resumen", "Habilidades", "Experiencia", "Oro", "Inventario", "Penas"};
    return {"Resumen", "Habilidades", "Inventario", "Penas"};
}

const std::vector<Protocol::SheetEntry>& GmPanelModel::SectionEntries(const Protocol::CharacterSheet& s,
                                                                      std::string_view section) {
    // The result refers either into the sheet or to this shared empty list, so the sheet must
    // outlive it. Titles are matched exactly, and the first of two equal titles is taken.
    static const std::vector<Protocol::SheetEntry> none;
    for (const auto& sec : s.Sections)
        if (sec.Title == section) return sec.Entries;
    return none;
}

std::optional<std::string> GmPanelModel::ValueOf(const Protocol::CharacterSheet& s, std::string_view section,
                                                 std::string_view key) {
    for (const auto& e : SectionEntries(s, section))
        if (e.Key == key) return e.Value;
    // None means that the section or key is absent; a key that is present without a value gives an
    // empty string.
    return std::nullopt;
}

double GmPanelModel::ExperienceFraction(const Protocol::CharacterSheet& s) {
    // The top level has no next amount; returning here also avoids a division by zero.
    if (s.ExperienceNext == 0) return 1.0;
    return std::min(1.0, static_cast<double>(s.Experience) / static_cast<double>(s.ExperienceNext));
}

std::optional<std::pair<int64_t, int64_t>> GmPanelModel::SplitPair(std::string_view text) {
    auto slash = text.find('/');
    // Exactly one slash is accepted, so "1/2/3" is refused rather than read as its first two
    // numbers.
    if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
    auto a = NumberFormat::ParseAmount(text.substr(0, slash));
    auto b = NumberFormat::ParseAmount(text.substr(slash + 1));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::optional<GmPanelModel::InventoryValue> GmPanelModel::SplitInventoryValue(std::string_view text) {
    std::string t = Str::Trim(text);
    InventoryValue v;
    constexpr std::string_view Worn = " · equipado";
    // The mark is cut off first because the amount is read up to the end of the text; "3 ·
    // equipado" would not be a plain amount.
    if (Str::EndsWith(t, Worn)) {
        v.Equipped = true;
        t.resize(t.size() - Worn.size());
    }
    constexpr std::string_view Times = " × ";
    // Searching from the right lets a name contain the sign itself: "Caja × 2 × 5" gives the name
    // "Caja × 2" and the amount 5.
    auto at = t.rfind(Times);
    if (at == std::string::npos || at == 0) return std::nullopt;
    auto amount = NumberFormat::ParseAmount(std::string_view(t).substr(at + Times.size()));
    if (!amount || *amount < 0) return std::nullopt;
    v.Name = Str::Trim(std::string_view(t).substr(0, at));
    v.Amount = *amount;
    if (v.Name.empty()) return std::nullopt;
    return v;
}

std::string GmPanelModel::DisplayValue(std::string_view value) {
    std::string t = Str::Trim(value);
    return t.empty() ? "—" : t;
}

bool GmPanelModel::PenaltyActive(std::string_view value) {
    std::string t = Str::Trim(value);
    // Only these exact values mean none; "0 min", for example, counts as active.
    return !(t.empty() || Str::EqualsIgnoreCase(t, "no") || t == "—" || t == "0");
}

const std::vector<std::string>& GmPanelModel::OmittedGeneralKeys() {
    static const std::vector<std::string> keys{"Género", "Experiencia"}; // the header shows them
    return keys;
}

std::optional<Protocol::GiveExperienceRequest> GmPanelModel::GiveExperience(const Protocol::CharacterSheet& s,
                                                                            int64_t amount) {
    // An amount out of range is refused, not clamped, so nobody gives a different sum from the one
    // typed.
    if (s.Name.empty() || amount <= 0 || amount > MaxExperienceGift) return std::nullopt;
    return Protocol::GiveExperienceRequest{s.Name, amount};
}

std::optional<Protocol::SetGoldRequest> GmPanelModel::SetGold(const Protocol::CharacterSheet& s, int64_t amount) {
    // Zero is allowed and empties the purse. An amount equal to the sheet's gold sends nothing, as
    // it would change nothing.
    if (s.Name.empty() || amount < 0 || amount > MaxGold || amount == s.Gold) return std::nullopt;
    return Protocol::SetGoldRequest{s.Name, amount};
}

std::optional<Protocol::SaveSkillsRequest> GmPanelModel::SaveSkills(const Protocol::CharacterSheet& s,
                                                                    const std::vector<int>& values) {
    if (s.Name.empty() || values.size() != static_cast<size_t>(SkillCatalog::SkillCount)) return std::nullopt;
    std::vector<uint8_t> skills;
    // A sheet with a different number of skills counts as changed from the start, even if the
    // values it does have are equal.
    bool changed = s.Skills.size() != values.size();
    for (size_t i = 0; i < values.size(); ++i) {
        // One bad value refuses the whole set. The check comes before the cast to a byte, where
        // 256 would turn into a valid-looking 0.
        if (values[i] < 0 || values[i] > MaxSkill) return std::nullopt;
        skills.push_back(static_cast<uint8_t>(values[i]));
        if (i < s.Skills.size() && s.Skills[i] != values[i]) changed = true;
    }
    if (!changed) return std::nullopt;
    // Sends the full list in catalogue order, not just the skills that differ.
    return Protocol::SaveSkillsRequest{s.Name, skills};
}

std::optional<Protocol::JailRequest> GmPanelModel::Jail(std::string_view name, int minutes, std::string_view reason) {
    // Trimmed once for both uses: a reason of blanks counts as missing, and the request carries
    // the text without outer blanks. The upper limit of 60 also ensures that the minutes fit the
    // byte they are cast to.
    std::string r = Str::Trim(reason);
    if (Str::Trim(name).empty() || minutes < 1 || minutes > 60 || r.empty()) return std::nullopt;
    return Protocol::JailRequest{std::string(name), static_cast<uint8_t>(minutes), r};
}

} // namespace Morvek::Core
