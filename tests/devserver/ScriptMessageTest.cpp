// Server messages written as script lines: every field by name, and a clear word on what does not read.
#include <gtest/gtest.h>

#include "ScriptMessage.h"

using namespace Morvek::DevServer;
namespace P = Morvek::Core::Protocol;

// Each parsed message is compared whole with the expected one, so fields that the line leaves out
// must hold the same defaults as the C++ value.
TEST(DevServerScript, ReadsAnyServerMessageByNameWithItsFields) {
    struct Case {
        const char* line;
        P::ServerMessage want;
    };
    // Loops accepts -1 here while Rain refuses it in the next test: whether a sign is allowed
    // depends on the field.
    const Case cases[] = {
        {"Toast Kind=1 Title=\"Hola\" Text=\"Bienvenidos a \\\"Morvek\\\"\"", P::Toast{1, "Hola", "Bienvenidos a \"Morvek\""}},
        {"Weather Rain=3", P::Weather{3}},
        {"TileEffect Place=1,50,56 Effect=4 Loops=-1", P::TileEffect{P::PackedMapPos::Make(1, 50, 56), 4, -1}},
        {"CharacterTurn Id=7 Heading=4", P::CharacterTurn{7, P::Facing{4}}},
        {"Safety On=true", P::Safety{true}},
        {"CommerceEnd", P::CommerceEnd{}},
        {"  Traps  ", P::Traps{}},                                 // a list left out stays empty
        {"Stats Hp=5 Level=2", [] { P::Stats s{}; s.Hp = 5; s.Level = 2; return P::ServerMessage{s}; }()},
    };
    for (const Case& c : cases) {
        auto got = ParseServerMessage(c.line);
        // The assertion ends the test at the first line that does not parse, because the
        // comparison below dereferences the result.
        ASSERT_TRUE(got) << c.line << ": " << got.ErrorText();
        EXPECT_EQ(*got, c.want) << c.line;
    }
}

// The error text is matched in full, so rewording a message in the parser means changing this
// table too.
TEST(DevServerScript, NamesWhatALineGetsWrong) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Each line holds a single mistake, so the text expected does not depend on which check the
    // parser makes first.
    const Case cases[] = {
        {"Tost Kind=1", "no server message is called 'Tost'"},
        {"Toast Colour=1", "Toast has no field Colour"},
        {"Toast Kind=300", "Kind takes a whole number that fits, not '300'"},
        {"Weather Rain=-1", "Rain takes a whole number that fits, not '-1'"},
        {"Safety On=maybe", "On takes true or false, not 'maybe'"},
        {"Sound Number=1 Place=1,50", "Place takes a place as map,x,y, not '1,50'"},
        {"CharacterTurn Heading=5", "Heading takes a heading 1 to 4, not '5'"},
        {"Toast Title=\"open", "the text of Title has no closing quote"},
        {"Toast Kind", "'Kind' is not Field=value"},
        {"Toast Kind=1 Kind=2", "Kind is given twice"},
        {"Traps Entries=1", "Entries takes a value a script line cannot write, not '1'"},
        {"", "no message name"},
    };
    for (const Case& c : cases) {
        auto got = ParseServerMessage(c.line);
        // A line that parses has no error to read, so the test stops here before asking for its
        // text.
        ASSERT_FALSE(got) << c.line;
        EXPECT_EQ(got.ErrorText(), c.says) << c.line;
    }
}
