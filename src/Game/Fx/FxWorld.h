#pragma once
// What the world effects (rain, the particle field) read of the running game: the graphics table, the loaded
// maps, the streamer's nodes and where the own character is drawn. The game controller answers it.
#include "Core/Data/GfxTable.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Models/WorldModel.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace Morvek::Game {

class FxWorld {
public:
    virtual ~FxWorld() = default;
    virtual const Core::Data::GfxTable& Gfx() const = 0;
    virtual const Core::Data::WorldLayout& Layout() const = 0;
    // The loaded maps; null before the world has any.
    virtual const Core::WorldModel* World() const = 0;
    // The world streamer's node and its y-sorted "Entities" layer (a child of it); null while there is none.
    virtual Node* Streamer() const = 0;
    virtual Node* Entities() const = 0;
    // The own character's drawn position in world pixels (its tile plus its walk offset).
    virtual Vector2 OwnDrawnPos() const = 0;
};

} // namespace Morvek::Game
