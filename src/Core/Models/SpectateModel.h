#pragma once
// Spectator mode: who is watched (SpectateState).
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Morvek::Core {

class SpectateModel {
public:
    // The whole state is replaced; the revision changes when anything shown changes.
    void Take(const Protocol::SpectateState& msg);

    int32_t SpectatedId() const { return _s.Id; }
    bool Spectating() const { return _s.Id != 0; }
    const std::string& Name() const { return _s.Name; }
    int32_t ClassId() const { return _s.ClassId; }
    int32_t Health() const { return _s.Health; }
    int32_t MaxHealth() const { return _s.MaxHealth; }
    int32_t Mana() const { return _s.Mana; }
    int32_t MaxMana() const { return _s.MaxMana; }
    uint8_t Level() const { return _s.Level; }
    // "Nivel 12"; "" while not spectating.
    std::string LevelCaption() const;
    std::optional<Protocol::SpectateStopRequest> StopRequest() const;
    uint32_t Revision() const { return _revision; }

private:
    Protocol::SpectateState _s{};
    uint32_t _revision = 0;
};

} // namespace Morvek::Core
