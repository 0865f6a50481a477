#pragma once
// The sound singleton, as far as the interface kit uses it so far: the running instance, the interface
// click and the spectate curtain's interlude. The sound system itself (buses, voices, positional sound)
// is built on this.
#include <optional>
#include <string>

#include "Morvek.h"
#include "engine/scene/Node.h"

namespace Morvek::Audio {

class AudioSystem : public Node {
public:
    // The running audio system, or null when none has been started; callers skip their sound then.
    static AudioSystem* Instance() { return _instance; }

    // Plays an interface sound once, without position, on the "Ui" bus; no key means "ui_click".
    virtual void Ui(std::optional<std::string> key = std::nullopt) = 0;
    // Plays "spectate_interlude" once, without position, on the "Sfx" bus.
    virtual void CurtainSound() = 0;

protected:
    static inline AudioSystem* _instance = nullptr;
};

} // namespace Morvek::Audio
