// The effect nodes of fights, powers, states and speech, each as a strip of moments over the pack's ground,
// on a character-sized stand-in where the effect plays on a character; the looks with parts behind the
// character play on the pack's own figures over the streamed world.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "Core/Data/GfxTable.h"
#include "Game/Fx/BloodSplatFx.h"
#include "Game/Fx/CritFx.h"
#include "Game/Fx/DizzyFx.h"
#include "Game/Fx/FloatingWordsFx.h"
#include "Game/Fx/HomeAuraFx.h"
#include "Game/Fx/LevelUpFx.h"
#include "Game/Fx/ResurrectFx.h"
#include "Game/Fx/StabFx.h"
#include "Game/Fx/TrapZoneFx.h"
#include "Game/Fx/TypedText.h"
#include "Game/Fx/TypingBalloon.h"
#include "Game/Fx/UnboundFx.h"
#include "Game/Fx/VinesFx.h"
#include "Game/Fx/WhirlFx.h"
#include "Game/CharacterView.h"
#include "Gfx/GfxDraw.h"
#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Gallery/Pages/WorldWait.h"
#include "World/WorldStreamer.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"

using namespace Morvek;
using namespace Morvek::Game;
using Pal = UI::MorvekTheme::Palette;

namespace {

constexpr int32_t GrassGfx = 100; // the pack's grass, four variants in a row

// The pack's grass over a rectangle, redrawn until its page has loaded. It lies two z steps under the
// figure, so floor looks drawn a step below a figure stay over the ground.
class Ground : public Node2D {
public:
    Ground(const Core::Data::GfxTable& gfx, Vector2 size) : _gfx(gfx), _size(size) {
        SetZIndex(-2);
        SetProcess(true);
    }
    void _Process(double) override {
        if (!_ready) QueueRedraw();
    }

protected:
    void _Draw() override {
        _ready = Gfx::GfxDraw::Ensure(_gfx, GrassGfx);
        for (int y = 0; y * 64 < int(_size.Y); ++y)
            for (int x = 0; x * 64 < int(_size.X); ++x)
                Gfx::GfxDraw::Draw(this, _gfx.FirstFrame(GrassGfx + (x * 3 + y * 5) % 4), {float(x * 64), float(y * 64)});
    }

private:
    const Core::Data::GfxTable& _gfx;
    Vector2 _size;
    bool _ready = false;
};

// A character-sized figure standing on its tile (the tile's bottom-left corner is the origin), hooded and
// cloaked in dark colours so every effect shows against it. Effects go under it as under a character's
// "Visual" node: those drawn behind their parent fall behind the figure.
class StandIn : public Node2D {
protected:
    void _Draw() override {
        const Color cloak(0.20f, 0.17f, 0.22f), trim(0.36f, 0.30f, 0.34f), skin(0.78f, 0.62f, 0.50f);
        DrawColoredPolygon({{18, 0}, {46, 0}, {42, -50}, {22, -50}}, cloak);
        DrawColoredPolygon({{20, -48}, {44, -48}, {40, -66}, {24, -66}}, trim);
        DrawCircle({32, -74}, 9, skin);
        DrawColoredPolygon({{21, -72}, {43, -72}, {40, -86}, {32, -90}, {24, -86}}, cloak);
        DrawColoredPolygon({{22, 0}, {30, 0}, {30, -4}, {22, -4}}, Color(0.1f, 0.08f, 0.07f));
        DrawColoredPolygon({{34, 0}, {42, 0}, {42, -4}, {34, -4}}, Color(0.1f, 0.08f, 0.07f));
    }
};

// A moment's name on a dark band, readable over any glow.
void Caption(Control* root, const std::string& text, Vector2 at, float width) {
    auto* band = new ColorRect(Color(0.05f, 0.04f, 0.03f, 0.78f));
    band->SetPosition(at + Vector2(width / 2 - 80, 1));
    band->SetSize({160, 22});
    band->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    band->SetZIndex(19);
    root->AddChild(band);
    auto* l = new Label();
    l->SetText(text);
    l->SetHorizontalAlignment(HorizontalAlignment::Center);
    auto settings = MakeRef<LabelSettings>();
    settings->SetFont(UI::MorvekTheme::Fonts::Body());
    settings->SetFontSize(15);
    settings->SetFontColor(Pal::ParchHi);
    settings->SetOutlineSize(4);
    settings->SetOutlineColor(Color(0, 0, 0, 0.9f));
    l->SetLabelSettings(settings);
    l->SetPosition(at);
    l->SetSize({width, 22});
    l->SetZIndex(20);
    root->AddChild(l);
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    std::string out = buf;
    for (char& c : out)
        if (c == '.') c = ','; // the interface's decimal comma
    return out;
}

// A cell of ground at `at` with a stand-in on the tile whose bottom-left corner is `tile` inside it.
// The cell is lifted above the page's backdrop, so the steps below the figure still show.
StandIn* Cell(kitgallery::Context& ctx, Vector2 at, Vector2 size, Vector2 tile, bool figure = true) {
    auto* cell = new Node2D();
    cell->SetZIndex(10);
    cell->SetPosition(at);
    ctx.Root->AddChild(cell);
    cell->AddChild(new Ground(ctx.Gfx, size));
    auto* visual = new StandIn();
    visual->SetPosition(tile);
    if (!figure) visual->SetSelfModulate(Color(1, 1, 1, 0));
    cell->AddChild(visual);
    return visual;
}

// Runs a node and its subtree for `seconds` in frames of 1/60 s, as the frame would, then holds it there.
// Its emitters start from fixed sequences first, so the picture does not depend on the pages drawn before.
void Hold(Node* node) {
    std::function<void(Node*)> hold = [&](Node* n) {
        n->SetProcess(false);
        for (Node* c : n->GetChildren()) hold(c);
    };
    hold(node);
}

// A node run on from where an earlier Advance left it keeps its emitters' sequences.
void Advance(Node* node, double seconds, bool thenHold = true, bool reseedFirst = true) {
    uint32_t seed = 1;
    std::function<void(Node*)> reseed = [&](Node* n) {
        if (auto* p = dynamic_cast<CPUParticles2D*>(n)) p->SetSeedInternal(seed++ * 7919u);
        for (Node* c : n->GetChildren()) reseed(c);
    };
    if (reseedFirst) reseed(node);
    std::function<void(Node*, double)> step = [&](Node* n, double dt) {
        n->_Process(dt);
        for (Node* c : std::vector<Node*>(n->GetChildren())) step(c, dt);
    };
    for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60) step(node, std::min(1.0 / 60, seconds - t));
    if (thenHold) Hold(node);
}

// A clear stretch of the pack's town, streamed at the size of the figures (no zoom), with the pack's character
// views standing on its tiles as the game shows them: cells of three tiles, a figure on each cell's middle tile.
class Field {
public:
    static constexpr int CellW = 192;

    Field(kitgallery::Context& ctx, int w, int h) : _ctx(ctx) {
        if (!kitgallery::PackData()) return;
        auto loaded = kitgallery::PackData()->LoadMap(1);
        if (!loaded) return;
        const auto& town = loaded.Value();
        // The top-left cell of the clearest w x h window: no houses, nothing standing, few floor details.
        int best = -1;
        for (int32_t y = 2; y + h <= town.Height - 1; ++y)
            for (int32_t x = 2; x + w <= town.Width - 1; ++x) {
                int score = 0;
                for (int dy = 0; dy < h; ++dy)
                    for (int dx = 0; dx < w; ++dx) {
                        const bool open = town.BuildingAt(x + dx, y + dy) == 0 && town.LayerAt(3, x + dx, y + dy) == 0 &&
                                          town.LayerAt(4, x + dx, y + dy) == 0;
                        score += open ? 2 - (town.LayerAt(2, x + dx, y + dy) != 0) : -100;
                    }
                if (score > best) best = score, _corner = {x, y};
            }
        const auto t = kitgallery::PackData()->Layout().MapToWorld(1, _corner.X, _corner.Y);
        _origin = Vector2i(int32_t(t.X), int32_t(t.Y));
        Gfx::Px::SetOrigin(t);
        _streamer = new World::WorldStreamer(kitgallery::PackData());
        _streamer->LoadRadius = 1;
        _streamer->UnloadRadius = 2;
        ctx.Root->AddChild(_streamer);
        _streamer->SetFocus(_origin.X + w / 2, _origin.Y + h / 2);
        _streamer->BoostUntilReady();
    }
    bool Ready() const { return _streamer != nullptr; }

    // A figure on the middle tile of cell i, on tile row `row`, facing the viewer.
    CharacterView* Figure(int i, int row, const kitgallery::Look& look) {
        auto* v = new CharacterView(kitgallery::PackData()->Gfx(), kitgallery::PackData()->Chars(), 100 + int32_t(_figures++), CharacterView::PlayerKind, "",
                                    _origin.X + 3 * i + 1, _origin.Y + row, 3, look.Body, look.Head, look.Helmet,
                                    look.Weapon, look.Shield);
        _streamer->Entities()->AddChild(v);
        return v;
    }
    // Frames that take no time until the ground and every page arrived.
    void Settle() {
        kitgallery::FramesUntil(*_ctx.Root->GetTree(), [&] {
            ResourceLoader::WaitForAllInternal();
            return _streamer->AreaReady() && _streamer->PendingChunks() == 0 && Gfx::TextureStore::PendingCount() == 0;
        });
    }

private:
    kitgallery::Context& _ctx;
    World::WorldStreamer* _streamer = nullptr;
    Vector2i _corner{2, 2}, _origin;
    int _figures = 0;
};

// Builds under the clock set `ms` earlier, so a node that starts from the clock shows that moment.
template <typename F> void Earlier(uint64_t ms, F build) {
    uint64_t now = Time::GetTicksUsec();
    Time::SetTicksUsecForTests(now - ms * 1000);
    build();
    Time::SetTicksUsecForTests(now);
}

} // namespace

SCREEN_GALLERY_PAGE(FxHits, "fx-hits", 880, 700) {
    const double crit[] = {0.08, 0.2, 0.4, 0.8};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 220), 0}, {220, 256}, {78, 200});
        auto* fx = new CritFx();
        fx->SetPosition({32, -54.4f});
        v->AddChild(fx);
        Advance(fx, crit[i]);
        Caption(ctx.Root, "Crítico " + Seconds(crit[i]), {float(i * 220), 228}, 220);
    }
    const double stab[] = {0.2, 0.27, 0.5, 1.2};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 220), 256}, {220, 444}, {78, 400});
        auto* fx = new StabFx();
        fx->SetPosition({32, -54.4f});
        v->AddChild(fx);
        Advance(fx, stab[i]);
        auto* splat = new BloodSplatFx();
        splat->SetPosition({32, -4});
        v->AddChild(splat);
        splat->Mat()->SetShaderParameter("seed", 37.0f + float(i));
        Advance(splat, stab[i] + 0.3);
        Caption(ctx.Root, "Puñalada " + Seconds(stab[i]), {float(i * 220), 672}, 220);
    }
}

SCREEN_GALLERY_PAGE(FxLevelUp, "fx-levelup", 1200, 860) {
    const double level[] = {0.3, 0.8, 1.5, 2.6};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 300), 0}, {300, 430}, {118, 372});
        auto* fx = new LevelUpFx();
        fx->SetPosition({32, -7.68f});
        v->AddChild(fx);
        Advance(fx, level[i]);
        Caption(ctx.Root, "Nivel " + Seconds(level[i]), {float(i * 300), 402}, 300);
    }
    const double revive[] = {0.3, 0.8, 1.5, 2.4};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 300), 430}, {300, 430}, {118, 402});
        auto* fx = new ResurrectFx();
        fx->SetPosition({32, -7.68f});
        v->AddChild(fx);
        Advance(fx, revive[i]);
        Caption(ctx.Root, "Resurrección " + Seconds(revive[i]), {float(i * 300), 832}, 300);
    }
}

// The lasting powers on the pack's figures standing on the streamed town: the unbound spirit from its start to
// its end, its floor ring under the figure, and the steel whirl growing in, its far half behind the figure.
SCREEN_GALLERY_PAGE(FxAuras, "fx-auras", 768, 576) {
    Field field(ctx, 12, 9);
    if (!field.Ready()) return;
    struct Moment {
        double on, off;
        const char* name;
    };
    const Moment unbound[] = {{0.25, 0, "inicio"}, {1.0, 0, "en curso"}, {1.0, 0.08, "final"}, {1.0, 0.2, "final"}};
    CharacterView* mages[4];
    CharacterView* warriors[4];
    for (int i = 0; i < 4; ++i) {
        mages[i] = field.Figure(i, 3, kitgallery::ClassLooks[0]);
        warriors[i] = field.Figure(i, 7, kitgallery::ClassLooks[2]);
    }
    field.Settle();
    for (int i = 0; i < 4; ++i) {
        CharacterView* v = mages[i];
        v->SetPower(1, 60000);
        Advance(v, unbound[i].on, false);
        if (unbound[i].off > 0) {
            v->SetPower(1, 0);
            Advance(v, unbound[i].off, false, false);
        }
        Hold(v);
        std::string when = unbound[i].off > 0 ? " " + Seconds(unbound[i].off) : "";
        Caption(ctx.Root, std::string("Espíritu ") + unbound[i].name + when, {float(i * Field::CellW), 262}, Field::CellW);
    }
    const double whirl[] = {0.06, 0.12, 0.2, 0.6};
    for (int i = 0; i < 4; ++i) {
        CharacterView* v = warriors[i];
        v->SetPower(2, 60000);
        Advance(v, whirl[i]);
        char text[32];
        std::snprintf(text, sizeof text, "Torbellino %d %%", int(std::lround(v->WhirlFront()->Mat()->GetShaderParameter("grow").AsFloat() * 100)));
        Caption(ctx.Root, text, {float(i * Field::CellW), 518}, Field::CellW);
    }
}

SCREEN_GALLERY_PAGE(FxStatus, "fx-status", 880, 520) {
    const float fade[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 220), 0}, {220, 200}, {78, 170});
        auto* fx = new DizzyFx();
        v->AddChild(fx);
        fx->Place({32, -100}, fade[i]);
        char text[32];
        std::snprintf(text, sizeof text, "Mareo %d %%", int(fade[i] * 100));
        Caption(ctx.Root, text, {float(i * 220), 172}, 220);
    }
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 220), 200}, {220, 320}, {78, 268});
        auto* fx = new HomeAuraFx();
        v->AddChild(fx);
        fx->Place({32, 0}, fade[i]);
        char text[32];
        std::snprintf(text, sizeof text, "Regreso %d %%", int(fade[i] * 100));
        Caption(ctx.Root, text, {float(i * 220), 492}, 220);
    }
}

SCREEN_GALLERY_PAGE(FxTrap, "fx-trap", 1200, 640) {
    const Vector2i hover[] = {{2, -1}, {4, 1}};
    const char* names[] = {"Trampa: casilla dentro", "Trampa: casilla fuera"};
    for (int i = 0; i < 2; ++i) {
        auto* v = Cell(ctx, {float(i * 600), 0}, {600, 640}, {268, 332});
        auto* fx = new TrapZoneFx(3);
        v->AddChild(fx);
        fx->Show(true);
        fx->Place({32, -32}, hover[i], 1);
        Caption(ctx.Root, names[i], {float(i * 600), 612}, 600);
    }
}

// The vines holding the pack's figure on the streamed town, growing up from its feet: the turns behind the body
// pass behind the figure.
SCREEN_GALLERY_PAGE(FxVines, "fx-vines", 768, 192) {
    Field field(ctx, 12, 3);
    if (!field.Ready()) return;
    CharacterView* druids[4];
    for (int i = 0; i < 4; ++i) druids[i] = field.Figure(i, 1, kitgallery::ClassLooks[4]);
    field.Settle();
    const double grow[] = {0.05, 0.12, 0.25, 0.6};
    for (int i = 0; i < 4; ++i) {
        CharacterView* v = druids[i];
        v->SetHeld(0, 60000);
        Advance(v, grow[i]);
        char text[32];
        std::snprintf(text, sizeof text, "Enredaderas %d %%", int(std::lround(v->VinesFront()->Grow() * 100)));
        Caption(ctx.Root, text, {float(i * Field::CellW), 134}, Field::CellW);
    }
}

SCREEN_GALLERY_PAGE(FxWords, "fx-words", 880, 420) {
    const uint64_t at[] = {20, 100, 480, 100};
    const char* words[] = {"Vas Flam", "Vas Flam", "Vas Flam", "In Vas Mani Corp Por Ort Grav Sanct Kal Xen Flam An Nox Uus"};
    for (int i = 0; i < 4; ++i) {
        Vector2 origin{float(i % 2 * 440), float(i / 2 * 210)};
        Cell(ctx, origin, {440, 210}, {188, 180}, false);
        Earlier(at[i], [&] {
            // As the game places words over a tile: the words' colour, timing, width and height above the tile.
            auto* fx = new FloatingWordsFx(words[i], Color(0.45f, 0.85f, 1, 1), 575, 60, 190, 399.36f, 32, -106.4f, 28.08f, 23, 6);
            fx->SetPosition(origin + Vector2(188, 180));
            fx->SetZIndex(50);
            ctx.Root->AddChild(fx);
        });
        Caption(ctx.Root, "Palabras " + std::to_string(at[i]) + " ms", {origin.X, origin.Y + 182}, 440);
    }
}

SCREEN_GALLERY_PAGE(FxTyping, "fx-typing", 880, 420) {
    const std::string speech = "Bienvenido a Morvek, viajero.\nLas minas del norte están\nllenas de peligros.";
    const uint64_t at[] = {300, 900, 1500, 3000};
    for (int i = 0; i < 4; ++i) {
        Vector2 origin{float(i % 2 * 440), float(i / 2 * 210)};
        Cell(ctx, origin, {440, 210}, {188, 180}, false);
        auto* text = new TypedText();
        text->SetPosition(origin + Vector2(20, 20));
        text->SetSize({399.36f, 150});
        text->SetZIndex(15);
        ctx.Root->AddChild(text);
        text->Start(speech, UI::MorvekTheme::Fonts::Body(), 18, 4, Color(1, 1, 1, 1), Color(0, 0, 0, 0.9f), 399.36f,
                    Time::GetTicksMsec() - at[i], -3, {2, 2}, Color(0, 0, 0, 0.55f));
        Caption(ctx.Root, "Texto " + std::to_string(at[i]) + " ms", {origin.X, origin.Y + 182}, 440);
    }
}

SCREEN_GALLERY_PAGE(FxTypingBalloon, "fx-typing-balloon", 880, 160) {
    const uint64_t at[] = {0, 80, 300, 500};
    for (int i = 0; i < 4; ++i) {
        auto* v = Cell(ctx, {float(i * 220), 0}, {220, 160}, {78, 128});
        auto* balloon = new TypingBalloon();
        v->AddChild(balloon);
        Earlier(at[i], [&] { balloon->Restart(); });
        balloon->SetPosition({32, -94});
        Caption(ctx.Root, "Escribiendo " + std::to_string(at[i]) + " ms", {float(i * 220), 132}, 220);
    }
}
