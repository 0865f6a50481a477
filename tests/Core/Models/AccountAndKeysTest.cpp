#include "Core/Models/AccountState.h"
#include "Core/Protocol/Codes.h"
#include "Core/Models/KeyActionCatalog.h"
#include "Core/Models/KeyBindings.h"
#include "Core/Models/KeySheets.h"
#include "engine/core/input/Key.h"

#include <gtest/gtest.h>

#include <set>

using namespace Morvek::Core;
using engine::Key;

TEST(AccountState, EveryUpdateChangesTheVersion) {
    AccountState a;
    const uint32_t v0 = a.Version();
    Protocol::AccountInfo info;
    info.Email = "ana@example.com";
    info.SessionToken = "tok";
    a.Take(info);
    EXPECT_EQ(a.Email(), "ana@example.com");
    EXPECT_FALSE(a.Verified());
    const uint32_t v1 = a.Version();
    EXPECT_NE(v1, v0);
    a.Take(info); // same values again still counts
    EXPECT_NE(a.Version(), v1);

    Protocol::AccountResult r;
    r.Kind = Protocol::AccountResultKind::Verified;
    r.Ok = false;
    a.Take(r);
    EXPECT_FALSE(a.Verified());
    r.Kind = Protocol::AccountResultKind::PasswordChanged;
    r.Ok = true;
    a.Take(r);
    EXPECT_FALSE(a.Verified());
    r.Kind = Protocol::AccountResultKind::Verified;
    const uint32_t before = a.Version();
    a.Take(r);
    EXPECT_TRUE(a.Verified());
    EXPECT_NE(a.Version(), before);
}

TEST(KeyBindings, BothLayoutsBindEveryActionToDistinctKeys) {
    for (auto mode : {KeyBindings::Modern, KeyBindings::Classic}) {
        KeyBindings k;
        ASSERT_TRUE(k.SwitchMode(mode));
        EXPECT_EQ(k.Mode(), mode);
        std::set<int64_t> keys;
        for (const auto& a : KeyActionCatalog::All()) {
            const int64_t key = k.KeyOf(a.Action);
            EXPECT_NE(key, 0) << a.Action;
            EXPECT_TRUE(keys.insert(key).second) << mode << " repeats the key of " << a.Action;
        }
    }
    KeyBindings k;
    EXPECT_EQ(k.Mode(), "moderno");
    EXPECT_EQ(k.KeyOf("move_up"), int64_t(Key::W));
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::Space));
    k.SwitchMode(KeyBindings::Classic);
    EXPECT_EQ(k.KeyOf("move_up"), int64_t(Key::Up));
    EXPECT_FALSE(k.SwitchMode("otro"));
    EXPECT_EQ(k.Mode(), "clasico");
    EXPECT_EQ(k.KeyOf("no_such_action"), 0);
}

TEST(KeyBindings, AssignMovesTakesOrRefuses) {
    KeyBindings k;
    // A free key.
    auto r = k.Assign("attack", int64_t(Key::F5));
    EXPECT_EQ(r.Outcome, AssignOutcome::Free);
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::F5));
    // Taken from an action that may lose its key.
    r = k.Assign("attack", int64_t(Key::E));
    EXPECT_EQ(r.Outcome, AssignOutcome::Taken);
    EXPECT_EQ(r.Other, "interact");
    EXPECT_EQ(k.KeyOf("interact"), 0);
    // Refused: walking must keep its key; nothing changes.
    const auto before = k;
    r = k.Assign("attack", int64_t(Key::W));
    EXPECT_EQ(r.Outcome, AssignOutcome::Refused);
    EXPECT_EQ(r.Other, "move_up");
    EXPECT_EQ(k, before);
    // Out-of-range codes, modifier bits and unknown actions are refused.
    EXPECT_EQ(k.Assign("attack", 0).Outcome, AssignOutcome::Refused);
    EXPECT_EQ(k.Assign("attack", int64_t(Key::A) | (int64_t(1) << 28)).Outcome, AssignOutcome::Refused);
    EXPECT_EQ(k.Assign("nope", int64_t(Key::F5)).Outcome, AssignOutcome::Refused);
    // Reassigning an action its own key is free.
    EXPECT_EQ(k.Assign("move_up", int64_t(Key::W)).Outcome, AssignOutcome::Free);
}

TEST(KeyBindings, TextRoundTrip) {
    KeyBindings k;
    k.SwitchMode(KeyBindings::Classic);
    k.Assign("attack", int64_t(Key::Q));
    k.Assign("macro_hit", int64_t(Key::Space)); // takes it from interact
    KeyBindings back;
    back.Load(k.ToText());
    EXPECT_EQ(back, k);
    EXPECT_EQ(back.ToText(), k.ToText());
    EXPECT_EQ(back.KeyOf("interact"), 0);
}

TEST(KeyBindings, BrokenTextsNeverBreakTheMap) {
    const KeyBindings defaults;
    for (const char* text : {"", "garbage", ";;;", "=", "mode=", "mode=raro", "move_up=", "move_up=abc",
                             "move_up=-4", "move_up=99999999999999999999", "move_up=8388608"}) {
        KeyBindings k;
        k.SwitchMode(KeyBindings::Classic);
        k.Load(text);
        EXPECT_EQ(k, defaults) << '"' << text << '"';
    }
    // Unknown actions are dropped, known ones kept, the mode is read.
    KeyBindings k;
    k.Load("mode=clasico;frobnicate=65;attack=81");
    EXPECT_EQ(k.Mode(), "clasico");
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::Q));
    EXPECT_EQ(k.KeyOf("move_up"), int64_t(Key::Up));
    // A text giving one key to two actions keeps it on the first and never on both.
    k.Load("mode=moderno;attack=70;pickup=70");
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::F));
    EXPECT_EQ(k.KeyOf("pickup"), 0);
    // Walking keeps its key against an entry that wants it, as Assign refuses it: attack stays on its own key.
    k.Load("mode=moderno;attack=87");
    EXPECT_EQ(k.KeyOf("move_up"), int64_t(Key::W));
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::Space));
}

namespace {
// Every walking action and the chat hold a key, and no key has two holders.
void ExpectSound(const KeyBindings& k, const std::string& text) {
    std::set<int64_t> keys;
    for (const auto& a : KeyActionCatalog::All()) {
        const int64_t key = k.KeyOf(a.Action);
        if (KeyBindings::MustKeepKey(a.Action)) {
            EXPECT_NE(key, 0) << a.Action << " unbound by \"" << text << '"';
        }
        if (key != 0) {
            EXPECT_TRUE(keys.insert(key).second) << "two holders of " << key << " after \"" << text << '"';
        }
    }
}
} // namespace

TEST(KeyBindings, AnyTextLeavesWalkingAndChatBound) {
    struct Case {
        std::string Text;
        std::vector<std::pair<std::string, Key>> Expect;
    };
    const std::vector<Case> cases = {
        // The chat moved onto walking up's key: walking up takes the other layout's key for it.
        {"mode=moderno;chat=87", {{"chat", Key::W}, {"move_up", Key::Up}}},
        // In "clasico" W is the world map's, so walking up takes the key the chat left.
        {"mode=clasico;chat=4194320", {{"chat", Key::Up}, {"move_up", Key::Enter}, {"world_map", Key::W}}},
        // Walking keys cleared outright get their layout keys back.
        {"mode=moderno;move_up=0;move_down=0;move_left=0;move_right=0;chat=0",
         {{"move_up", Key::W}, {"move_down", Key::S}, {"move_left", Key::A}, {"move_right", Key::D}, {"chat", Key::Enter}}},
        // Walking actions swapping keys among themselves are honoured.
        {"mode=moderno;move_up=83;move_down=87", {{"move_up", Key::S}, {"move_down", Key::W}}},
        // Cross-wise: walking up's own key and its other-layout key are both held by walking actions.
        {"mode=moderno;chat=87;move_down=4194320", {{"chat", Key::W}, {"move_down", Key::Up}, {"move_up", Key::S}}},
        // Every walking action and the chat piled onto one key: the first keeps it, the rest find others.
        {"mode=moderno;move_up=81;move_down=81;move_left=81;move_right=81;chat=81", {{"move_up", Key::Q}}},
        // Other actions taking every layout key of the five: the five win them back.
        {"mode=moderno;attack=87;interact=83;pickup=65;use=68;equip=4194309",
         {{"move_up", Key::W}, {"move_down", Key::S}, {"move_left", Key::A}, {"move_right", Key::D}, {"chat", Key::Enter}}},
        {"mode=clasico;attack=4194320;interact=4194322;pickup=4194319;use=4194321;equip=4194309",
         {{"move_up", Key::Up}, {"chat", Key::Enter}}},
    };
    for (const auto& c : cases) {
        KeyBindings k;
        k.Load(c.Text);
        ExpectSound(k, c.Text);
        for (const auto& [action, key] : c.Expect) EXPECT_EQ(k.KeyOf(action), int64_t(key)) << action << " in " << c.Text;
    }
    // Every action on the layout key of each of the five, in both layouts; and the same texts through a server sheet.
    const auto all = KeyActionCatalog::All();
    for (auto mode : {KeyBindings::Modern, KeyBindings::Classic})
        for (const auto& a : all)
            for (const auto& m : all) {
                if (!KeyBindings::MustKeepKey(m.Action) || a.Action == m.Action) continue;
                const std::string text = "mode=" + std::string(mode) + ";" + std::string(a.Action) + "=" +
                                         std::to_string(KeyBindings::DefaultKey(mode, m.Action));
                KeyBindings k;
                k.Load(text);
                ExpectSound(k, text);
                KeySheets sheets("sheet=S\t" + text + "\n", "");
                KeyBindings used;
                ASSERT_TRUE(sheets.Use("S", used));
                EXPECT_EQ(used, k) << text;
            }
}

TEST(KeySheets, DefaultSetAndMergeRule) {
    KeyBindings keys;
    keys.SwitchMode(KeyBindings::Classic);
    for (const std::optional<std::string>& server :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("  \n "),
          std::optional<std::string>("basura\nsheet=\n")}) {
        KeySheets s(server, keys.ToText());
        ASSERT_EQ(s.Names(), std::vector<std::string>{"Principal"});
        EXPECT_EQ(s.ActiveName(), "Principal");
        EXPECT_EQ(s.BindingsOf("principal"), keys.ToText());
    }
    KeySheets def;
    EXPECT_EQ(def.BindingsOf("Principal"), KeyBindings().ToText());

    // Server sheets win; duplicates, bad names and pins to unknown sheets are dropped.
    const std::string text = "active=pvp\n"
                             "sheet=Caza\tmode=clasico\n"
                             "sheet=PvP\tmode=moderno;attack=81\n"
                             "sheet=caza\tmode=moderno\n"
                             "sheet=Un nombre demasiado largo\tmode=moderno\n"
                             "pin=Ana\tPvP\n"
                             "pin=Bob\tNinguna\n";
    KeySheets s(text, keys.ToText());
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"Caza", "PvP"}));
    EXPECT_EQ(s.ActiveName(), "PvP");
    EXPECT_EQ(s.SheetFor("ana"), "PvP");
    EXPECT_EQ(s.SheetFor("Bob"), "PvP"); // no valid pin: the active sheet
    KeySheets again(s.ToText(), "");
    EXPECT_EQ(again.ToText(), s.ToText());
}

TEST(KeySheets, OperationsAndNameRules) {
    KeyBindings keys;
    KeySheets s;
    keys.Assign("attack", int64_t(Key::Q));
    s.CopyFrom(keys);
    EXPECT_EQ(s.Create("", keys), "Escribí un nombre para la hoja.");
    EXPECT_EQ(s.Create("   ", keys), "Escribí un nombre para la hoja.");
    EXPECT_EQ(s.Create("PRINCIPAL", keys), "Ya hay una hoja con ese nombre.");
    EXPECT_EQ(s.Create("123456789012345678901", keys), "El nombre de la hoja puede tener hasta 20 letras.");
    EXPECT_EQ(s.Create("a\tb", keys), "El nombre de la hoja tiene caracteres no permitidos.");
    EXPECT_EQ(s.Create("ñandú ñandú ñandú ño", keys), std::nullopt); // 20 characters, more bytes
    EXPECT_EQ(s.ActiveName(), "ñandú ñandú ñandú ño");

    KeyBindings other;
    ASSERT_TRUE(s.Use("principal", other));
    EXPECT_EQ(other.KeyOf("attack"), int64_t(Key::Q));
    EXPECT_FALSE(s.Use("nada", other));
    EXPECT_EQ(s.ActiveName(), "Principal");

    s.Pin("Ana", "Principal");
    EXPECT_EQ(s.Rename("Caza"), std::nullopt);
    EXPECT_EQ(s.PinnedSheet("ANA"), "Caza"); // pins follow a rename
    EXPECT_EQ(s.Rename("caza"), std::nullopt); // its own name in another case is fine
    EXPECT_EQ(s.Rename("ñandú ñandú ñandú ño"), "Ya hay una hoja con ese nombre.");
    EXPECT_TRUE(s.DeleteActive());
    EXPECT_EQ(s.PinnedSheet("Ana"), std::nullopt);
    EXPECT_FALSE(s.DeleteActive()); // the last sheet stays
    EXPECT_EQ(s.Names().size(), 1u);
    s.Pin("Ana", s.ActiveName());
    s.Unpin("ana");
    EXPECT_EQ(s.PinnedSheet("Ana"), std::nullopt);
}
