// The game as a player sees it: the controller on the pack's town, fed with the server messages a busy street
// brings (players and creatures appearing, speech, a fight with its damage numbers and effects), drawn through
// its own camera at the game zoom.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "App/GameData.h"
#include "Game/CharacterView.h"
#include "Game/Fx/BloodSplatFx.h"
#include "Game/GameController.h"
#include "Gfx/TextureStore.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/TownStreet.h"
#include "World/WorldStreamer.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/RenderingServer.h"

using namespace Morvek;
using namespace Morvek::Core::Protocol;

namespace {

const std::shared_ptr<App::GameData>& Pack() {
    static std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

constexpr int32_t OwnId = 1;

// The controller entered at a street cell of the town; its area built and every page loaded.
struct Scene {
    Game::GameController* Game = nullptr;
    Core::Data::MapPlace At;
    Pos Near(int dx, int dy) const { return Pos::Make(uint16_t(At.Map), uint8_t(At.X + dx), uint8_t(At.Y + dy)); }
    void Appear(int32_t id, uint8_t kind, const std::string& name, int dx, int dy, uint8_t heading, uint16_t body,
                uint16_t head, uint16_t helmet, uint16_t weapon, uint16_t shield, uint8_t hp = 255,
                const std::string& clan = "", uint8_t npcFlags = 0) {
        Game->OnMessage(CharacterAppear{id, kind, name, Near(dx, dy), Facing{heading}, body, head, helmet, weapon,
                                        shield, 0, clan, hp, npcFlags});
    }
    // The pointer rests on a creature: its health bar shows.
    void Hover(int32_t id) { Game->View(id)->SetHovered(true); }
};

// The page's clock stands still: what runs on the clock (balloons, typed speech, rising numbers) starts that much
// earlier, so the picture shows it under way.
void Earlier(uint64_t ms, const std::function<void()>& start) {
    const uint64_t now = Time::GetTicksUsec();
    Time::SetTicksUsecForTests(now - ms * 1000);
    start();
    Time::SetTicksUsecForTests(now);
}

Scene Enter(kitgallery::Context& ctx, std::optional<Core::Data::MapPlace> at = std::nullopt, bool battle = false) {
    Scene scene;
    scene.At = at ? *at : kitgallery::Street(*Pack());
    Game::GameSetup setup;
    setup.Data = Pack();
    setup.Send = [](const ClientMessage&) {};
    setup.MakeView = Game::MakeViewOf(Pack());
    setup.MakeHud = [] { return Game::MakePlainHud(); }; // the pictures show the world, not the frame
    setup.ActionPressed = [](std::string_view) { return false; };
    scene.Game = new Game::GameController(std::move(setup),
                                          EnterWorld{OwnId, "Ilsa", 7, 1, scene.Near(0, 0), Facing{3}, battle});
    scene.Game->Stream().LoadRadius = 1;
    scene.Game->Stream().UnloadRadius = 2;
    ctx.Root->AddChild(scene.Game);
    scene.Game->Stream().BoostUntilReady();
    // The own look arrives right after entering, as from the server.
    scene.Game->OnMessage(LookChange{OwnId, 7, 1, 4, 3, 0, false});
    kitgallery::Settle(ctx, scene.Game);
    return scene;
}

} // namespace

// A busy street: players with their names (one with a clan), creatures with health bars, a greeting in a
// balloon.
SCREEN_GALLERY_PAGE(GameTown, "game-town", 1024, 576) {
    if (!Pack()) return;
    Scene s = Enter(ctx);
    s.Appear(2, 1, "Bruno", -3, 1, 2, 10, 4, 0, 6, 1, 255, "Lobos");
    s.Appear(3, 1, "Sable", 3, -1, 4, 9, 8, 5, 5, 0);
    s.Appear(4, 1, "Kestra", 2, 3, 1, 4, 7, 1, 4, 0);
    s.Appear(10, 2, "Lobo", -5, -2, 2, 21, 0, 0, 0, 0, 70, "", 0x40);
    s.Appear(11, 2, "Araña", 5, 2, 4, 24, 0, 0, 0, 0, 60);
    s.Hover(11);
    Earlier(1500, [&] { s.Game->OnMessage(ChatLine{2, "¡Buenas, Ilsa! ¿Vamos al bosque?", 0}); });
    kitgallery::Settle(ctx, s.Game);
}

// A fight: the own mage's spell on a wolf, a warrior's stab and a critical hit with their damage numbers, a
// health bar running low and a tile effect on the ground.
SCREEN_GALLERY_PAGE(GameFight, "game-fight", 1024, 576) {
    if (!Pack()) return;
    Scene s = Enter(ctx);
    GD::Seed(7); // the effects' random looks
    s.Appear(2, 1, "Dorn", -3, 0, 2, 5, 13, 2, 1, 2);
    s.Appear(10, 2, "Lobo", -2, 0, 4, 21, 0, 0, 0, 0, 25);
    s.Appear(11, 2, "Rata", 2, 0, 4, 25, 0, 0, 0, 0, 80, "", 0x40);
    s.Hover(10);
    s.Game->OnMessage(CharacterAction{2, 1});
    Earlier(250, [&] { s.Game->OnMessage(Damage{10, 48, 1}); });
    for (Node* n : s.Game->View(10)->AsNode()->GetChildren())
        if (auto* blood = dynamic_cast<Game::BloodSplatFx*>(n)) blood->Mat()->SetShaderParameter("seed", 42.0f);
    s.Game->OnMessage(CharacterEffect{11, 3, Game::CharacterView::InfiniteLoops});
    Earlier(450, [&] { s.Game->OnMessage(Damage{11, 120, 2}); });
    s.Game->OnMessage(TileEffect{s.Near(0, 2), 5, Game::CharacterView::InfiniteLoops});
    // The effects run on frame time: the page's own settling frames, a fixed number, play them.
}

// The own character walks behind a tree: the tree in front fades so the figure shows through it, the trees
// around stay solid.
SCREEN_GALLERY_PAGE(GameTrees, "game-trees", 1024, 576) {
    if (!Pack()) return;
    Scene s = Enter(ctx);
    const engine::Vector2i own = s.Game->MyWorldTile();
    std::vector<const void*> hiding;
    std::optional<Pos> behind;
    for (int r = 1; r <= 12 && !behind; ++r)
        for (int dy = -r; dy <= r && !behind; ++dy)
            for (int dx = -r; dx <= r && !behind; ++dx) {
                const engine::Vector2i t = own + engine::Vector2i(dx, dy);
                if (!s.Game->Stream().World().Walkable(t)) continue;
                s.Game->Stream().Occluders().Query(t.X, t.Y, hiding);
                if (!hiding.empty()) behind = s.Game->ToMapPos(t);
            }
    if (!behind) return;
    s.Game->OnMessage(MapTransfer{0, Facing{3}, *behind});
    kitgallery::Settle(ctx, s.Game);
    for (int i = 0; i < 3; ++i) ctx.Root->GetTree()->ProcessFrame(0.1); // the fade runs its 0.15 s
    kitgallery::Settle(ctx, s.Game);
}

// The world's west edge, where the forest ends: beyond the last map the view is dark.
SCREEN_GALLERY_PAGE(GameEdge, "game-edge", 1024, 576) {
    if (!Pack()) return;
    Enter(ctx, Core::Data::MapPlace{2, 4, 50});
}

// A battle server's arena as the controller shows it: both teams' starting spots, two of them lit under the
// fighters standing there, and the "3 VS 3" title.
SCREEN_GALLERY_PAGE(GameArena, "game-arena", 1024, 576) {
    if (!Pack() || !Pack()->Battle() || Pack()->Battle()->Arenas.empty()) return;
    const auto& arena = Pack()->Battle()->Arenas.front();
    if (arena.Spots[0].empty() || arena.Spots[1].empty()) return;
    const Core::Data::MapPlace at{arena.Map, int32_t(arena.TitleX), int32_t(arena.TitleY) + 7};
    Scene s = Enter(ctx, at, true);
    const auto red = arena.Spots[0].front(), blue = arena.Spots[1].back();
    s.Appear(2, 1, "Dorn", red.X - at.X, red.Y - at.Y, 2, 5, 13, 2, 1, 2);
    s.Appear(3, 1, "Sable", blue.X - at.X, blue.Y - at.Y, 4, 9, 8, 5, 5, 0);
    // The spots light up over a few frames of play.
    for (int i = 0; i < 20; ++i) ctx.Root->GetTree()->ProcessFrame(0.05);
    kitgallery::Settle(ctx, s.Game);
}
