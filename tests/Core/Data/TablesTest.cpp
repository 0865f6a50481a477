// Parsers, writers and look-ups of the JSON tables.
#include "Core/Data/Balance.h"
#include "Core/Data/BattleConfig.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Core/Data/DoorTable.h"
#include "Core/Data/ExitIndex.h"
#include "Core/Data/MusicPlan.h"
#include "Core/Data/ParticleDefs.h"
#include "Core/Data/SoundTable.h"
#include "Core/Data/TerrainArt.h"
#include "Core/Data/WorkCatalog.h"

#include <gtest/gtest.h>

using namespace Morvek::Core::Data;

namespace {

// Uses EXPECT because a gtest ASSERT needs a function returning void. On a failed parse the test
// goes on with a default-built T, so T needs a default constructor and later checks may fail as a
// consequence.
template <class T>
T Parsed(std::string_view json) {
    auto r = T::Parse(json);
    EXPECT_TRUE(r.Ok()) << r.ErrorText();
    return r.Ok() ? std::move(r).Value() : T{};
}

// Parse -> write -> parse gives the same record, and writing again gives the same text.
template <class T>
void ExpectRoundTrip(const T& t) {
    std::string text = t.Write();
    auto back = T::Parse(text);
    // Leaves only this helper, not the calling test. It also guards the dereferences of back
    // below.
    ASSERT_TRUE(back.Ok()) << back.ErrorText() << "\n" << text;
    EXPECT_EQ(*back, t);
    // Comparing the text as well catches a lost field that operator== might not compare, and
    // output whose order is not stable.
    EXPECT_EQ(back->Write(), text);
}

// The message is a part of the expected error text, not the whole of it.
struct BadCase {
    const char* json;
    const char* message;
};

// The ASSERT returns from the helper, so the first table that is wrongly accepted ends the loop
// and the later cases are not run. A wrong message only records a failure and the loop goes on.
template <class T>
void ExpectRefused(std::initializer_list<BadCase> cases) {
    for (const auto& c : cases) {
        auto r = T::Parse(c.json);
        ASSERT_FALSE(r.Ok()) << c.json;
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << c.json << " -> " << r.ErrorText();
    }
}

// The creatures cover the three ways to a graphic: 7 names its own, 8 borrows from body 5, and 9
// points at a body that is not listed. Body 5 leaves out the head offsets to exercise their
// defaults.
const char* CharsJson = R"({
  "bodies": [{"id": 1, "walk": [10, 11, 12, 13], "head_x": 2, "head_y": -38}, {"id": 5, "walk": [20, 21, 22, 23]}],
  "heads": [{"id": 1, "gfx": [30, 31, 32, 33]}],
  "helmets": [{"id": 2, "gfx": [40, 41, 42, 43]}],
  "weapons": [{"id": 3, "gfx": [50, 51, 52, 53]}],
  "shields": [{"id": 4, "gfx": [60, 61, 62, 63]}],
  "effects": [{"id": 9, "gfx": 900, "x": 1, "y": -20}],
  "creatures": [{"id": 7, "gfx": 777}, {"id": 8, "body": 5}, {"id": 9, "body": 99}]
})";

}

TEST(CharTables, ParsesAndLooksUpParts) {
    auto c = Parsed<CharTables>(CharsJson);
    EXPECT_EQ(c.BodyCount(), 2);
    ASSERT_NE(c.Body(1), nullptr);
    EXPECT_EQ(c.Body(1)->Walk[2], 12);
    EXPECT_EQ(c.Body(1)->HeadY, -38);
    EXPECT_EQ(c.Body(5)->HeadX, 0);
    // Head, Helmet, Weapon and Shield return a pointer to four graphics, null for an unknown id,
    // hence the dereference before the index.
    EXPECT_EQ((*c.Head(1))[3], 33);
    EXPECT_EQ((*c.Helmet(2))[0], 40);
    EXPECT_EQ((*c.Weapon(3))[1], 51);
    EXPECT_EQ((*c.Shield(4))[2], 62);
    EXPECT_EQ(c.Fx(9)->OffsetY, -20);
    // Id 2 exists, but as a helmet: each kind of part has its own ids.
    EXPECT_EQ(c.Head(2), nullptr);
    EXPECT_EQ(c.Fx(0), nullptr);
    EXPECT_EQ(c.CreatureGfx(7), 777);
    // Body 5 walks with 20, 21, 22, 23, so 22 is the entry at index 2.
    EXPECT_EQ(c.CreatureGfx(8), 22);  // the body's front graphic
    EXPECT_EQ(c.CreatureGfx(9), 0);   // body missing
    // Id 1 is a body and a head but not a creature, and a creature look-up does not fall through
    // to them.
    EXPECT_EQ(c.CreatureGfx(1), 0);
    ExpectRoundTrip(c);
    // Every section may be missing, so an empty object is a valid, empty table.
    EXPECT_EQ(Parsed<CharTables>("{}").BodyCount(), 0);
}

TEST(CharTables, RefusesBadTables) {
    // Errors carry the file name and the path to the value, down to the index in an inner array.
    // An id too large for 32 bits is reported as an integer error instead of being cut to fit,
    // while 1e400 overflows a double and is refused as invalid JSON.
    ExpectRefused<CharTables>({
        {"[]", "chars.json: $: expected an object"},
        {R"({"bodies": [{"id": 1, "walk": [1, 2, 3]}]})", "$.bodies[0].walk: expected 4 entries, found 3"},
        {R"({"bodies": [{"id": 1}]})", "$.bodies[0]: missing key \"walk\""},
        {R"({"heads": [{"id": 1, "gfx": [1, 2, 3, -4]}]})", "$.heads[0].gfx[3]: integer -4 outside"},
        {R"({"heads": [{"id": 1, "gfx": [1, 2, 3, 4]}, {"id": 1, "gfx": [1, 2, 3, 4]}]})", "$.heads[1].id: id 1 listed twice"},
        {R"({"effects": [{"id": 1, "gfx": "a"}]})", "$.effects[0].gfx: expected an integer"},
        {R"({"bodies": [{"id": 99999999999, "walk": [1, 2, 3, 4]}]})", "$.bodies[0].id: integer"},
        {R"({"bodies": [{"id": 1, "walk": [1, 2, 3, 4], "head_x": 1e400}]})", "invalid JSON"},
    });
}

TEST(SoundTable, LooksUpByKeyNumberGraphicAndFoot) {
    auto s = Parsed<SoundTable>(R"({
      "sounds": [{"key": "ui_click", "file": "ui_click.wav", "length_ms": 80},
                 {"key": "fire", "file": "loops/fire.ogg", "loop": true, "number": 12},
                 {"key": "step_l", "file": "step_l.wav", "number": 1}, {"key": "step_r", "file": "step_r.wav"}],
      "emitters": [{"gfx": 1520, "key": "fire"}],
      "steps": ["step_l", "step_r"]})");
    EXPECT_EQ(s.Count(), 4);
    // Records keep the order of the file.
    EXPECT_EQ(s.Records()[1].Key, "fire");
    EXPECT_TRUE(s.Find("fire")->Loop);
    EXPECT_EQ(s.Find("ui_click")->LengthMs, 80);
    EXPECT_EQ(s.Name("ui_click"), "ui_click");
    EXPECT_EQ(s.Name("nope"), std::nullopt);
    EXPECT_EQ(s.KeyOfNumber(12), "fire");
    // Two of the sounds have no number. Looking up 0 must not find them, so 0 cannot serve as a
    // sound number.
    EXPECT_EQ(s.KeyOfNumber(0), std::nullopt);
    EXPECT_EQ(s.KeyOfNumber(13), std::nullopt);
    EXPECT_EQ(s.EmitterOf(1520), "fire");
    EXPECT_EQ(s.EmitterOf(1521), std::nullopt);
    bool foot = false;
    // The caller holds the foot flag and PickStep flips it: false gives the first step and leaves
    // true, true gives the second and leaves false. Successive calls with the same flag therefore
    // alternate.
    EXPECT_EQ(s.PickStep(foot), "step_l");
    EXPECT_TRUE(foot);
    EXPECT_EQ(s.PickStep(foot), "step_r");
    EXPECT_FALSE(foot);
    ExpectRoundTrip(s);
    bool f = false;
    // A table without steps gives no sound, whatever the flag.
    EXPECT_EQ(SoundTable().PickStep(f), std::nullopt);
}

TEST(SoundTable, RefusesATableThatIsNoTable) {
    // Only faults in the table as a whole refuse it: broken JSON, or a sounds list that is missing
    // or no list. A fault inside an entry is handled differently, as the next test shows.
    ExpectRefused<SoundTable>({
        {"{}", "sounds.json: $: missing key \"sounds\""},
        {R"({"sounds": 3})", "sounds.json: $.sounds"},
        {"[", "sounds.json"},
    });
}

// A bad entry costs that entry only: the others stay, and why it was left out is kept with the file's name.
TEST(SoundTable, LeavesOutABadEntryWithWhyAndKeepsTheRest) {
    // The count is of sounds alone, so a rejected emitter or step does not lower it.
    struct Case {
        const char* json;
        const char* why;
        int count; // entries kept
    };
    // For a repeated key or number the earlier entry stays and the later one goes as a whole, not
    // just its number. A file may lie in a subfolder, as loops/fire.ogg does above, but may not
    // climb out with .. or start at the root. In the last case the number 1 is not taken as true,
    // and the bare 7 is dropped too, so no sound is left.
    const Case cases[] = {
        {R"({"sounds": [{"key": "", "file": "a.wav"}, {"key": "b", "file": "b.wav"}]})", "sounds.json: $.sounds[0].key: empty sound key", 1},
        {R"({"sounds": [{"key": "a", "file": "a.wav"}, {"key": "a", "file": "b.wav"}]})", "$.sounds[1].key: sound \"a\" listed twice", 1},
        {R"({"sounds": [{"key": "a", "file": "../../etc/passwd"}]})", "$.sounds[0].file: not a plain file name", 0},
        {R"({"sounds": [{"key": "a", "file": "/abs.wav"}]})", "not a plain file name", 0},
        {R"({"sounds": [{"key": "a", "file": "a.wav", "number": 70000}]})", "$.sounds[0].number: integer 70000", 0},
        {R"({"sounds": [{"key": "a", "file": "a.wav", "number": 3}, {"key": "b", "file": "b.wav", "number": 3}]})", "listed twice", 1},
        {R"({"sounds": [{"key": "a", "file": "a.wav"}], "emitters": [{"gfx": 1, "key": "x"}, {"gfx": 2, "key": "a"}]})",
         "$.emitters[0].key: unknown sound \"x\"", 1},
        {R"({"sounds": [{"key": "a", "file": "a.wav"}], "steps": ["x", "a"]})", "$.steps[0]: unknown sound", 1},
        {R"({"sounds": [{"key": "a", "file": "a.wav", "loop": 1}, 7]})", "$.sounds[0].loop: expected true or false", 0},
    };
    for (const Case& c : cases) {
        // Adds the JSON to each failure message, since the checks in the loop do not print it
        // themselves.
        SCOPED_TRACE(c.json);
        auto t = SoundTable::Parse(c.json);
        ASSERT_TRUE(t) << t.ErrorText();
        EXPECT_EQ(t->Count(), c.count);
        // Must stop here when the list is empty, because the next lines read its first entry.
        ASSERT_FALSE(t->Rejected().empty());
        EXPECT_NE(t->Rejected()[0].find(c.why), std::string::npos) << t->Rejected()[0];
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // reason begins with the file name.
        EXPECT_EQ(t->Rejected()[0].rfind("sounds.json: ", 0), 0u);
    }
    auto t = SoundTable::Parse(R"({"sounds": [{"key": "a", "file": "a.wav"}], "emitters": [{"gfx": 1, "key": "x"}, {"gfx": 2, "key": "a"}], "steps": ["x", "a"]})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->EmitterOf(2), "a");
    EXPECT_EQ(t->EmitterOf(1), std::nullopt);
    bool foot = false;
    // The unknown step is removed rather than left as a gap, so the first foot gets "a", the only
    // step remaining.
    EXPECT_EQ(t->PickStep(foot), "a");
    // One reason for the emitter and one for the step.
    EXPECT_EQ(t->Rejected().size(), 2u);
}

TEST(Balance, ParsesClassesRacesHeadsAndCities) {
    // The second class leaves out magic_resist, starting_mana and spells, and the table leaves out
    // the character limit. These rely on defaults: no mana, no known spells and a limit of 10.
    auto b = Parsed<Balance>(R"({"base_attribute": 18, "trait_max": 20,
      "classes": [{"id": 1, "name": "Mago", "key": "mago", "magic_resist": 10, "life_per_level": 6.5, "energy_per_level": 10,
                   "starting_mana": 100, "spells": ["Dardo Mágico"], "modifiers": [1, 0.6, 0.5, 0.5, 0.4, 0.5, 0.5, 0.4]},
                  {"id": 2, "name": "Guerrero", "key": "guerrero", "life_per_level": 10, "energy_per_level": 0,
                   "modifiers": [1, 1, 1, 1, 1, 1.1, 1, 1]}],
      "races": [{"id": 1, "name": "Humano", "key": "humano", "modifiers": [1, 1, 0, 0, 2], "heads": {"1": [1, 2], "2": [70]}}],
      "cities": [{"name": "Ullathorpe", "map": 1, "x": 50, "y": 51}]})");
    EXPECT_EQ(b.Classes.size(), 2u);
    EXPECT_EQ(b.Class(1)->Name, "Mago");
    EXPECT_TRUE(b.Class(1)->Knows("Dardo Mágico"));
    EXPECT_FALSE(b.Class(2)->Knows("Dardo Mágico"));
    EXPECT_EQ(b.Class(2)->StartingMana, 0);
    EXPECT_DOUBLE_EQ(b.Class(2)->Modifiers[5], 1.1);
    EXPECT_EQ(b.Class(3), nullptr);
    EXPECT_EQ(b.Race(1)->Key, "humano");
    EXPECT_EQ(b.RaceModifier(1, 4), 2);
    // A race has five modifiers, so index 5 lies past the end and gives 0, as does a race that is
    // not listed. A caller cannot tell these from a modifier that really is 0.
    EXPECT_EQ(b.RaceModifier(1, 5), 0);
    EXPECT_EQ(b.RaceModifier(2, 0), 0);
    // The keys of heads are strings in JSON but are looked up as numbers: "2" answers HeadsFor(1,
    // 2). A missing key gives an empty list.
    EXPECT_EQ(b.HeadsFor(1, 2), (std::vector<int32_t>{70}));
    EXPECT_TRUE(b.HeadsFor(1, 3).empty());
    EXPECT_EQ(b.MaxCharacters, 10);
    EXPECT_EQ(b.Cities[0].Y, 51);
    ExpectRoundTrip(b);
}

TEST(Balance, RefusesBadTables) {
    // A valid races section shared by the three built tables, so that each fails through its
    // classes alone.
    const char* race = R"("races": [{"id": 1, "name": "H", "key": "h", "modifiers": [0, 0, 0, 0, 0]}])";
    // These are named strings because the cases below keep only their c_str() pointers, which must
    // stay valid until the call returns.
    std::string noClasses = std::string(R"({"base_attribute": 18, "classes": [], )") + race + "}";
    std::string shortMods = std::string(R"({"base_attribute": 18, "classes": [{"id": 1, "name": "M", "key": "m", "life_per_level": 1, "energy_per_level": 1, "modifiers": [1, 1]}], )") + race + "}";
    std::string twice = std::string(R"({"base_attribute": 18, "classes": [{"id": 1, "name": "M", "key": "m", "life_per_level": 1, "energy_per_level": 1, "modifiers": [1,1,1,1,1,1,1,1]}, {"id": 1, "name": "M", "key": "m", "life_per_level": 1, "energy_per_level": 1, "modifiers": [1,1,1,1,1,1,1,1]}], )") + race + "}";
    // The last table has an empty class list as well as no base_attribute. The missing key is what
    // gets reported, so it is checked first.
    ExpectRefused<Balance>({
        {noClasses.c_str(), "$.classes: no classes"},
        {shortMods.c_str(), "$.classes[0].modifiers: expected 8 entries, found 2"},
        {twice.c_str(), "$.classes[1].id: class 1 listed twice"},
        {R"({"classes": []})", "missing key \"base_attribute\""},
    });
}

TEST(ClassIcons, LooksUpIconsByClass) {
    auto c = Parsed<ClassIcons>(R"({"icons": [{"class": 1, "gfx": 715, "caption": "Mago"}, {"class": 2, "gfx": 504}]})");
    EXPECT_EQ(c.Of(1)->Gfx, 715);
    // A missing caption reads as an empty string, not as a missing icon.
    EXPECT_EQ(c.Of(2)->Caption, "");
    EXPECT_EQ(c.Of(3), nullptr);
    EXPECT_EQ(ClassIcons::Empty().Of(1), nullptr);
    // Empty hands out one shared object, so a reference or pointer to it stays good between calls.
    EXPECT_EQ(&ClassIcons::Empty(), &ClassIcons::Empty());
    ExpectRoundTrip(c);
    // Class 256 is out of range, and a repeated class refuses the whole table instead of letting
    // one of the two entries win.
    ExpectRefused<ClassIcons>({{R"({"icons": [{"class": 256, "gfx": 1}]})", "$.icons[0].class: integer 256"},
                               {R"({"icons": [{"class": 1, "gfx": 1}, {"class": 1, "gfx": 2}]})", "class 1 listed twice"}});
}

TEST(ExitIndex, QueriesDestinationsAroundAPlace) {
    auto x = Parsed<ExitIndex>(R"({"exits": [
      {"from": {"map": 1, "x": 100, "y": 50}, "to": {"map": 2, "x": 1, "y": 50}},
      {"from": {"map": 1, "x": 100, "y": 51}, "to": {"map": 2, "x": 1, "y": 50}},
      {"from": {"map": 1, "x": 93, "y": 57}, "to": {"map": 3, "x": 5, "y": 5}},
      {"from": {"map": 1, "x": 92, "y": 50}, "to": {"map": 4, "x": 5, "y": 5}},
      {"from": {"map": 2, "x": 100, "y": 50}, "to": {"map": 9, "x": 1, "y": 1}}]})");
    // The radius is taken on each axis by itself: (93, 57) is 7 away in both x and y and still
    // counts, although its straight-line distance is about 9.9. The exit at x 92 is 8 away.
    EXPECT_EQ(x.Query({1, 100, 50}, 7), (std::vector<MapPlace>{{2, 1, 50}, {3, 5, 5}}));  // same destination once; 8 away left out
    // One step to the left brings x 92 to a distance of 7, so its destination joins the list.
    EXPECT_EQ(x.Query({1, 99, 50}, 7), (std::vector<MapPlace>{{2, 1, 50}, {3, 5, 5}, {4, 5, 5}}));
    EXPECT_TRUE(x.Query({5, 100, 50}, 7).empty());
    // Unlike Query, At needs the exact cell; one row further down there is nothing.
    EXPECT_EQ(*x.At({1, 93, 57}), (MapPlace{3, 5, 5}));
    EXPECT_EQ(x.At({1, 93, 58}), nullptr);
    EXPECT_TRUE(ExitIndex::Empty().Query({1, 1, 1}, 7).empty());
    ExpectRoundTrip(x);
    // Map cells count from 1, so x 0 is refused, and the path names the inner field.
    ExpectRefused<ExitIndex>({{R"({"exits": [{"from": {"map": 1, "x": 0, "y": 1}, "to": {"map": 2, "x": 1, "y": 1}}]})", "$.exits[0].from.x"},
                              {R"({"exits": [{"from": {"map": 1, "x": 1, "y": 1}}]})", "$.exits[0]: missing key \"to\""}});
}

TEST(DoorTable, GivesTheDoorOfACell) {
    auto d = Parsed<DoorTable>(R"({"doors": [{"map": 1, "x": 20, "y": 31, "gfx": 1800}, {"map": 1, "x": 20, "y": 31, "gfx": 1801},
                                             {"map": 2, "x": 255, "y": 1, "gfx": 5}]})");
    EXPECT_EQ(d.DoorAt(1, 20, 31), 1801);  // last wins
    EXPECT_EQ(d.DoorAt(2, 255, 1), 5);
    EXPECT_EQ(d.DoorAt(2, 20, 31), 0);
    // Were x cut to 8 bits, 276 would become 20 and find the door of (20, 31). Coordinates outside
    // the range, negative ones included, must give 0 instead.
    EXPECT_EQ(d.DoorAt(1, 20 + 256, 31), 0);  // no wrap into another cell
    EXPECT_EQ(d.DoorAt(1, -1, 31), 0);
    EXPECT_EQ(DoorTable::Empty().DoorAt(1, 20, 31), 0);
    ExpectRoundTrip(d);
    // Graphic 0 is refused because DoorAt returns 0 for a cell without a door.
    ExpectRefused<DoorTable>({{R"({"doors": [{"map": 1, "x": 1, "y": 1, "gfx": 0}]})", "$.doors[0].gfx: integer 0"}});
}

TEST(WorkCatalog, TestsGatheringAndNamesCategories) {
    // The key "1" appears twice on purpose: the later name replaces the earlier one.
    auto w = Parsed<WorkCatalog>(R"({"workbenches": [600, 601], "tools": [{"item": 15, "kind": 1}, {"item": 16, "kind": 2}, {"item": 17, "kind": 3}],
      "resources": [[10, 11], [12], [20]], "categories": {"1": "Armas", "2": "Armaduras", "1": "Armas nuevas"}})");
    EXPECT_TRUE(w.IsWorkbench(600));
    EXPECT_FALSE(w.IsWorkbench(10));
    EXPECT_EQ(w.GatherKind(15), 1);
    EXPECT_EQ(w.GatherKind(99), 0);
    struct Case { int32_t tool; uint16_t decor; bool water; bool ok; };
    // Kind 1 gathers from the first two resource lists (10, 11 and 12), kind 2 from the third
    // (20), and kind 3 needs water. Water does not help tool 16 on decor 10, and tool 99 has no
    // kind, so it gathers nothing.
    for (Case c : {Case{15, 10, false, true}, Case{15, 12, false, true}, Case{15, 20, false, false}, Case{16, 20, false, true},
                   Case{16, 10, true, false}, Case{17, 0, true, true}, Case{17, 10, false, false}, Case{99, 10, true, false}}) {
        EXPECT_EQ(w.Test(c.tool, c.decor, c.water), c.ok) << c.tool << " " << c.decor << " " << c.water;
    }
    EXPECT_EQ(*w.CategoryName(1), "Armas nuevas");
    EXPECT_EQ(w.CategoryName(3), nullptr);
    EXPECT_FALSE(WorkCatalog::Empty().Test(15, 10, true));
    ExpectRoundTrip(w);
    // "01" is refused although it reads as a number, which leaves each category a single spelling.
    // Kind 0 is refused too, since GatherKind returns 0 for an item that is no tool.
    ExpectRefused<WorkCatalog>({
        {R"({"resources": [[], [], [], []]})", "$.resources: at most 3"},
        {R"({"categories": {"x": "a"}})", "$.categories.x: category key is not a number"},
        {R"({"categories": {"01": "a"}})", "not a number"},
        {R"({"tools": [{"item": 1, "kind": 0}]})", "$.tools[0].kind: integer 0"},
        {R"({"tools": [{"item": 1, "kind": 1}, {"item": 1, "kind": 2}]})", "$.tools[1].item: tool 1 listed twice"},
    });
}

TEST(BattleConfig, ParsesArenasAndTheHall) {
    auto b = Parsed<BattleConfig>(R"({"count": 2,
      "arenas": [{"map": 40, "team_size": 2, "red": [[10, 10], [11, 10]], "blue": [[30, 30], [31, 30]], "title": [20.5, 18]}],
      "hall": {"map": 30, "free_arena": [10, 10, 40, 40], "cubicles": [{"players": 1, "rect": [50, 10, 55, 15]}], "duel_rooms": [41, [42, 43], 0, []]}})");
    // Only one arena is listed, so Count is the number given in the file, not the size of Arenas.
    EXPECT_EQ(b.Count, 2);
    EXPECT_TRUE(b.IsArenaMap(40));
    EXPECT_FALSE(b.IsArenaMap(41));
    // Holds arena maps only: neither the hall's map 30 nor the duel rooms belong to it.
    EXPECT_EQ(b.ArenaMaps(), (std::set<uint16_t>{40}));
    // The first index is the team, red 0 and blue 1, and the second the place within the team.
    EXPECT_EQ(b.Arenas[0].Spots[1][1], (CellXY{31, 30}));
    EXPECT_DOUBLE_EQ(b.Arenas[0].TitleX, 20.5);
    EXPECT_TRUE(b.HoldsHall());
    // Both corners belong to the rectangle 10, 10, 40, 40: x 40 is inside and 41 outside.
    EXPECT_TRUE(b.FreeArena.Contains(40, 10));
    EXPECT_FALSE(b.FreeArena.Contains(41, 10));
    EXPECT_EQ(b.Cubicles[0].Rect.X2, 55);
    // The position in duel_rooms gives the team size, starting at 1. An entry is one map or a list
    // of maps, and DuelRoom returns the first of the list.
    EXPECT_EQ(b.DuelRoom(2), 42);
    EXPECT_EQ(b.DuelRoomsOf(1), (std::vector<uint16_t>{41}));
    EXPECT_EQ(b.DuelRoomsOf(2), (std::vector<uint16_t>{42, 43})) << "a size may have several rooms";
    EXPECT_TRUE(b.DuelRoomsOf(3).empty());
    EXPECT_TRUE(b.DuelRoomsOf(4).empty());
    // The entry 0 and the empty list both mean no room for that size. Size 6 lies beyond the five
    // allowed entries and gives the same answer instead of reading past the end.
    EXPECT_EQ(b.DuelRoom(3), 0);
    EXPECT_EQ(b.DuelRoom(6), 0);
    EXPECT_TRUE(b.DuelRoomsOf(6).empty());
    ExpectRoundTrip(b);
    EXPECT_EQ(BattleConfig::Empty().Count, 0);
    EXPECT_FALSE(BattleConfig::Empty().HoldsHall());
    // An empty object is valid and equals the shared empty table, so neither arenas nor hall is
    // required.
    EXPECT_EQ(Parsed<BattleConfig>("{}"), BattleConfig::Empty());
    // The last path has two indexes because the bad map number sits in a list inside duel_rooms.
    ExpectRefused<BattleConfig>({
        {R"({"arenas": [{"map": 40, "team_size": 6}]})", "$.arenas[0].team_size: integer 6"},
        {R"({"arenas": [{"map": 40, "team_size": 1, "red": [[1]]}]})", "$.arenas[0].red[0]: expected a cell"},
        {R"({"hall": {"free_arena": [10, 10, 5, 40]}})", "$.hall.free_arena: rectangle corners out of order"},
        {R"({"hall": {"duel_rooms": [1, 2, 3, 4, 5, 6]}})", "at most 5 duel rooms"},
        {R"({"hall": {"duel_rooms": [[1, 70000]]}})", "$.hall.duel_rooms[0][1]: integer 70000"},
    });
}

TEST(TerrainArt, RemapsLayersAndGivesArtTypes) {
    // Parse needs the graphics table to check that graphics exist and to find the page of each.
    // The third value of each record here is its page: 30001 and 30002 share page -3100, and 30003
    // is on -3200.
    GfxTable gfx;
    gfx.Set(500, GfxRecord{{}, 1, 0, 0, 64, 64, 0});
    gfx.Set(30001, GfxRecord{{}, -3100, 0, 0, 64, 64, 0});
    gfx.Set(30002, GfxRecord{{}, -3100, 64, 0, 64, 64, 0});
    gfx.Set(30003, GfxRecord{{}, -3200, 0, 0, 64, 64, 0});
    auto r = TerrainArt::Parse(R"({"cells": [{"map": 1, "x": 10, "y": 12, "gfx": 30001}],
      "remaps": [{"map": 1, "from": 520, "to": 30002}], "art": [{"gfx": 30002, "type": 1}, {"gfx": 30003, "type": 2}],
      "pages": [{"page": -3100, "type": 3}]})", gfx);
    ASSERT_TRUE(r.Ok()) << r.ErrorText();
    const TerrainArt& t = *r;
    // A cell entry replaces whatever graphic is passed in, but only at that map, column and row.
    // Elsewhere the 77 comes back unchanged.
    EXPECT_EQ(t.RemapLayer1(1, 10, 12, 77), 30001);
    EXPECT_EQ(t.RemapLayer1(1, 10, 13, 77), 77);
    EXPECT_EQ(t.RemapLayer1(2, 10, 12, 77), 77);
    // A remap goes by graphic and applies to a whole map, so 520 changes on map 1 and stays as it
    // is on map 2.
    EXPECT_EQ(t.RemapLayer(1, 520), 30002);
    EXPECT_EQ(t.RemapLayer(2, 520), 520);
    EXPECT_EQ(t.RemapLayer(1, 0), 0);
    EXPECT_EQ(t.ArtType(30001), 3);  // from its page
    EXPECT_EQ(t.ArtType(30002), 1);  // its own entry wins over the page's
    EXPECT_EQ(t.ArtType(30003), 2);
    // Graphic 500 has neither an entry of its own nor one for its page, and 0 stands for no art
    // type.
    EXPECT_EQ(t.ArtType(500), 0);
    EXPECT_EQ(TerrainArt::Empty().RemapLayer1(1, 10, 12, 77), 77);
    // Reading the written text back takes the same graphics table, which is why the shared
    // round-trip helper, with its one-argument Parse, cannot be used.
    auto back = TerrainArt::Parse(t.Write(), gfx);
    ASSERT_TRUE(back.Ok()) << back.ErrorText();
    EXPECT_EQ(*back, t);
    struct Case { const char* json; const char* message; };
    for (Case c : {Case{R"({"cells": [{"map": 1, "x": 1, "y": 1, "gfx": 42}]})", "$.cells[0].gfx: graphic 42 has no record"},
                   Case{R"({"art": [{"gfx": 500, "type": 5}]})", "$.art[0].type: integer 5"},
                   Case{R"({"pages": [{"page": 0, "type": 1}]})", "$.pages[0].page: page 0"},
                   Case{R"({"remaps": [{"map": 1, "from": 0, "to": 500}]})", "$.remaps[0].from"}}) {
        auto bad = TerrainArt::Parse(c.json, gfx);
        ASSERT_FALSE(bad.Ok()) << c.json;
        EXPECT_NE(bad.ErrorText().find(c.message), std::string::npos) << bad.ErrorText();
    }
}

TEST(MusicPlan, ParsesLoginAndTracks) {
    // 65535 is the largest track number accepted; 65536 is refused below.
    auto m = Parsed<MusicPlan>(R"({"login": 7, "tracks": [1, 2, 65535]})");
    EXPECT_EQ(m.Login, 7);
    EXPECT_EQ(m.Tracks, (std::vector<uint16_t>{1, 2, 65535}));
    ExpectRoundTrip(m);
    // Both keys are required, unlike the sections of several other tables here.
    ExpectRefused<MusicPlan>({{R"({"tracks": []})", "missing key \"login\""},
                              {R"({"login": 1})", "missing key \"tracks\""},
                              {R"({"login": 1, "tracks": [65536]})", "$.tracks[0]: integer 65536"}});
}

TEST(ParticleDefs, ParsesDefinitionsWithDefaults) {
    auto p = Parsed<ParticleDefs>(R"({"definitions": [
      {"id": 104, "gfx": [1600, 1601], "additive": true, "tint": [255, 170, 80], "rate": 10.5, "max": 24,
       "life_ms": [500, 1200], "area_x": [-6, 6], "area_y": [-2, 2], "velocity_x": [-2, 2], "velocity_y": [-14, -6.5],
       "gravity": 0.1, "spin": [-90, 90]},
      {"id": 7, "gfx": [5], "max": 1}]})");
    const ParticleDef* fire = p.Of(104);
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->Additive);
    EXPECT_EQ(fire->Tint, (std::array<uint8_t, 3>{255, 170, 80}));
    // The second number of a range is its upper end: -14 to -6.5 is in order although both are
    // negative.
    EXPECT_FLOAT_EQ(fire->VelocityY.Max, -6.5f);
    EXPECT_EQ(fire->LifeMs[1], 1200);
    const ParticleDef* plain = p.Of(7);
    EXPECT_FALSE(plain->Additive);
    // Without a tint the particle is white, so the graphic keeps its own colours.
    EXPECT_EQ(plain->Tint, (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(plain->Rate, 0);
    EXPECT_EQ(p.Of(8), nullptr);
    ExpectRoundTrip(p);
    // A range must not run backwards (5 to 1), and a definition needs at least one graphic. A
    // limit of 257 is too high.
    ExpectRefused<ParticleDefs>({
        {R"({"definitions": [{"id": 1, "gfx": [], "max": 1}]})", "$.definitions[0].gfx: no graphics"},
        {R"({"definitions": [{"id": 1, "gfx": [1], "max": 257}]})", "$.definitions[0].max: integer 257"},
        {R"({"definitions": [{"id": 1, "gfx": [1], "max": 1, "spin": [5, 1]}]})", "$.definitions[0].spin: range ends before"},
        {R"({"definitions": [{"id": 1, "gfx": [1], "max": 1, "rate": -1}]})", "$.definitions[0].rate: negative rate"},
        {R"({"definitions": [{"id": 1, "gfx": [1], "max": 1, "tint": [1, 2]}]})", "$.definitions[0].tint: expected 3 entries"},
        {R"({"definitions": [{"id": 1, "gfx": [1], "max": 1}, {"id": 1, "gfx": [1], "max": 1}]})", "definition 1 listed twice"},
    });
}

// Values quoted from a file in an error are cut: a megabyte of key, name or member key gives a short message.
TEST(DataErrors, QuoteOnlyAnExcerptOfHugeValues) {
    // One mebibyte of the letter q, far longer than any message should be.
    const std::string huge(1 << 20, 'q');
    // The tables are put together at run time, so they are held as strings and not as pointers to
    // literals.
    const struct {
        std::string Json;
        std::string Message;
    } cases[] = {
        {R"({"sounds": [{"key": "a", "file": "/)" + huge + R"("}]})", "not a plain file name: \"/qqq"},
        {R"({"sounds": [{"key": ")" + huge + R"(", "file": "a.wav"}, {"key": ")" + huge + R"(", "file": "b.wav"}]})",
         "listed twice"},
        {R"({"sounds": [{"key": "a", "file": "a.wav"}], "steps": [")" + huge + R"("]})", "unknown sound"},
    };
    for (const auto& c : cases) {
        // A bad entry is left out, and why is kept short too.
        auto r = SoundTable::Parse(c.Json);
        // The failure text is cut as well, or a broken limit would flood the test log.
        ASSERT_TRUE(r.Ok()) << r.ErrorText().substr(0, 200);
        ASSERT_EQ(r->Rejected().size(), 1u);
        const std::string& why = r->Rejected()[0];
        EXPECT_NE(why.find(c.Message), std::string::npos) << why.substr(0, 200);
        // The bound covers the whole reason, file name and path included, not just the quoted
        // value.
        EXPECT_LT(why.size(), 300u) << why.substr(0, 200);
    }
}
