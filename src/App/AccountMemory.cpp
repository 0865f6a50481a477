/*
 * Keeps one account's e-mail and token in an encrypted file and gives them back later. Load and
 * Save both take their pass phrase from Key, so a seed changed between the two leaves the saved
 * file unreadable. The seed override is the only state in memory and is guarded by gSeedLock. File
 * errors don't reach the caller as errors: Load returns nothing, while Save and Forget push a
 * warning.
 */
#include "App/AccountMemory.h"

#include <mutex>

#include "App/UserFile.h"
#include "Morvek.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/DirAccess.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Variant.h"

namespace Morvek::App {

namespace {

std::mutex gSeedLock;
std::string gSeed;

} // namespace

std::string AccountMemory::KeySeed() {
    {
        // The lock covers only the override and is released before the project setting is read.
        std::lock_guard g(gSeedLock);
        if (!gSeed.empty()) return gSeed;
    }
    std::string seed = ProjectSettings::GetSetting(KeySeedSetting, Variant(std::string(DefaultKeySeed))).AsString();
    // A setting that is present but empty also falls back to the built-in seed.
    return seed.empty() ? std::string(DefaultKeySeed) : seed;
}

void AccountMemory::SetKeySeed(std::string seed) {
    std::lock_guard g(gSeedLock);
    gSeed = std::move(seed);
}

std::string AccountMemory::Key() { return KeySeed() + OS::GetUniqueId(); }

std::optional<RememberedAccount> AccountMemory::Load() {
    ConfigFile cfg;
    if (UserFile::LoadEncrypted(cfg, Path, Key(), "[account]", "no se recuerda ninguna cuenta") != Error::Ok) return std::nullopt;
    RememberedAccount account;
    account.Email = cfg.GetValue(Section, "email", "").AsString();
    // Only the e-mail is required; without a stored token the account comes back with an empty
    // Token.
    if (account.Email.empty()) return std::nullopt;
    account.Token = cfg.GetValue(Section, "token", "").AsString();
    return account;
}

void AccountMemory::Save(const RememberedAccount& account) {
    ConfigFile cfg;
    cfg.SetValue(Section, "email", Variant(account.Email));
    cfg.SetValue(Section, "token", Variant(account.Token));
    if (cfg.SaveEncryptedPass(Path, Key()) != Error::Ok) GD::PushWarning(SaveFailedText);
}

void AccountMemory::Forget() {
    if (!FileAccess::FileExists(Path)) return;
    const Error err = DirAccess::RemoveAbsolute(ProjectSettings::GlobalizePath(Path));
    if (err != Error::Ok) GD::PushWarning(std::string("[account] cannot delete ") + Path + ": " + ErrorName(err));
}

} // namespace Morvek::App
