// The world effects, each as a strip of moments on a fixed clock over the pack's ground: day and night, rain
// with its splashes, the campfire's particles, the effect sprites and the shaded effects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Protocol/Messages.h"
#include "Game/Fx/DayNightFx.h"
#include "Game/Fx/FxSprite.h"
#include "Game/Fx/FxWorldDouble.h"
#include "Game/Fx/ParticleField.h"
#include "Game/Fx/ProjectileSprite.h"
#include "Game/Fx/RainFx.h"
#include "Game/Fx/ShadedFx.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/Px.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/MorvekTheme.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Time.h"
#include "engine/scene/CanvasLayer.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/Label.h"

using namespace Morvek;
using namespace Morvek::Game;

namespace {

constexpr int32_t Grass = 100;       // the pack's grass, four variants
constexpr int32_t Water = 1500;      // the pack's open water
constexpr int32_t CampfireGfx = 440; // the pack's campfire floor object
constexpr int32_t ArrowGfx = 505;
constexpr float Tile = 64;

const Core::Data::CharTables& PackChars() {
    static const Core::Data::CharTables chars = [] {
        auto parsed = Core::Data::CharTables::Parse(FileAccess::GetFileAsString("res://data/chars.json"));
        return parsed ? std::move(parsed).Value() : Core::Data::CharTables();
    }();
    return chars;
}

// A patch of grass tiles, with graphics standing on chosen tiles (a stand-in figure, a campfire); redrawn
// until its pages have loaded.
class GroundPatch : public Node2D {
public:
    GroundPatch(const Core::Data::GfxTable& gfx, int w, int h) : _g(gfx), _w(w), _h(h) {}
    void Stand(int32_t gfx, int x, int y, Vector2 nudge = {}) { _standing.push_back({gfx, x, y, nudge}); }
    // The stand-in figure (the pack's first body and head, facing the viewer) on a tile.
    void StandFigure(int x, int y) {
        const Core::Data::BodyRecord* body = PackChars().Body(1);
        if (!body) return;
        Stand(body->Walk[2], x, y);
        if (const auto* head = PackChars().Head(1)) Stand((*head)[2], x, y, Vector2(float(body->HeadX), float(body->HeadY)));
    }
    // Columns from x on are water.
    void WaterFrom(int x) { _waterFrom = x; }
    void _Process(double) override {
        if (_ready) return;
        bool ready = true;
        for (int v = 0; v < 4; ++v) ready = Gfx::GfxDraw::Ensure(_g, Grass + v) && ready;
        ready = Gfx::GfxDraw::Ensure(_g, Water) && ready;
        for (const auto& s : _standing) ready = Gfx::GfxDraw::Ensure(_g, s.Gfx) && ready;
        _ready = ready;
        QueueRedraw();
    }

protected:
    void _Draw() override {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x)
                Gfx::GfxDraw::Draw(this, _g.FirstFrame(x >= _waterFrom ? Water : Grass + (x * 3 + y * 5) % 4),
                                   Vector2(float(x) * Tile, float(y) * Tile));
        for (const auto& s : _standing)
            Gfx::GfxDraw::Draw(this, _g.FirstFrame(s.Gfx), Vector2(float(s.X) * Tile, float(s.Y) * Tile) + s.Nudge);
    }

private:
    struct Standing {
        int32_t Gfx;
        int X, Y;
        Vector2 Nudge;
    };
    const Core::Data::GfxTable& _g;
    int _w, _h;
    int _waterFrom = 1 << 20;
    std::vector<Standing> _standing;
    bool _ready = false;
};

void Caption(Control* root, const std::string& text, Vector2 at, float width) {
    auto* label = new Label();
    label->SetText(text);
    label->SetLabelSettings(UI::MorvekTheme::Label(UI::MorvekTheme::Fonts::Caps(), 13, UI::MorvekTheme::Palette::Ink));
    label->SetHorizontalAlignment(HorizontalAlignment::Center);
    label->SetPosition(at);
    label->SetSize(Vector2(width, 20));
    root->AddChild(label);
}

// Steps a particle field by a hair each frame, as the game controller would, so its emitters redraw once their
// pages have loaded without the embers visibly moving on.
class FieldDriver : public Node {
public:
    FieldDriver(ParticleField* field, Vector2i focus) : _field(field), _focus(focus) {}
    void _Process(double) override {
        if (IsInstanceValid(_field)) _field->Tick(0.0001, _focus);
    }

private:
    ParticleField* _field;
    Vector2i _focus;
};

// Worlds of the rain and particle cells; they outlive the page's nodes until the next page is built.
std::vector<std::unique_ptr<Tests::FxWorldDouble>>& Worlds() {
    static std::vector<std::unique_ptr<Tests::FxWorldDouble>> worlds;
    return worlds;
}

// World pixels of these pages start at tile (0, 0); whatever origin the run had is put back after the build.
class OriginAtZero {
public:
    OriginAtZero() : _was(Gfx::Px::Origin()) { Gfx::Px::SetOrigin({}); }
    ~OriginAtZero() { Gfx::Px::SetOrigin(_was); }

private:
    Core::Data::WorldTile _was;
};

Tests::FxWorldDouble& NewWorld() {
    Worlds().push_back(std::make_unique<Tests::FxWorldDouble>());
    return *Worlds().back();
}

} // namespace

// Six times of day, each on a canvas of its own so each tint covers only its cell.
SCREEN_GALLERY_PAGE(FxDayNight, "fx-daynight", 1000, 240) {
    Worlds().clear();
    const OriginAtZero origin;
    struct Moment {
        double phase;
        const char* caption;
    };
    const Moment moments[] = {{0.0, "Medianoche"}, {0.25, "Alba temprana"}, {0.31, "Amanecer"},
                              {0.5, "Mediodía"}, {0.7, "Atardecer"}, {0.85, "Noche"}};
    const uint64_t now = Time::GetTicksMsec();
    for (size_t i = 0; i < std::size(moments); ++i) {
        const Vector2 at(16 + float(i) * 164, 16);
        auto* layer = new CanvasLayer();
        layer->SetLayer(1);
        layer->SetOffset(at);
        ctx.Root->AddChild(layer);
        auto* ground = new GroundPatch(ctx.Gfx, 2, 2);
        ground->SetScale(Vector2(150 / (2 * Tile), 150 / (2 * Tile)));
        ground->StandFigure(0, 1);
        layer->AddChild(ground);
        auto* fx = new DayNightFx();
        Core::Protocol::DayNightClock msg;
        msg.CycleSeconds = uint32_t(moments[i].phase * DayNightFx::ClockPreset);
        msg.Tint = 255;
        fx->Clock().Sync(msg, now);
        fx->Tick(1, now, false); // a long frame lands on the colour at once
        layer->AddChild(fx);
        Caption(ctx.Root, moments[i].caption, Vector2(at.X, 176), 150);
    }
}

// Light, steady and heavy rain, each over its own patch with its splashes.
SCREEN_GALLERY_PAGE(FxRain, "fx-rain", 1000, 300) {
    Worlds().clear();
    const OriginAtZero origin;
    const int ticks[] = {12, 24, 40}; // of 50 ms while the rain eases in: strength 0.3, 0.6 and 1
    const char* captions[] = {"Llovizna", "Lluvia", "Aguacero"};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at(16 + float(i) * 328, 16);
        const Vector2 size(312, 230);
        auto* clip = new Control();
        clip->SetPosition(at);
        clip->SetSize(size);
        clip->SetClipContents(true);
        ctx.Root->AddChild(clip);

        Tests::FxWorldDouble& world = NewWorld();
        // Water on the right of each patch, so both kinds of splash show.
        auto& map = world.AddMap(1, 0, 0, 30, 20, false);
        for (int y = 1; y <= 20; ++y)
            for (int x = 17; x <= 30; ++x) map.Flags[size_t(map.Index(x, y))] = Core::Data::MapRecord::FlagWater;
        world.Load(1);
        world.ownPos = Vector2(2 * Tile, 2 * Tile);
        auto* ground = new GroundPatch(ctx.Gfx, 5, 4);
        ground->StandFigure(2, 2);
        ground->WaterFrom(2); // world tile 16, the map's cell 17
        ground->SetPosition(Vector2(14 * Tile, 7 * Tile));
        world.StreamerNode()->AddChild(ground);
        world.StreamerNode()->MoveChild(ground, 0);
        world.StreamerNode()->SetPosition(-Vector2(14 * Tile, 7 * Tile));
        clip->AddChild(world.StreamerNode());

        auto* rain = new RainFx(world);
        rain->SeedForTests(uint64_t(i) + 1);
        ctx.Root->AddChild(rain);
        Core::Protocol::Weather w;
        w.Rain = 255;
        rain->State().Take(w);
        for (int t = 0; t < ticks[i]; ++t) rain->Tick(0.05f, false, 0, Vector2i(16, 9), Rect2(at, size), 1);
        Caption(ctx.Root, captions[i], Vector2(at.X, 256), size.X);
    }
}

// The campfire's embers at four moments after it was lit.
SCREEN_GALLERY_PAGE(FxParticles, "fx-particles", 1000, 260) {
    Worlds().clear();
    const OriginAtZero origin;
    const double after[] = {0.2, 0.5, 1.0, 2.5};
    const char* captions[] = {"0,2 s", "0,5 s", "1 s", "2,5 s"};
    for (int i = 0; i < 4; ++i) {
        const Vector2 at(16 + float(i) * 246, 16);
        auto* cell = new Node2D();
        cell->SetPosition(at);
        cell->SetScale(Vector2(230 / (3 * Tile), 190 / (3 * Tile)));
        ctx.Root->AddChild(cell);
        auto* ground = new GroundPatch(ctx.Gfx, 3, 3);
        ground->Stand(CampfireGfx, 1, 1);
        cell->AddChild(ground);
        Tests::FxWorldDouble& world = NewWorld();
        world.gfx = ctx.Gfx;
        auto* field = new ParticleField(world);
        cell->AddChild(field);
        field->SetCampfire(1, 1, true);
        for (double t = 0; t < after[i]; t += 0.05) field->Tick(0.05, Vector2i(1, 1));
        cell->AddChild(new FieldDriver(field, Vector2i(1, 1)));
        Caption(ctx.Root, captions[i], Vector2(at.X, 214), 230);
    }
}

// Three effects in rows, four moments of each across, each moment on a patch of ground (with the stand-in figure
// when `figure`); `place` adds the effect of one moment to its cell.
using PlaceMoment = std::function<void(Node2D* cell, int32_t effect, const Core::Data::FxRecord& fx, double cycleMs, int moment)>;
void EffectRows(kitgallery::Context& ctx, const int32_t (&effects)[3], const char* const (&names)[3], float top, float rowStep,
                bool figure, const PlaceMoment& place) {
    for (int row = 0; row < 3; ++row) {
        const Core::Data::FxRecord* fx = PackChars().Fx(effects[row]);
        const Core::Data::GfxRecord* g = fx ? ctx.Gfx.Get(fx->Gfx) : nullptr;
        const double cycle = g ? g->Speed : 500;
        const float y = top + float(row) * rowStep;
        for (int col = 0; col < 4; ++col) {
            auto* cell = new Node2D();
            cell->SetPosition(Vector2(16 + float(col) * 150, y));
            ctx.Root->AddChild(cell);
            auto* ground = new GroundPatch(ctx.Gfx, 2, 2);
            if (figure) {
                ground->StandFigure(0, 1);
                ground->SetPosition(Vector2(Tile / 2, Tile / 2));
            }
            cell->AddChild(ground);
            if (fx) place(cell, effects[row], *fx, cycle, col);
        }
        Caption(ctx.Root, names[row], Vector2(616, y + (figure ? 86 : 54)), 110);
    }
}

// The plain effect sprites at four moments of their cycle, and an arrow half way between two figures.
SCREEN_GALLERY_PAGE(FxSprites, "fx-sprites", 1000, 470) {
    Worlds().clear();
    const OriginAtZero origin;
    const uint64_t nowUsec = Time::GetTicksUsec();
    const int32_t effects[] = {5, 7, 9};
    const char* const names[] = {"Sangre", "Humo", "Arcano"};
    EffectRows(ctx, effects, names, 16, 140, false, [&](Node2D* cell, int32_t, const Core::Data::FxRecord& fx, double cycle, int moment) {
        // Started a share of a cycle before the still clock.
        Time::SetTicksUsecForTests(nowUsec - uint64_t(cycle * 1000 * moment / 4));
        auto* sprite = new FxSprite(ctx.Gfx, fx, 65535, 0, 0);
        Time::SetTicksUsecForTests(nowUsec);
        sprite->SetPosition(sprite->Position() + Vector2(Tile / 2, Tile / 2));
        cell->AddChild(sprite);
    });
    // The arrow: from one figure to the other, caught at half its flight.
    auto* yard = new Node2D();
    yard->SetPosition(Vector2(712, 40));
    ctx.Root->AddChild(yard);
    auto* ground = new GroundPatch(ctx.Gfx, 4, 5);
    ground->StandFigure(0, 4);
    ground->StandFigure(3, 1);
    yard->AddChild(ground);
    Time::SetTicksUsecForTests(nowUsec - ProjectileSprite::FlightMs * 1000 / 2);
    auto* arrow = new ProjectileSprite(ctx.Gfx, ArrowGfx, Vector2(0, 4 * Tile), Vector2(3 * Tile, 1 * Tile));
    Time::SetTicksUsecForTests(nowUsec);
    yard->AddChild(arrow);
    Caption(ctx.Root, "Flecha a medio vuelo", Vector2(712, 372), 256);
}

// The shaded effects on a figure at four moments of an endless cycle.
SCREEN_GALLERY_PAGE(FxShaded, "fx-shaded", 1000, 480) {
    Worlds().clear();
    const OriginAtZero origin;
    const int32_t effects[] = {6, 8, 10};
    const char* const names[] = {"Subir nivel", "Meditar", "Veneno"};
    EffectRows(ctx, effects, names, 8, 150, true, [&](Node2D* cell, int32_t effect, const Core::Data::FxRecord& fx, double cycle, int moment) {
        // Under the figure's visual node: placed on its tile's bottom-left corner, full alpha.
        auto* visual = new Node2D();
        visual->SetPosition(Vector2(Tile / 2, Tile / 2 + 2 * Tile)); // the figure's tile, one down
        cell->AddChild(visual);
        auto* shaded = new ShadedFx(ctx.Gfx, uint32_t(effect), fx, ShadedFx::EndlessLoops, float(effect % 4) * 2.5f, Vector2(0, -Tile));
        // The page settles for 1.2 s more on its own.
        shaded->Step(cycle / 1000.0 * moment / 4);
        visual->AddChild(shaded);
    });
}
