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
    // A loaded key beats a layout default: "W" moved to attack, walking up must still have a key... it has none
    // left free in the text, so only the explicit entry is honoured and no key has two holders.
    k.Load("mode=moderno;attack=87");
    EXPECT_EQ(k.KeyOf("attack"), int64_t(Key::W));
    EXPECT_NE(k.KeyOf("move_up"), int64_t(Key::W));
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
