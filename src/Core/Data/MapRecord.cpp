/*
 * Converts a map between its binary form and per-cell lists in memory, and answers cell lookups on
 * those lists. Parse checks sizes and counts as it reads, and its helpers report a bad file by
 * throwing, which it turns into a failed result. Write puts out the same fields in the same order,
 * so a change to the layout must be made in both. Cell coordinates start at 1, and lookups go
 * through one bounds check that gives 0 outside the map.
 */
#include "Core/Data/MapRecord.h"

#include "Core/Data/Binary.h"

#include <cstring>
#include <new>

namespace Morvek::Core::Data {

namespace {
constexpr uint16_t MaxParticles = 4096;
// Four 32-bit layers, a 16-bit building, one flag byte and one trigger byte: 20 bytes. The largest
// map, 255 x 255, has 65025 cells and so 1300500 bytes of cell data.
constexpr size_t BytesPerCell = 4 * 4 + 2 + 1 + 1;

// A cell of one per-cell list: 0 outside the map or past the end of a short list.
template <class T> T CellOf(const MapRecord& m, const std::vector<T>& cells, int32_t x, int32_t y) {
    if (!m.InBounds(x, y)) return 0;
    // The bounds check comes first so that the index cannot be negative when cast. In a map 10
    // cells wide, (3, 2) gives (2 - 1) * 10 + (3 - 1) = 12.
    size_t i = size_t(m.Index(x, y));
    return i < cells.size() ? cells[i] : 0;
}
}

// Takes the size as given, so callers must pass sides in 1..MaxSize; that range is checked in
// Parse alone.
MapRecord::MapRecord(uint16_t number, std::string name, int32_t width, int32_t height)
    : Number(number), Name(std::move(name)), Width(width), Height(height) {
    size_t cells = size_t(width) * size_t(height);
    for (auto& l : Layers) l.assign(cells, 0);
    Building.assign(cells, 0);
    Flags.assign(cells, 0);
    Trigger.assign(cells, 0);
}

engine::Result<MapRecord> MapRecord::Parse(std::span<const uint8_t> bytes, uint16_t number, const std::string& file) {
    try {
        ByteReader in(bytes, file);
        std::string_view magic = in.Bytes(4, "magic");
        // The offsets in these checks follow the fixed header: magic at 0, version at 4, map
        // number at 6, width at 8, height at 10, music at 12.
        if (std::memcmp(magic.data(), Magic, 4) != 0) in.FailAt(0, "not a map file (bad magic)");
        uint16_t version = in.U16("version");
        if (version != Version) in.FailAt(4, "unsupported version " + std::to_string(version));
        uint16_t stored = in.U16("map number");
        if (stored != number) in.FailAt(6, "holds map " + std::to_string(stored) + ", expected map " + std::to_string(number));
        uint16_t w = in.U16("width");
        uint16_t h = in.U16("height");
        if (w < 1 || w > MaxSize || h < 1 || h > MaxSize)
            in.FailAt(8, "size " + std::to_string(w) + " x " + std::to_string(h) + " outside 1..255");
        MapRecord m;
        m.Number = number;
        m.Width = w;
        m.Height = h;
        m.Music = in.U16("music");
        size_t nameAt = in.Offset();
        uint16_t nameLen = in.U16("name length");
        if (nameLen > MaxNameBytes) in.FailAt(nameAt, "name of " + std::to_string(nameLen) + " bytes over the limit");
        m.Name = std::string(in.Bytes(nameLen, "name"));

        size_t cells = size_t(w) * size_t(h);
        // Asks for all cell arrays at once, before the lists are sized from the header's width and
        // height.
        in.Need(cells * BytesPerCell, "cell arrays");
        for (auto& layer : m.Layers) {
            layer.resize(cells);
            for (auto& v : layer) v = in.I32("layer");
        }
        m.Building.resize(cells);
        for (auto& v : m.Building) v = in.U16("building");
        m.Flags.resize(cells);
        for (size_t i = 0; i < cells; ++i) {
            m.Flags[i] = in.U8("flags");
            // Bits other than 1 and 2 are refused, so a flag byte of 4 fails. The byte has already
            // been read, hence the offset minus one.
            if (m.Flags[i] & ~(FlagBlocked | FlagWater)) in.FailAt(in.Offset() - 1, "unknown flag bits in cell " + std::to_string(i));
        }
        m.Trigger.resize(cells);
        for (auto& v : m.Trigger) v = in.U8("trigger");

        size_t decorAt = in.Offset();
        uint32_t decor = in.U32("decor count");
        // Allows four entries per cell on average, not per single cell: a 10 x 10 map may hold
        // 400. An entry takes 8 bytes: x, y, a 16-bit id and a 32-bit graphic.
        if (decor > cells * 4) in.FailAt(decorAt, "decor count " + std::to_string(decor) + " over the limit");
        in.Need(size_t(decor) * 8, "decor entries");
        m.Decor.resize(decor);
        for (auto& d : m.Decor) {
            size_t at = in.Offset();
            d.X = in.U8("decor x");
            d.Y = in.U8("decor y");
            d.Decor = in.U16("decor id");
            d.Gfx = in.I32("decor graphic");
            // Coordinates count from 1, so a stored 0 fails here as well as one beyond the width
            // or height.
            if (!m.InBounds(d.X, d.Y)) in.FailAt(at, "decor cell (" + std::to_string(d.X) + ", " + std::to_string(d.Y) + ") outside the map");
        }
        size_t partAt = in.Offset();
        uint16_t parts = in.U16("particle count");
        if (parts > MaxParticles) in.FailAt(partAt, "particle source count over the limit");
        in.Need(size_t(parts) * 4, "particle sources");
        m.Particles.resize(parts);
        for (auto& p : m.Particles) {
            size_t at = in.Offset();
            p.X = in.U8("particle x");
            p.Y = in.U8("particle y");
            p.Def = in.U16("particle definition");
            if (!m.InBounds(p.X, p.Y)) in.FailAt(at, "particle cell outside the map");
        }
        // The particle list must end the file; leftover bytes make the whole parse fail.
        if (!in.AtEnd()) in.Fail(std::to_string(in.Remaining()) + " bytes after the particle sources");
        return m;
    } catch (const ParseFailure& f) {
        return engine::Fail(f.Text);
    } catch (const std::bad_alloc&) {
        return engine::Fail(file + ": no alcanza la memoria para leerlo");
    }
}

// Writes the lists without the checks made in Parse, so a record changed in memory must already
// keep the limits on size, flags, decor and particles.
std::vector<uint8_t> MapRecord::Write() const {
    ByteWriter out;
    out.Bytes(std::string_view(Magic, 4));
    out.U16(Version);
    out.U16(Number);
    out.U16(uint16_t(Width));
    out.U16(uint16_t(Height));
    out.U16(Music);
    std::string_view name(Name);
    // Cuts the name to the longest length that Parse accepts, counted in bytes.
    if (name.size() > MaxNameBytes) name = name.substr(0, MaxNameBytes);
    out.U16(uint16_t(name.size()));
    out.Bytes(name);
    size_t cells = size_t(Width) * size_t(Height);
    // The public lists may be shorter than the map; missing cells are written as 0, so that each
    // array has exactly Width * Height entries.
    auto cell = [&](const auto& v, size_t i) { return i < v.size() ? v[i] : 0; };
    for (const auto& layer : Layers)
        for (size_t i = 0; i < cells; ++i) out.I32(cell(layer, i));
    for (size_t i = 0; i < cells; ++i) out.U16(cell(Building, i));
    for (size_t i = 0; i < cells; ++i) out.U8(cell(Flags, i));
    for (size_t i = 0; i < cells; ++i) out.U8(cell(Trigger, i));
    out.U32(uint32_t(Decor.size()));
    for (const auto& d : Decor) {
        out.U8(d.X);
        out.U8(d.Y);
        out.U16(d.Decor);
        out.I32(d.Gfx);
    }
    out.U16(uint16_t(Particles.size()));
    for (const auto& p : Particles) {
        out.U8(p.X);
        out.U8(p.Y);
        out.U16(p.Def);
    }
    return out.Take();
}

int32_t MapRecord::LayerAt(int layer, int32_t x, int32_t y) const {
    // Layers are numbered 1 to 4 but stored from 0; any other number reads as 0, like a cell
    // outside the map.
    if (layer < 1 || layer > 4) return 0;
    return CellOf(*this, Layers[size_t(layer - 1)], x, y);
}

uint16_t MapRecord::BuildingAt(int32_t x, int32_t y) const { return CellOf(*this, Building, x, y); }
uint8_t MapRecord::FlagsAt(int32_t x, int32_t y) const { return CellOf(*this, Flags, x, y); }
uint8_t MapRecord::TriggerAt(int32_t x, int32_t y) const { return CellOf(*this, Trigger, x, y); }

int MapRecord::GroundKindAt(int32_t x, int32_t y) const {
    // Needed before the water test, because WaterAt is false outside the map and the cell would
    // count as land.
    if (!InBounds(x, y)) return 0;
    return WaterAt(x, y) ? 2 : 1;
}

}
