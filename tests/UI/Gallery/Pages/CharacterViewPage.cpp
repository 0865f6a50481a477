// Characters on the map as the game camera shows them: every body of the pack with its name plate, creatures
// with health bars, a speech balloon, and a fight with its hits, damage numbers and effects.
#include <functional>

#include "Core/Data/GfxTable.h"
#include "Game/CharacterView.h"
#include "Gfx/GfxDraw.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "engine/core/Time.h"
#include "engine/scene/Node2D.h"

using namespace Morvek;
using Morvek::Game::CharacterView;

namespace {

constexpr float CameraZoom = 0.641f; // the game camera's zoom: text and bars keep their base size on screen
constexpr int32_t Grass = 100;       // the pack's grass, four variants
constexpr uint16_t WolfBody = 22;    // a creature's body
constexpr int32_t FishGfx = 514;     // a fish gathered

// The world under the page's camera: the pack's grass over `tiles`, redrawn until its page is in.
class Street : public Node2D {
public:
    Street(const Core::Data::GfxTable& gfx, Vector2i tiles) : _gfx(gfx), _tiles(tiles) {
        SetScale({CameraZoom, CameraZoom});
        SetProcess(true);
    }
    void _Process(double) override {
        if (!_ready) QueueRedraw();
    }

protected:
    void _Draw() override {
        _ready = Gfx::GfxDraw::Ensure(_gfx, Grass);
        for (int y = 0; y < _tiles.Y; ++y)
            for (int x = 0; x < _tiles.X; ++x)
                Gfx::GfxDraw::Draw(this, _gfx.FirstFrame(Grass + (x * 7 + y * 3) % 4), CharacterView::TilePos(x, y) - Vector2(0, 64));
    }

private:
    const Core::Data::GfxTable& _gfx;
    Vector2i _tiles;
    bool _ready = false;
};

CharacterView* Put(Street* world, const Core::Data::GfxTable& gfx, int32_t id, uint8_t kind, const kitgallery::Look& look,
                   int32_t x, int32_t y, uint8_t heading) {
    auto* v = new CharacterView(gfx, kitgallery::PackChars(), id, kind, look.Name, x, y, heading, look.Body, look.Head,
                                look.Helmet, look.Weapon, look.Shield);
    world->AddChild(v);
    return v;
}

// Runs `build` with the clock `ms` earlier, so what it starts shows that moment once the views update.
void Earlier(uint64_t ms, const std::function<void()>& build) {
    const uint64_t now = engine::Time::GetTicksUsec();
    engine::Time::SetTicksUsecForTests(now - ms * 1000);
    build();
    engine::Time::SetTicksUsecForTests(now);
}

// Lays every view out at this moment and holds it there, so the picture does not depend on when it is taken.
void Hold(Street* world) {
    for (Node* n : world->GetChildren())
        if (auto* v = dynamic_cast<CharacterView*>(n)) {
            v->_Process(0);
            v->SetProcess(false);
        }
}

} // namespace

SCREEN_GALLERY_PAGE(GameChars, "game-chars", 1000, 420) {
    auto* world = new Street(ctx.Gfx, {25, 10});
    ctx.Root->AddChild(world);
    int32_t id = 1;
    int32_t x = 1;
    for (const auto& look : kitgallery::ClassLooks) {
        auto* v = Put(world, ctx.Gfx, id++, CharacterView::PlayerKind, look, x, 4, 3);
        v->SetStatus(uint8_t(id % 4 == 0 ? 1 : 0));
        if (id == 3) v->SetClan("Lobos");
        x += 3;
    }
    x = 2;
    for (const auto& look : kitgallery::PeopleLooks) {
        Put(world, ctx.Gfx, id, CharacterView::PlayerKind, look, x, 8, uint8_t(1 + id % 4));
        ++id;
        x += 3;
    }
    // Creatures: one named with its bar under the name, one hovered with only its bar.
    const kitgallery::Look wolf{"Lobo gris", "", WolfBody, 0, 0, 0, 0};
    auto* named = Put(world, ctx.Gfx, id++, CharacterView::NpcKind, wolf, 15, 8, 3);
    named->SetHp(70);
    named->SetNpcFlags(CharacterView::NamedFlag);
    named->SetHovered(true);
    auto* hovered = Put(world, ctx.Gfx, id++, CharacterView::NpcKind, wolf, 19, 8, 2);
    hovered->SetHp(35);
    hovered->SetHovered(true);
    auto* speaker = dynamic_cast<CharacterView*>(world->GetChild(1));
    Earlier(1000, [&] { speaker->Say("¡Nos vemos en la plaza al anochecer!"); });
    Hold(world);
}

SCREEN_GALLERY_PAGE(GameCharsFight, "game-chars-fight", 1000, 300) {
    auto* world = new Street(ctx.Gfx, {25, 8});
    ctx.Root->AddChild(world);
    const auto& looks = kitgallery::ClassLooks;
    auto* warrior = Put(world, ctx.Gfx, 1, CharacterView::PlayerKind, looks[2], 4, 5, 2);
    auto* rogue = Put(world, ctx.Gfx, 2, CharacterView::PlayerKind, looks[3], 6, 5, 4);
    rogue->SetHp(40);
    rogue->SetNpcFlags(CharacterView::NamedFlag);
    rogue->SetHovered(true);
    Earlier(150, [&] { warrior->Swing(); });
    Earlier(600, [&] { rogue->ShowDamage("-48", {1, 0.25f, 0.2f, 1}, 1.5f); });
    Earlier(250, [&] { rogue->ShowDamage("-12", {1, 0.85f, 0.3f, 1}, 1); });
    rogue->Stabbed();
    auto* mage = Put(world, ctx.Gfx, 3, CharacterView::PlayerKind, looks[0], 12, 5, 3);
    auto* wolf = Put(world, ctx.Gfx, 4, CharacterView::NpcKind, {"Lobo gris", "", WolfBody, 0, 0, 0, 0}, 14, 5, 4);
    wolf->SetHp(10);
    wolf->SetHovered(true);
    wolf->CriticalHit();
    Earlier(300, [&] { wolf->ShowDamage("¡Crítico! -96", {1, 0.2f, 0.15f, 1}, 1.3f); });
    Earlier(400, [&] { mage->ShowGain(FishGfx, 3); });
    auto* cleric = Put(world, ctx.Gfx, 5, CharacterView::PlayerKind, looks[1], 20, 5, 3);
    cleric->SetPetrified(4000);
    Hold(world);
}
