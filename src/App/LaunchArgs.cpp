/*
 * String rules for the launch options: Main::ParseArgs drops the keys refused here, and Main's
 * automatic login turns an account into an e-mail and, when it has no characters, into a suggested
 * name.
 */
#include "App/LaunchArgs.h"

#include <array>
#include <string_view>

namespace Morvek::App::LaunchArgs {

bool Allowed(const std::string& key, bool debugBuild) {
    static constexpr std::array<std::string_view, 8> Keys = {"server",          "updated",       "ui-preview", "autopilot",
                                                              "no-local-server", "no-login-tour", "char",       "stay-in-list"};
    for (std::string_view k : Keys)
        if (key == k) return true;
    return debugBuild && (key == "account" || key == "password");
}

std::string LoginEmailFor(const std::string& account) {
    return account.find('@') == std::string::npos ? account + "@morvek.local" : account;
}

std::string NameFromEmail(const std::string& email) {
    std::string name;
    // Without an '@' the whole text is read. Only ASCII letters stay, so "ana_2k@x" gives "Anak"
    // and "123@x" an empty name.
    for (char c : std::string_view(email).substr(0, email.find('@')))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name += c;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}

} // namespace Morvek::App::LaunchArgs
