#pragma once
// The output folder of one generation run (the pack's res:// root) and how files land in it.
#include "Raster.h"
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Morvek::Pack {

class PackOut {
public:
    PackOut(std::filesystem::path root, bool small) : _root(std::move(root)), _small(small) {}

    const std::filesystem::path& Root() const { return _root; }
    // The test variant: few maps, short sounds, so generation takes a fraction of a second.
    bool Small() const { return _small; }

    // Each writer takes a path relative to the root ("assets/ui/skin.json"), makes its folders and
    // leaves an unchanged file untouched, so reruns keep timestamps and incremental builds stay cheap.
    void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes);
    void WriteText(const std::string& rel, const std::string& text);
    void WritePng(const std::string& rel, const Raster& image);
    // Many pictures at once: encoded in parallel, written in the given order (so output stays the same).
    void WritePngs(const std::vector<std::pair<std::string, const Raster*>>& images);
    // Copies an installed file (a Debian font); false when the source is missing.
    bool CopyFrom(const std::string& rel, const std::filesystem::path& source);

    const std::vector<std::string>& Written() const { return _written; }
    // Takes over the list of another output's written files (parts generated side by side).
    void Adopt(const PackOut& other) { _written.insert(_written.end(), other._written.begin(), other._written.end()); }

private:
    std::filesystem::path _root;
    bool _small;
    std::vector<std::string> _written;
};

// PNG encoding of a raster (8-bit RGBA, no timestamps, so the bytes depend only on the pixels).
std::vector<uint8_t> EncodePng(const Raster& image);

}
