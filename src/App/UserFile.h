#pragma once
// The settings files of the user folder (options.cfg, cuenta.cfg, maquina.cfg), read as the data files are: with
// the engine's checked reader, so a pipe, a folder or a device in a file's place never blocks or breaks start-up
// and a file far larger than any settings file is refused unread. What is wrong is said once per run, naming the
// file and what the client does instead.
#include <string>

#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"

namespace Morvek::App {

class UserFile {
public:
    // Loads a plain settings file into cfg: Ok, FileNotFound (nothing said: a first run), or another error after a
    // warning "<tag> <file> <problem>: <instead>".
    static engine::Error Load(engine::ConfigFile& cfg, const std::string& path, const std::string& tag,
                              const std::string& instead);
    // The same for a file encrypted with a pass phrase (a wrong phrase or damaged bytes are errors too).
    static engine::Error LoadEncrypted(engine::ConfigFile& cfg, const std::string& path, const std::string& pass,
                                       const std::string& tag, const std::string& instead);
    // Whether the path holds something other than a regular file (which the client then never replaces).
    static bool HoldsNoFile(const std::string& path);

    static void ResetForTests();
};

} // namespace Morvek::App
