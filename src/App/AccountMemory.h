#pragma once
// The remembered account (e-mail and session token) in user://cuenta.cfg, encrypted with a pass phrase bound to
// this machine, so the login screen can log in again without the password. The file is readable by its owner
// only, and neither its contents nor the pass phrase are ever logged.
#include <optional>
#include <string>
#include <string_view>

namespace Morvek::App {

struct RememberedAccount {
    std::string Email;
    std::string Token;
    bool operator==(const RememberedAccount&) const = default;
};

class AccountMemory {
public:
    static constexpr const char* Path = "user://cuenta.cfg";
    static constexpr const char* Section = "cuenta";
    // Part of the pass phrase: files written with one seed open only with the same seed, so it stays the same
    // across versions that must read each other's files.
    static constexpr std::string_view DefaultKeySeed = "Mv7cTa9";
    // The project setting that replaces the built-in seed.
    static constexpr const char* KeySeedSetting = "application/config/account_key_seed";
    static constexpr const char* SaveFailedText = "No se pudo guardar la cuenta recordada";

    // None when there is no file, it was written on another machine, it is damaged or holds no e-mail.
    static std::optional<RememberedAccount> Load();
    // Replaces the file with exactly this account.
    static void Save(const RememberedAccount& account);
    static void Forget();

    // The pass phrase: the seed joined with the machine's unique id, built each time it is needed.
    static std::string Key();
    // The seed set here, else the project setting, else the built-in one.
    static std::string KeySeed();
    static void SetKeySeed(std::string seed); // "" goes back to the setting
};

} // namespace Morvek::App
