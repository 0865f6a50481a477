/*
 * Turns a path or a byte buffer into a playable stream, choosing the decoder by extension. Load
 * checks the extension, resolves the path, reads the whole file into memory and hands the bytes to
 * LoadFromBuffer, which also works alone. Failures travel back as a Result, and Load puts the path
 * in front of the decoder's reason.
 */
#include "engine/servers/audio/AudioStreamLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/ProjectSettings.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

namespace engine {

namespace {
// Text without a dot is taken whole, so "wav", ".WAV" and "a/b.wav" all give "wav".
std::string Extension(const std::string& s) {
    size_t dot = s.find_last_of('.');
    std::string ext = dot == std::string::npos ? s : s.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

bool AudioStreamLoader::Handles(const std::string& pathOrExtension) {
    std::string ext = Extension(pathOrExtension);
    return ext == "wav" || ext == "ogg";
}

Result<Ref<AudioStream>> AudioStreamLoader::LoadFromBuffer(std::vector<uint8_t> bytes, const std::string& extension) {
    std::string ext = Extension(extension);
    if (ext == "wav") {
        auto wav = AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size());
        if (!wav) return wav.Fault();
        return Ref<AudioStream>(*wav);
    }
    if (ext == "ogg") {
        auto ogg = AudioStreamOggVorbis::LoadFromBuffer(std::move(bytes));
        if (!ogg) return ogg.Fault();
        return Ref<AudioStream>(*ogg);
    }
    return Fail("not a sound file type: " + extension);
}

Result<Ref<AudioStream>> AudioStreamLoader::Load(const std::string& path) {
    if (!Handles(path)) return Fail("not a sound file type: " + path);
    std::string osPath = ProjectSettings::GlobalizePath(path);
    // An empty OS path counts as a refusal, so it never reaches the file stream.
    if (osPath.empty()) return Fail("refused path " + path);
    std::ifstream in(osPath, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail("cannot read " + path);
    // The path doubles as the extension argument, because LoadFromBuffer cuts it down with
    // Extension again.
    auto stream = LoadFromBuffer(std::move(bytes), path);
    if (!stream) return Fail(path + ": " + stream.ErrorText());
    (*stream)->SetResourcePath(path);
    return stream;
}

} // namespace engine
