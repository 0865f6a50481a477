#include "engine/servers/audio/AudioStreamLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/servers/audio/AudioStreamOggVorbis.h"
#include "engine/servers/audio/AudioStreamWav.h"

namespace engine {

namespace {
std::string Extension(const std::string& s) {
    size_t dot = s.find_last_of('.');
    std::string ext = dot == std::string::npos ? s : s.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

Ref<AudioStream> Report(const std::string& why, std::string* error) {
    if (error) *error = why;
    else GD::PushError("[audio] " + why);
    return nullptr;
}
} // namespace

bool AudioStreamLoader::Handles(const std::string& pathOrExtension) {
    std::string ext = Extension(pathOrExtension);
    return ext == "wav" || ext == "ogg";
}

Ref<AudioStream> AudioStreamLoader::LoadFromBuffer(std::vector<uint8_t> bytes, const std::string& extension, std::string* error) {
    std::string ext = Extension(extension);
    std::string why;
    Ref<AudioStream> stream;
    if (ext == "wav") stream = AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size(), &why);
    else if (ext == "ogg") stream = AudioStreamOggVorbis::LoadFromBuffer(std::move(bytes), &why);
    else why = "not a sound file type: " + extension;
    if (!stream) return Report(why, error);
    return stream;
}

Ref<AudioStream> AudioStreamLoader::Load(const std::string& path, std::string* error) {
    if (!Handles(path)) return Report("not a sound file type: " + path, error);
    std::string osPath = ProjectSettings::GlobalizePath(path);
    if (osPath.empty()) return Report("refused path " + path, error);
    std::ifstream in(osPath, std::ios::binary);
    if (!in) return Report("cannot open " + path, error);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Report("cannot read " + path, error);
    std::string why;
    auto stream = LoadFromBuffer(std::move(bytes), path, &why);
    if (!stream) return Report(path + ": " + why, error);
    stream->SetResourcePath(path);
    return stream;
}

} // namespace engine
