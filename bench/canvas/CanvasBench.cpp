// A crowded frame: 20 000 textured sprites cut from 8 atlas pages (in runs of 50 per page, as world
// drawing goes page by page) under a zoomed Camera2D, plus 500 outlined text labels above them.
// Measures, per frame: the tree walk and draw-list build in null mode (nothing changed, 5 % of the
// items moving, every item drawing again), the batching of that list
// (CanvasBatcher, also without OpenGL), and a full frame in offscreen mode (list build, batching, GL
// submission and the software rasteriser finishing), with the draw calls per frame against the
// texture/material changes in draw order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/drivers/gl/GlRenderer.h"
#include "engine/scene/Camera2D.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/ThemeDB.h"
#include "engine/servers/CanvasBatcher.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderList.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace {
constexpr int Sprites = 20000;
constexpr int Pages = 8;
constexpr int RunLength = 50;
constexpr int Labels = 500;
constexpr Vector2i ViewSize{1280, 720};

class SpriteNode : public Node2D {
public:
    Ref<Texture2D> Page;
    Rect2 Source;

protected:
    void _Draw() override { DrawTextureRectRegion(Page, Rect2(0, 0, 32, 32), Source, Color::White(), false, true); }
};

class LabelNode : public Node2D {
public:
    Ref<Font> TextFont;
    std::string Text;

protected:
    void _Draw() override {
        DrawStringOutline(TextFont, {0, 0}, Text, HorizontalAlignment::Left, -1, 14, 2, Color(0, 0, 0));
        DrawString(TextFont, {0, 0}, Text, HorizontalAlignment::Left, -1, 14, Color(1, 1, 0.8f));
    }
};

std::vector<Ref<Texture2D>> MakePages() {
    std::vector<Ref<Texture2D>> pages;
    for (int p = 0; p < Pages; ++p) {
        auto img = Image::Create(1024, 1024, false, Image::Format::Rgba8);
        img->Fill(Color(float(p) / Pages, 0.5f, 1.0f - float(p) / Pages, 1));
        pages.push_back(ImageTexture::CreateFromImage(img));
    }
    return pages;
}

// Returns the sprites and labels, in tree order.
std::vector<Node2D*> BuildScene(SceneTree& tree, const std::vector<Ref<Texture2D>>& pages) {
    std::vector<Node2D*> items;
    auto* world = new Node2D();
    tree.Root()->AddChild(world);
    // Sprites live in chunks of 200, as the world streamer groups them.
    std::vector<Node2D*> chunks;
    for (int c = 0; c < Sprites / 200; ++c) {
        chunks.push_back(new Node2D());
        chunks.back()->SetName("Chunk" + std::to_string(c));
        chunks.back()->SetPosition({0, float(c * 12)});
        world->AddChild(chunks.back());
    }
    for (int i = 0; i < Sprites; ++i) {
        auto* s = new SpriteNode();
        s->SetName("S" + std::to_string(i));
        s->Page = pages[size_t((i / RunLength) % Pages)];
        s->Source = Rect2(float((i * 37) % 32) * 32, float((i * 11) % 32) * 32, 32, 32);
        s->SetPosition({float((i % 200) * 16), 0});
        chunks[size_t(i / 200)]->AddChild(s);
        items.push_back(s);
    }
    // Labels hang among the sprites (five per chunk, as name overlays hang under their characters)
    // and draw above them all with z 50, so the list has to be sorted by z.
    auto font = ThemeDB::FallbackFont();
    for (int i = 0; i < Labels; ++i) {
        auto* l = new LabelNode();
        l->SetName("L" + std::to_string(i));
        l->TextFont = font;
        l->Text = "Guerrero " + std::to_string(i);
        Node2D* chunk = chunks[size_t(i % chunks.size())];
        l->SetPosition(Vector2(float((i % 25) * 60), float((i / 25) * 40 + 20)) - chunk->Position());
        l->SetZIndex(50);
        chunk->AddChild(l);
        chunk->MoveChild(l, int(i / chunks.size()) * 40);
        items.push_back(l);
    }
    // The game's camera: zoomed out to 0.641, looking at the middle of the crowd.
    auto* camera = new Camera2D();
    camera->SetZoom({0.641f, 0.641f});
    camera->SetPosition({1000, 560});
    world->AddChild(camera);
    return items;
}

// What changes before each frame: nothing, every twentieth sprite and label moving (a crowd walking),
// every item drawing again (its _Draw runs), or every two-hundredth item leaving the list and coming
// back the next frame (effects and numbers coming and going).
enum class Change { None, Moving, RedrawAll, ComingAndGoing };

class Changer {
public:
    Changer(Change change, std::vector<Node2D*> items) : _change(change), _items(std::move(items)) {}
    void Apply() {
        if (_change == Change::Moving) {
            for (size_t i = 0; i < _items.size(); i += 20) _items[i]->SetPosition(_items[i]->Position() + Vector2(_step, 0));
            _step = -_step;
        } else if (_change == Change::RedrawAll) {
            for (Node2D* n : _items) n->QueueRedraw();
        } else if (_change == Change::ComingAndGoing) {
            for (size_t i = 0; i < _items.size(); i += 200) _items[i]->SetVisible(_step < 0);
            _step = -_step;
        }
    }

private:
    Change _change;
    std::vector<Node2D*> _items;
    float _step = 1;
};

// Tree walk and draw-list build (the null renderer only keeps the list).
void BM_DrawListBuildNull(benchmark::State& state, Change change) {
    DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
    auto pages = MakePages();
    {
        SceneTree tree;
        Changer changer(change, BuildScene(tree, pages));
        tree.ProcessFrame(1.0 / 60); // the first frame runs every _Draw
        for (auto _ : state) {
            changer.Apply();
            tree.ProcessFrame(1.0 / 60);
        }
        state.counters["items"] = double(RenderingServer::LastFrame().Viewports.back().Canvases[0].Items.size());
    }
    DisplayServer::Shutdown();
}
BENCHMARK_CAPTURE(BM_DrawListBuildNull, still, Change::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawListBuildNull, moving, Change::Moving)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawListBuildNull, redraw_all, Change::RedrawAll)->Unit(benchmark::kMillisecond);

// Batching the list above into vertices and draw batches, without OpenGL (the frame's own build
// is not timed).
void BM_BatchingNull(benchmark::State& state, Change change) {
    DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
    auto pages = MakePages();
    {
        SceneTree tree;
        Changer changer(change, BuildScene(tree, pages));
        tree.ProcessFrame(1.0 / 60);
        CanvasBatcher batcher;
        batcher.Build(RenderingServer::LastFrame().Viewports.back()); // the glyphs are rasterised once, on first use
        for (auto _ : state) {
            state.PauseTiming();
            changer.Apply();
            tree.ProcessFrame(1.0 / 60);
            state.ResumeTiming();
            batcher.Build(RenderingServer::LastFrame().Viewports.back());
        }
        state.counters["batches"] = double(batcher.Batches.size());
        state.counters["state_changes"] = batcher.StateChanges;
        state.counters["vertices"] = double(batcher.Vertices.size());
    }
    DisplayServer::Shutdown();
}
BENCHMARK_CAPTURE(BM_BatchingNull, still, Change::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchingNull, moving, Change::Moving)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchingNull, redraw_all, Change::RedrawAll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchingNull, coming_and_going, Change::ComingAndGoing)->Unit(benchmark::kMillisecond);

// The same list batched from nothing each frame (what every frame cost before batches were kept).
void BM_BatchingFreshNull(benchmark::State& state) {
    DisplayServer::Initialize(DisplayMode::Null, "bench", ViewSize);
    auto pages = MakePages();
    {
        SceneTree tree;
        BuildScene(tree, pages);
        tree.ProcessFrame(1.0 / 60);
        CanvasBatcher batcher;
        const RenderViewport& vp = RenderingServer::LastFrame().Viewports.back();
        batcher.Build(vp);
        for (auto _ : state) batcher.BuildFresh(vp);
        state.counters["vertices"] = double(batcher.Vertices.size());
    }
    DisplayServer::Shutdown();
}
BENCHMARK(BM_BatchingFreshNull)->Unit(benchmark::kMillisecond);

// A whole frame on the real renderer (Mesa's llvmpipe here): the wall time until the rasteriser is
// done, and per frame the main thread's own time in the engine (the frame less the renderer's
// OpenGL submission), the submission ("driver": the loop over batches and its OpenGL calls) and
// the batching within the engine's part.
void BM_FullFrameOffscreen(benchmark::State& state, Change change) {
    if (!DisplayServer::Initialize(DisplayMode::Offscreen, "bench", ViewSize) || !gl::GlRenderer::Current()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto pages = MakePages();
    {
        SceneTree tree;
        Changer changer(change, BuildScene(tree, pages));
        tree.ProcessFrame(1.0 / 60);
        gl::GlRenderer::Current()->Finish();
        double engine = 0, driver = 0, batching = 0, uploaded = 0;
        for (auto _ : state) {
            changer.Apply();
            auto start = std::chrono::steady_clock::now();
            tree.ProcessFrame(1.0 / 60);
            double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto& s = gl::GlRenderer::Current()->LastFrameStats();
            engine += frame - s.DriverSeconds;
            driver += s.DriverSeconds;
            batching += s.BatchSeconds;
            uploaded += double(s.VerticesUploaded);
            gl::GlRenderer::Current()->Finish();
        }
        const double n = double(state.iterations());
        const auto& s = gl::GlRenderer::Current()->LastFrameStats();
        state.counters["engine_ms"] = engine / n * 1e3;
        state.counters["driver_ms"] = driver / n * 1e3;
        state.counters["batch_ms"] = batching / n * 1e3;
        state.counters["uploaded_vertices"] = uploaded / n;
        state.counters["draw_calls"] = s.DrawCalls;
        state.counters["state_changes"] = s.StateChanges;
        state.counters["vertices"] = double(s.Vertices);
    }
    DisplayServer::Shutdown();
}
BENCHMARK_CAPTURE(BM_FullFrameOffscreen, still, Change::None)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FullFrameOffscreen, moving, Change::Moving)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
