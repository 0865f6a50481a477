/*
 * Holds the decisions of the login and account screens as functions without state: typed text or
 * sizes go in, and a verdict, a Spanish message or a measure comes out. LoginFormProblem runs its
 * checks in order and reports only the first failure with a field to point at, building on
 * EmailValid and, when registering, on PasswordPairError. RealmState reduces a status probe to the
 * number that RealmText puts into words.
 */
#include "Core/Models/FormRules.h"

#include "Core/Models/NumberFormat.h"
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace Str = engine::Str;

bool FormRules::EmailValid(std::string_view text) {
    std::string e = Str::Trim(text);
    // The limit counts bytes of the trimmed text, not characters.
    if (e.empty() || e.size() > 254) return false;
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    std::string_view domain = std::string_view(e).substr(at + 1);
    auto dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size() || domain.front() == '.') return false;
    if (domain.find("..") != std::string_view::npos) return false;
    for (char32_t c : Str::ToUtf32(e))
        if (Str::IsWhiteSpace(c) || c < 0x20) return false;
    return true;
}

bool FormRules::CodeValid(std::string_view text) {
    std::string c = Str::Trim(text);
    return c.size() == 6 && std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::optional<std::string> FormRules::PasswordPairError(std::string_view password, std::string_view repeat) {
    // Length is counted in code points, so a character of several bytes counts once.
    auto cps = Str::ToUtf32(password);
    if (static_cast<int>(cps.size()) < PasswordMin || static_cast<int>(cps.size()) > PasswordMax)
        return "La contraseña tiene que tener entre 6 y 64 caracteres.";
    bool letter = false, digit = false;
    for (char32_t c : cps) {
        // Only 0 to 9 are digits. A letter is a character whose lower and upper forms differ; one
        // without case counts as neither.
        if (c >= U'0' && c <= U'9') digit = true;
        else if (Str::ToLowerChar(c) != Str::ToUpperChar(c)) letter = true;
    }
    if (!letter || !digit) return "La contraseña tiene que tener letras y números.";
    if (password != repeat) return "Las contraseñas no coinciden.";
    return std::nullopt;
}

std::optional<FormRules::Problem> FormRules::LoginFormProblem(bool registering, bool usingToken,
                                                              std::string_view email, std::string_view password,
                                                              std::string_view repeat) {
    // A token replaces typing only on login; registering still checks the whole form.
    if (usingToken && !registering) return std::nullopt;
    if (Str::Trim(email).empty()) return Problem{"Escribí tu email.", FieldEmail};
    if (!EmailValid(email)) return Problem{"Escribí un email válido.", FieldEmail};
    if (password.empty()) return Problem{"Escribí tu contraseña.", FieldPassword};
    // Login asks only for a password that is not empty; the length and content rules apply to new
    // accounts.
    if (!registering) return std::nullopt;
    if (auto error = PasswordPairError(password, repeat))
        return Problem{*error, password == repeat ? FieldPassword : FieldRepeat};
    return std::nullopt;
}

int FormRules::FieldForError(uint8_t code) {
    switch (code) {
    case 1:
    case 4: return FieldPassword;
    case 2: return FieldEmail;
    default: return FieldNone;
    }
}

std::string FormRules::VerifyToEnterText(std::string_view email) {
    std::string e = Str::Trim(email);
    std::string to = e.empty() ? "tu email" : e;
    return "Para entrar tenés que verificar tu cuenta. Te mandamos un código de 6 números a " + to +
           ": escribilo acá.";
}

// The exit window's own state has no say, so the same key can both open and close it.
bool FormRules::EscapeToggles(bool layerVisible, bool /*exitVisible*/, bool dialogVisible) {
    return layerVisible && !dialogVisible;
}

FormRules::StartValues FormRules::StartForm(const std::optional<std::string>& rememberedEmail, bool debugBuild, std::string_view devEmail) {
    // A remembered but empty address is treated like none, which leaves the tick off.
    if (rememberedEmail && !rememberedEmail->empty()) return {*rememberedEmail, "", true};
    return {debugBuild ? std::string(devEmail) : std::string(), "", false};
}

bool FormRules::FillsDevPassword(bool debugBuild, bool hasToken, std::string_view email, std::string_view devEmail) {
    // Without the empty test, an unset developer address would match an empty e-mail.
    return debugBuild && !hasToken && !devEmail.empty() && email == devEmail;
}

int FormRules::LogoHeightFor(float columnWithoutLogo, float rootHeight) {
    if (!std::isfinite(columnWithoutLogo) || !std::isfinite(rootHeight)) return LogoHeight;
    float room = rootHeight - columnWithoutLogo - 24.0f;
    // A root of 720 and a column of 500 leave 196. Clamping before the cast keeps huge values
    // within int range.
    return static_cast<int>(std::clamp(std::floor(room), static_cast<float>(LogoMinHeight), static_cast<float>(LogoHeight)));
}

int FormRules::LogoWidthFor(int height) {
    // Height 96 gives 96 * 520 / 223 = 223.9, rounded to 224.
    return static_cast<int>(std::lround(static_cast<double>(std::max(height, 0)) * LogoWidth / LogoHeight));
}

int FormRules::RealmState(const std::optional<Protocol::StatusReply>& reply, uint16_t protocol, bool failed) {
    // A reply decides even when `failed` is set; the flag matters only without one.
    if (reply) return reply->Protocol == protocol ? 1 : 3;
    return failed ? 2 : 0;
}

std::string FormRules::RealmText(int state, int64_t online) {
    switch (state) {
    case 1: return "Reino en línea · " + NumberFormat::Grouped(std::max<int64_t>(online, 0)) +
                   (online == 1 ? " jugador" : " jugadores");
    case 2: return "Reino fuera de línea";
    case 3: return "Reino en otra versión: actualizá el juego";
    default: return "Consultando el reino…";
    }
}

std::string FormRules::VersionText(std::string_view version, uint16_t protocol) {
    std::string v = Str::Trim(version);
    std::string p = "protocolo " + std::to_string(protocol);
    return v.empty() ? p : "v" + v + " · " + p;
}

} // namespace Morvek::Core
