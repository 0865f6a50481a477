/*
 * Turns arena and battle-hall JSON into a BattleConfig and back, and answers which maps are arenas
 * or duel rooms. The top-level keys are optional, so an empty object parses to the same value as
 * Empty(). Parse checks the length of a list before its entries go into fixed places, and map
 * number 0 stands for "none" in the hall and the duel rooms. Write picks the shorter form for duel
 * rooms, and Parse accepts both forms.
 */
#include "Core/Data/BattleConfig.h"

#include "Core/Data/Json.h"

#include <cmath>

namespace Morvek::Core::Data {

namespace {
CellXY ReadCell(const Json::Value& v) {
    // Checked first, because a third number would overwrite Y and a missing one would leave it at
    // 0.
    if (v.Size() != 2) v.Fail("expected a cell [x, y]");
    CellXY c;
    // The conditional picks the member to assign: [12, 40] gives X 12 and Y 40.
    v.ForEachItem([&](size_t i, const Json::Value& n) { (i == 0 ? c.X : c.Y) = int32_t(n.Int(1, 255)); });
    return c;
}

CellRect ReadRect(const Json::Value& v) {
    if (v.Size() != 4) v.Fail("expected a rectangle [x1, y1, x2, y2]");
    int32_t r[4];
    v.ForEachItem([&](size_t i, const Json::Value& n) { r[i] = int32_t(n.Int(1, 255)); });
    // Equal corners pass, since the rectangle is inclusive: [10, 10, 10, 10] is a single cell.
    // [20, 5, 10, 8] fails because 20 is greater than 10.
    if (r[0] > r[2] || r[1] > r[3]) v.Fail("rectangle corners out of order");
    return CellRect{r[0], r[1], r[2], r[3]};
}

void WriteRect(Json::Writer& j, std::string_view key, const CellRect& r) {
    j.Key(key).BeginArray().Int(r.X1).Int(r.Y1).Int(r.X2).Int(r.Y2).EndArray();
}
}

engine::Result<BattleConfig> BattleConfig::Parse(std::string_view json, const std::string& file) {
    return Json::Read<BattleConfig>(json, file, [](const Json::Value& root) {
        BattleConfig b;
        // Taken as given and not compared with the number of arenas listed.
        b.Count = uint16_t(root.IntOr("count", 0, 0, 65535));
        if (auto arenas = root.Find("arenas")) {
            arenas->ForEachItem([&](size_t, const Json::Value& v) {
                Arena a;
                a.Map = uint16_t(v.Int("map", 1, 65535));
                a.TeamSize = int32_t(v.Int("team_size", 1, MaxPlayersPerSide));
                // The order fixes the index in Spots, red at 0 and blue at 1, and Write has to use
                // the same order.
                const char* sides[2] = {"red", "blue"};
                for (size_t s = 0; s < 2; ++s)
                    if (auto list = v.Find(sides[s])) list->ForEachItem([&](size_t, const Json::Value& c) { a.Spots[s].push_back(ReadCell(c)); });
                if (auto t = v.Find("title")) {
                    if (t->Size() != 2) t->Fail("expected a position [x, y]");
                    t->ForEachItem([&](size_t i, const Json::Value& n) {
                        double d = n.Number();
                        // NaN needs its own test, because comparing it with the limit is false and
                        // would let it through.
                        if (!std::isfinite(d) || std::fabs(d) > 1e6) n.Fail("position out of range");
                        (i == 0 ? a.TitleX : a.TitleY) = d;
                    });
                }
                b.Arenas.push_back(std::move(a));
            });
        }
        if (auto hall = root.Find("hall")) {
            b.HallMap = uint16_t(hall->IntOr("map", 0, 0, 65535));
            // Without this key the rectangle stays all zero, which Write recognises as not set.
            if (auto r = hall->Find("free_arena")) b.FreeArena = ReadRect(*r);
            if (auto cubicles = hall->Find("cubicles")) {
                cubicles->ForEachItem([&](size_t, const Json::Value& v) {
                    DuelCubicle c;
                    c.PlayersPerSide = uint8_t(v.Int("players", 1, MaxPlayersPerSide));
                    c.Rect = ReadRect(v.Get("rect"));
                    b.Cubicles.push_back(c);
                });
            }
            if (auto rooms = hall->Find("duel_rooms")) {
                // The position in the list becomes the index into DuelRooms, so a sixth entry
                // would fall outside the array.
                if (rooms->Size() > size_t(MaxPlayersPerSide)) rooms->Fail("at most 5 duel rooms");
                // One map number per size (0 none), or a list of the size's rooms.
                rooms->ForEachItem([&](size_t i, const Json::Value& n) {
                    // Drops zeros in either form: [0, 41, [50, 0, 51]] gives no room for one
                    // player per side, room 41 for two, rooms 50 and 51 for three, and none for
                    // four or five.
                    auto take = [&](const Json::Value& v) {
                        if (const auto map = uint16_t(v.Int(0, 65535)); map != 0) b.DuelRooms[i].push_back(map);
                    };
                    if (n.IsArray()) n.ForEachItem([&](size_t, const Json::Value& v) { take(v); });
                    else take(n);
                });
            }
        }
        return b;
    });
}

const BattleConfig& BattleConfig::Empty() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const BattleConfig empty;
    return empty;
}

std::string BattleConfig::Write() const {
    Json::Writer j;
    j.BeginObject().Field("count", int64_t(Count)).Key("arenas").BeginArray();
    for (const auto& a : Arenas) {
        j.BeginObject().Field("map", int64_t(a.Map)).Field("team_size", a.TeamSize);
        const char* sides[2] = {"red", "blue"};
        for (size_t s = 0; s < 2; ++s) {
            j.Key(sides[s]).BeginArray();
            for (const auto& c : a.Spots[s]) j.BeginArray().Int(c.X).Int(c.Y).EndArray();
            j.EndArray();
        }
        j.Key("title").BeginArray().Number(a.TitleX).Number(a.TitleY).EndArray();
        j.EndObject();
    }
    j.EndArray().Key("hall").BeginObject().Field("map", int64_t(HallMap));
    // Valid cells start at 1, so X1 below 1 means no free arena. Writing the zeros would produce a
    // rectangle that ReadRect refuses.
    if (FreeArena.X1 >= 1) WriteRect(j, "free_arena", FreeArena);
    j.Key("cubicles").BeginArray();
    for (const auto& c : Cubicles) {
        j.BeginObject().Field("players", int64_t(c.PlayersPerSide));
        WriteRect(j, "rect", c.Rect);
        j.EndObject();
    }
    // A size with one room (or none) keeps the plain number form; only several rooms need a list.
    j.EndArray().Key("duel_rooms").BeginArray();
    for (const auto& rooms : DuelRooms) {
        // A list holding one room comes back as a plain number, and both parse to the same value.
        // The example [0, 41, [50, 0, 51]] is written as [0, 41, [50, 51], 0, 0].
        if (rooms.size() <= 1) j.Int(rooms.empty() ? 0 : rooms.front());
        else {
            j.BeginArray();
            for (uint16_t map : rooms) j.Int(map);
            j.EndArray();
        }
    }
    j.EndArray().EndObject().EndObject();
    return j.Take();
}

// Built anew on each call; arenas that share a map yield one entry.
std::set<uint16_t> BattleConfig::ArenaMaps() const {
    std::set<uint16_t> maps;
    for (const auto& a : Arenas) maps.insert(a.Map);
    return maps;
}

bool BattleConfig::IsArenaMap(uint16_t map) const {
    for (const auto& a : Arenas)
        if (a.Map == map) return true;
    return false;
}

uint16_t BattleConfig::DuelRoom(int playersPerSide) const {
    const auto& rooms = DuelRoomsOf(playersPerSide);
    // Parse never stores room 0, so for parsed data a 0 here can only mean that the size has no
    // room.
    return rooms.empty() ? 0 : rooms.front();
}

const std::vector<uint16_t>& BattleConfig::DuelRoomsOf(int playersPerSide) const {
    static const std::vector<uint16_t> none;
    // Tested before the subtraction, since 0 players would become a huge unsigned index. The
    // static empty list keeps the returned reference valid.
    if (playersPerSide < 1 || playersPerSide > MaxPlayersPerSide) return none;
    return DuelRooms[size_t(playersPerSide - 1)];
}

}
