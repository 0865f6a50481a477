#pragma once
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Morvek::Core {

// A creature trainer's offer (#91).
class TrainerModel {
public:
    void Copy(const Protocol::TrainerList& msg);
    const std::string& Name() const { return _name; }
    // The window title: the trainer's name, or "Entrenador" without one.
    std::string Title() const { return _name.empty() ? "Entrenador" : _name; }
    const std::vector<Protocol::TrainerCreature>& Creatures() const { return _creatures; }
    // None for a creature this trainer does not offer.
    std::optional<Protocol::TrainerRequest> Request(uint8_t number) const;
    uint32_t Version() const { return _version; }

private:
    std::string _name;
    std::vector<Protocol::TrainerCreature> _creatures;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
