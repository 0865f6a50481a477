#pragma once
// The rules behind the command-line pairs: which keys the client keeps, and the developer auto-login's
// account-to-e-mail mapping and suggested character name.
#include <string>

namespace Morvek::App::LaunchArgs {

// Keys the client reads. The developer login keys ("account", "password") are kept in debug builds only.
bool Allowed(const std::string& key, bool debugBuild);
// An --account value with an '@' is the e-mail itself; a bare name is <name>@morvek.local.
std::string LoginEmailFor(const std::string& account);
// The letters of the e-mail's local part, the first one upper-case ("eva.b@x" gives "Evab").
std::string NameFromEmail(const std::string& email);

} // namespace Morvek::App::LaunchArgs
