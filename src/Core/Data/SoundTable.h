#pragma once
// The sound table (sounds.json): every sound by key with its file, plus the number and object-graphic
// look-ups the server messages use and the two alternating step sounds.
#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Morvek::Core::Data {

struct SoundRecord {
    std::string Key;
    std::string File;     // under res://assets/sfx/
    int32_t LengthMs = 0;
    bool Loop = false;
    uint16_t Number = 0;  // number the server sends, 0 = none
    bool operator==(const SoundRecord&) const = default;
};

class SoundTable {
public:
    static engine::Result<SoundTable> Parse(std::string_view json, const std::string& file = "sounds.json");
    std::string Write() const;

    int32_t Count() const { return int32_t(_records.size()); }
    const std::vector<SoundRecord>& Records() const { return _records; }  // table order
    const SoundRecord* Find(std::string_view key) const;
    // The key for a name (the name itself when the table has it); variant is reserved and must be 0.
    std::optional<std::string> Name(std::string_view name, int variant = 0) const;
    std::optional<std::string> KeyOfNumber(uint16_t number) const;
    std::optional<std::string> EmitterOf(int32_t gfx) const;
    // The step sound for the foot, flipping the foot for the next step; none without step sounds.
    std::optional<std::string> PickStep(bool& foot) const;

    // Building a table in code.
    void Add(SoundRecord record);
    void SetEmitter(int32_t gfx, std::string key);
    void SetSteps(std::vector<std::string> steps);

    // Why each entry that Parse left out was refused ("<file>: <where>: <what>"), in file order.
    const std::vector<std::string>& Rejected() const { return _rejected; }
    // Whether the whole file was refused (then the table is empty and Rejected holds why).
    bool Refused() const { return _refused; }
    // The empty table standing for a file that does not read.
    static SoundTable Unreadable(std::string why);

    bool operator==(const SoundTable& o) const { return _records == o._records && _emitters == o._emitters && _steps == o._steps; }

private:
    std::vector<SoundRecord> _records;
    std::unordered_map<std::string, size_t> _byKey;
    std::unordered_map<uint16_t, size_t> _byNumber;
    std::unordered_map<int32_t, std::string> _emitters;
    std::vector<std::string> _steps;
    std::vector<std::string> _rejected;
    bool _refused = false;
};

}
