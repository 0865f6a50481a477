// Settings files and the remembered account come from the user folder, which anything may have written.
// The first byte picks the form (the slow encrypted one seldom): what the text form reads must write back
// to text that reads the same; the encrypted form (a file on disk) must refuse every damaged byte without crashing.
#include "Core/Data/Splice.h"
#include "engine/core/ConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using engine::ConfigFile;
using engine::Error;

namespace {

const std::string ValidText = "; kept\n[video]\nfullscreen=true\nscale=1.25\nname=\"Pr\xC3\xB3ximo \\\"uno\\\"\"\n"
                              "size=Vector2(1280, 720)\n[keys]\nmove=[87, 65, 83, 68]\n";

void TextRoundTrip(const std::string& text) {
    ConfigFile a;
    if (a.Parse(text) != Error::Ok) return;
    // What the writer writes reads back as the same settings.
    std::string written = a.EncodeToText();
    ConfigFile b;
    if (b.Parse(written) != Error::Ok || b.EncodeToText() != written) __builtin_trap();
}

// One encrypted file made with the real writer, so the fuzzer starts from a header that passes; its key
// derivation count is lowered to the least a file may ask for (the file then no longer decrypts, but every
// check before and after the key derivation runs, and a run stays short).
const std::string& EncryptedPath() {
    static const std::string path = [] {
        static char name[] = "/tmp/morvek-fuzz-cfg-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        std::atexit([] { unlink(name); }); // the run leaves no file behind
        return std::string(name);
    }();
    return path;
}

const std::string& ValidEncrypted() {
    static const std::string bytes = [] {
        ConfigFile cfg;
        cfg.Parse("[cuenta]\nemail=\"ana@morvek.local\"\n");
        cfg.SaveEncryptedPass(EncryptedPath(), "pase");
        std::string out;
        if (FILE* f = std::fopen(EncryptedPath().c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            std::fclose(f);
        }
        constexpr uint32_t LeastRounds = 10000;
        for (int i = 0; i < 4 && out.size() > 9; ++i) out[6 + i] = char(uint8_t(LeastRounds >> (8 * i)));
        return out;
    }();
    return bytes;
}

void Encrypted(const std::string& bytes) {
    if (FILE* f = std::fopen(EncryptedPath().c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ConfigFile cfg;
    Error e = cfg.LoadEncryptedPass(EncryptedPath(), "pase");
    // Nothing but an authentic file reads, and a refused one leaves nothing half-read.
    if (e == Error::Ok) __builtin_trap();
    if (!cfg.GetSections().empty()) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 32 != 0) {
        TextRoundTrip(input);
        TextRoundTrip(Morvek::Fuzz::Splice(ValidText, data + 1, size - 1));
    } else {
        Encrypted(Morvek::Fuzz::Splice(ValidEncrypted(), data + 1, size - 1));
    }
    return 0;
}
