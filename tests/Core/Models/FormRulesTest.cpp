/*
 * Checks the rules behind the login and registration forms, the logo size and the realm footer.
 * The functions keep no state: the form check applies the email and password rules and reports the
 * first problem with its field, and the footer turns a status reply into a state number and that
 * into text. Checks that return a problem give nothing when the input is fine, so a false
 * expectation there means the input was accepted.
 */
#include "Core/Models/FormRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvek::Core;

TEST(FormRules, EmailAndCodeChecks) {
    // Outer blanks are ignored, but a blank inside is not. The domain needs a dot with text on
    // both sides of it.
    struct Case {
        const char* text;
        bool ok;
    } emails[] = {{"ana@mail.com", true},  {"  ana@mail.com  ", true}, {"ana.b@sub.mail.com.ar", true},
                  {"", false},             {"ana", false},             {"@mail.com", false},
                  {"ana@", false},         {"ana@mail", false},        {"ana@@mail.com", false},
                  {"ana b@mail.com", false}, {"ana@mail.", false},     {"ana@.com", false},
                  {"ana@mail..com", false}};
    for (const auto& e : emails) EXPECT_EQ(FormRules::EmailValid(e.text), e.ok) << e.text;
    EXPECT_TRUE(FormRules::CodeValid("123456"));
    EXPECT_TRUE(FormRules::CodeValid(" 123456 "));
    EXPECT_FALSE(FormRules::CodeValid("12345"));
    EXPECT_FALSE(FormRules::CodeValid("1234567"));
    EXPECT_FALSE(FormRules::CodeValid("12a456"));
    EXPECT_FALSE(FormRules::CodeValid("１２３４５６")); // full-width digits are not the code
}

TEST(FormRules, PasswordsAndTheLoginForm) {
    EXPECT_FALSE(FormRules::PasswordPairError("clave123", "clave123"));
    EXPECT_FALSE(FormRules::PasswordPairError("ñandú9", "ñandú9")); // six characters, eight bytes
    // These fail in turn for five characters, no digit, no letter, sixty-six characters and a
    // repeat that differs.
    EXPECT_TRUE(FormRules::PasswordPairError("abc12", "abc12"));
    EXPECT_TRUE(FormRules::PasswordPairError("abcdefgh", "abcdefgh"));
    EXPECT_TRUE(FormRules::PasswordPairError("12345678", "12345678"));
    EXPECT_TRUE(FormRules::PasswordPairError(std::string(65, 'a') + "1", std::string(65, 'a') + "1"));
    EXPECT_TRUE(FormRules::PasswordPairError("clave123", "clave124"));

    // With a token the login needs no typed fields. A plain login accepts the one-letter password,
    // since the password rules apply only when registering.
    struct Case {
        bool registering, token;
        const char *email, *password, *repeat;
        int field; // -1 = no problem
    } cases[] = {
        {false, true, "", "", "", -1},
        {false, false, "", "x", "", FormRules::FieldEmail},
        {false, false, "ana", "x", "", FormRules::FieldEmail},
        {false, false, "ana@mail.com", "", "", FormRules::FieldPassword},
        {false, false, "ana@mail.com", "x", "", -1},
        {true, false, "ana@mail.com", "abc", "abc", FormRules::FieldPassword},
        {true, false, "ana@mail.com", "clave123", "otra", FormRules::FieldRepeat},
        {true, false, "ana@mail.com", "clave123", "clave123", -1},
    };
    for (const auto& c : cases) {
        auto p = FormRules::LoginFormProblem(c.registering, c.token, c.email, c.password, c.repeat);
        EXPECT_EQ(p ? p->Field : -1, c.field) << c.email << " / " << c.password;
        if (p) {
            EXPECT_FALSE(p->Text.empty());
        }
    }
    EXPECT_EQ(FormRules::FieldForError(1), FormRules::FieldPassword);
    EXPECT_EQ(FormRules::FieldForError(2), FormRules::FieldEmail);
    // An error that belongs to no single field maps to none, so no input gets the blame.
    EXPECT_EQ(FormRules::FieldForError(13), FormRules::FieldNone);
    EXPECT_NE(FormRules::VerifyToEnterText("ana@mail.com").find("ana@mail.com"), std::string::npos);
}

TEST(FormRules, ScreenRules) {
    // The third flag blocks the toggle and the first is required; the second changes nothing in
    // these cases.
    EXPECT_TRUE(FormRules::EscapeToggles(true, false, false));
    EXPECT_TRUE(FormRules::EscapeToggles(true, true, false));
    EXPECT_FALSE(FormRules::EscapeToggles(true, false, true));
    EXPECT_FALSE(FormRules::EscapeToggles(false, true, false));
    EXPECT_EQ(FormRules::LogoHeightFor(400, 1080), 223);
    // The height is what the first argument leaves of the second, less 24: 600 - 400 - 24 = 176.
    // It stays between 96 and 223, and NaN gives the full height.
    EXPECT_EQ(FormRules::LogoHeightFor(400, 600), 176);
    EXPECT_EQ(FormRules::LogoHeightFor(700, 600), 96);
    EXPECT_EQ(FormRules::LogoHeightFor(std::nanf(""), 600), 223);
    EXPECT_EQ(FormRules::LogoWidthFor(223), 520);
    // The width keeps the proportion 520 to 223: 96 * 520 / 223 is 223.9, rounded to 224.
    EXPECT_EQ(FormRules::LogoWidthFor(96), 224);
    EXPECT_EQ(FormRules::LogoWidthFor(-5), 0);
}

TEST(FormRules, RealmFooter) {
    using Reply = Morvek::Core::Protocol::StatusReply;
    // No answer yet is 0, a failed query 2, a reply with the same protocol 1 and one with another
    // protocol 3.
    EXPECT_EQ(FormRules::RealmState(std::nullopt, 67, false), 0);
    EXPECT_EQ(FormRules::RealmState(std::nullopt, 67, true), 2);
    EXPECT_EQ(FormRules::RealmState(Reply{12, 67}, 67, true), 1); // a reply beats a stale failure
    EXPECT_EQ(FormRules::RealmState(Reply{12, 66}, 67, false), 3);
    // Thousands are separated by a dot, and a single player takes the singular word.
    EXPECT_EQ(FormRules::RealmText(1, 1234), "Reino en línea · 1.234 jugadores");
    EXPECT_EQ(FormRules::RealmText(1, 1), "Reino en línea · 1 jugador");
    EXPECT_EQ(FormRules::RealmText(0, 0), "Consultando el reino…");
    // An unknown state shows the waiting text instead of an empty footer.
    EXPECT_EQ(FormRules::RealmText(99, 0), FormRules::RealmText(0, 0));
    EXPECT_EQ(FormRules::VersionText(" 1.4.2 ", 67), "v1.4.2 · protocolo 67");
    EXPECT_EQ(FormRules::VersionText("", 67), "protocolo 67");
}
