#pragma once
// A stand-in for the game controller as the world effects see it: a layout of maps, the loaded ones, a streamer
// node with its "Ground" and "Entities" layers, and the own character's drawn position.
#include <memory>

#include "Core/Data/GfxTable.h"
#include "Core/Data/MapRecord.h"
#include "Core/Data/WorldLayout.h"
#include "Core/Models/WorldModel.h"
#include "Game/Fx/FxWorld.h"
#include "engine/core/Object.h"
#include "engine/scene/Node2D.h"

namespace Morvek::Tests {

class FxWorldDouble : public Game::FxWorld {
public:
    FxWorldDouble() {
        _streamer = new engine::Node2D();
        _streamer->SetName("Streamer");
        auto* ground = new engine::Node2D();
        ground->SetName("Ground");
        _entities = new engine::Node2D();
        _entities->SetName("Entities");
        auto* above = new engine::Node2D();
        above->SetName("Above");
        _streamer->AddChild(ground);
        _streamer->AddChild(_entities);
        _streamer->AddChild(above);
    }
    ~FxWorldDouble() override {
        // The scene tree may have freed it already.
        if (engine::IsInstanceValid(_streamer) && !_streamer->GetParent()) delete _streamer;
    }

    // A map in the layout with cell (1, 1) at the world tile (ox, oy); loaded when `loaded`.
    Core::Data::MapRecord& AddMap(uint16_t number, int32_t ox, int32_t oy, int32_t w, int32_t h, bool loaded = true) {
        Core::Data::LayoutMap m;
        m.Number = number;
        m.File = "m" + std::to_string(number) + ".map";
        m.OriginX = ox;
        m.OriginY = oy;
        layout.AddMap(m);
        maps.push_back(Core::Data::MapRecord(number, "map", w, h));
        if (loaded) Load(number);
        return maps.back();
    }
    // Hands a map (as changed so far) to the world model.
    void Load(uint16_t number) {
        for (auto& m : maps)
            if (m.Number == number) world.Add(m);
    }

    const Core::Data::GfxTable& Gfx() const override { return gfx; }
    const Core::Data::WorldLayout& Layout() const override { return layout; }
    const Core::WorldModel* World() const override { return noWorld ? nullptr : &world; }
    engine::Node* Streamer() const override { return _streamer; }
    engine::Node* Entities() const override { return _entities; }
    engine::Vector2 OwnDrawnPos() const override { return ownPos; }

    engine::Node2D* StreamerNode() const { return _streamer; }
    engine::Node2D* EntitiesNode() const { return _entities; }

    Core::Data::GfxTable gfx;
    Core::Data::WorldLayout layout;
    Core::WorldModel world{layout};
    std::vector<Core::Data::MapRecord> maps;
    engine::Vector2 ownPos;
    bool noWorld = false;

private:
    engine::Node2D* _streamer;
    engine::Node2D* _entities;
};

} // namespace Morvek::Tests
