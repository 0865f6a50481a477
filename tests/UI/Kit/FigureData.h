#pragma once
// A small character in its own texture pages for the figure widgets' tests: one body that walks (four frames a
// heading), a head, a helmet, a weapon and a shield, each graphic on its own place of the pages so a test can
// tell by the source rectangle which part and frame was drawn.
#include <string>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Gfx/GfxTestUtil.h"
#include "Gfx/TextureStore.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/Image.h"
#include "engine/servers/RenderList.h"

namespace kittest {

using namespace Morvek;

struct FigureData {
    static constexpr int32_t BodyPage = 1, PartsPage = 2;
    static constexpr int32_t Body = 1, Head = 1, Helmet = 1, Weapon = 1, Shield = 1;
    static constexpr int HeadX = 3, HeadY = -40;
    static constexpr float Speed = 250;  // ms of a whole walk cycle

    gfxtest::PageFolder Folder;
    Core::Data::GfxTable Gfx;
    Core::Data::CharTables Chars;

    // Body walk graphic of a heading (1..4) and its frames (1..4).
    static int32_t BodyGfx(int heading) { return 100 + heading; }
    static int32_t BodyFrame(int heading, int frame) { return 100 + 10 * heading + frame; }
    static int32_t PartGfx(int part, int heading) { return 100 * part + heading; }  // 2 head .. 5 shield

    FigureData() {
        // The body page: each frame a 24 x 40 figure (opaque rows 8..39, a clear margin above) in its own cell.
        WritePage(BodyPage, 256, 256, [](int x, int y) { return (y % 48) >= 8 && (y % 48) < 40 && (x % 32) >= 4 && (x % 32) < 28; });
        WritePage(PartsPage, 256, 256, [](int x, int y) { return (y % 32) >= 4 && (x % 32) >= 8 && (x % 32) < 24; });
        Core::Data::BodyRecord body;
        for (int h = 1; h <= 4; ++h) {
            Core::Data::GfxRecord walk;
            walk.Speed = Speed;
            for (int f = 1; f <= 4; ++f) {
                Gfx.Set(BodyFrame(h, f), gfxtest::Still(BodyPage, 32, 48, (f - 1) * 32, (h - 1) * 48));
                walk.Frames.push_back(BodyFrame(h, f));
            }
            walk.Page = BodyPage;
            Gfx.Set(BodyGfx(h), walk);
            body.Walk[size_t(h - 1)] = BodyGfx(h);
        }
        body.HeadX = HeadX;
        body.HeadY = HeadY;
        Chars.Bodies[Body] = body;
        for (int part = 2; part <= 5; ++part) {
            Core::Data::HeadingGfx g{};
            for (int h = 1; h <= 4; ++h) {
                Gfx.Set(PartGfx(part, h), gfxtest::Still(PartsPage, 32, 32, (h - 1) * 32, (part - 2) * 32));
                g[size_t(h - 1)] = PartGfx(part, h);
            }
            (part == 2 ? Chars.Heads : part == 3 ? Chars.Helmets : part == 4 ? Chars.Weapons : Chars.Shields)[1] = g;
        }
    }

    // Which graphic a recorded texture draw shows, by its source rectangle; 0 when none matches.
    int32_t GfxOf(const CanvasCommand& c) const {
        for (int32_t n = 100; n < 600; ++n)
            if (const auto* r = Gfx.Get(n); r && !r->Animated() && c.SrcRect == Rect2(float(r->X), float(r->Y), float(r->Width), float(r->Height)) &&
                                            c.Texture == Gfx::TextureStore::Get(r->Page))
                return n;
        return 0;
    }

    template <class Opaque>
    static void WritePage(int32_t page, int w, int h, Opaque opaque) {
        auto img = Image::Create(w, h, false, Image::Format::Rgba8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img->SetPixel(x, y, opaque(x, y) ? Color(0.7f, 0.5f, 0.3f, 1) : Color(0, 0, 0, 0));
        img->SavePng(ProjectSettings::GlobalizePath(Gfx::TextureStore::PathOf(page)));
    }
};

} // namespace kittest
