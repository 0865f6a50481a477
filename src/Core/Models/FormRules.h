#pragma once
// Checks of the login and account forms and the small layout rules of the login and character screens.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::Core {

struct FormRules {
    static constexpr int FieldNone = 0, FieldEmail = 1, FieldPassword = 2, FieldRepeat = 3;
    static constexpr int PasswordMin = 6, PasswordMax = 64; // characters
    static constexpr int LogoWidth = 520, LogoHeight = 223, LogoMinHeight = 96;

    struct Problem {
        std::string Text;
        int Field = FieldNone;
    };

    // The e-mail with blanks trimmed: one "@", something before it, a dotted domain after it, no blanks inside.
    static bool EmailValid(std::string_view text);
    // Exactly six digits (blanks around are ignored).
    static bool CodeValid(std::string_view text);
    // 6..64 characters with letters and numbers, and the repeat equal to it.
    static std::optional<std::string> PasswordPairError(std::string_view password, std::string_view repeat);
    // The login form as typed; a remembered session (using the token) needs nothing typed.
    static std::optional<Problem> LoginFormProblem(bool registering, bool usingToken, std::string_view email,
                                                   std::string_view password, std::string_view repeat);
    // The field an ErrorNotice code points at: 1 (bad credentials) and 4 (password refused) the password, 2 (e-mail
    // unknown or taken) the e-mail; any other code none.
    static int FieldForError(uint8_t code);
    // The login form at start. A remembered account gives its e-mail with the tick set; with none, a debug build
    // starts from the developer test address (empty when unset). The password always starts empty.
    struct StartValues {
        std::string Email, Password;
        bool Remember = false;
    };
    static StartValues StartForm(const std::optional<std::string>& rememberedEmail, bool debugBuild, std::string_view devEmail);
    // Debug builds: a remembered account without a token whose e-mail is the developer test address gets the
    // developer test password, so a local test account logs in with one key.
    static bool FillsDevPassword(bool debugBuild, bool hasToken, std::string_view email, std::string_view devEmail);
    // The developer test address and password (debug builds only; empty by default).
    static constexpr const char* DevEmailSetting = "morvek/dev/test_email";
    static constexpr const char* DevPasswordSetting = "morvek/dev/test_password";
    // The build's game server address (empty by default: the login screen then uses its own default).
    static constexpr const char* ServerSetting = "morvek/server";

    // What the verify-to-enter dialog explains.
    static std::string VerifyToEnterText(std::string_view email);

    // Escape toggles the exit window while the screen's layer shows and no dialog of its own is open.
    static bool EscapeToggles(bool layerVisible, bool exitVisible, bool dialogVisible);
    // The logo's height: what the root leaves above the column (with 24 px of air), 96..223 px.
    static int LogoHeightFor(float columnWithoutLogo, float rootHeight);
    // The width that keeps the logo's proportions.
    static int LogoWidthFor(int height);

    // The login footer's realm dot: 1 online (a reply of our protocol), 2 unreachable (the probe failed),
    // 3 online on another protocol (the client must update), 0 not known yet.
    static int RealmState(const std::optional<Protocol::StatusReply>& reply, uint16_t protocol, bool failed);
    // "Reino en línea · 1.234 jugadores", "Reino fuera de línea", "Reino en otra versión: actualizá el juego",
    // "Consultando el reino…".
    static std::string RealmText(int state, int64_t online);
    // "v1.4.2 · protocolo 67"; "protocolo 67" without a version.
    static std::string VersionText(std::string_view version, uint16_t protocol);
};

} // namespace Morvek::Core
