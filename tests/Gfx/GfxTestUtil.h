#pragma once
// A resource folder of its own for texture tests: atlas and terrain pages of chosen sizes written as PNGs,
// res:// pointed at it, the texture store emptied; and a canvas item that draws what a test asks.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "Core/Data/GfxTable.h"
#include "Gfx/TextureStore.h"
#include "Morvek.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/servers/RenderList.h"

namespace gfxtest {

using namespace Morvek;
namespace fs = std::filesystem;

// A one-frame graphic on `page` at (x, y) of the given size.
inline Core::Data::GfxRecord Still(int32_t page, int w = 32, int h = 32, int x = 0, int y = 0) {
    Core::Data::GfxRecord r;
    r.Page = page;
    r.X = x;
    r.Y = y;
    r.Width = w;
    r.Height = h;
    return r;
}

class PageFolder {
public:
    PageFolder() {
        _dir = fs::path(MORVEK_BINARY_DIR) / "gfx-test" / (std::to_string(::getpid()) + "-" + std::to_string(++_serial));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "assets" / "atlas");
        fs::create_directories(_dir / "assets" / "terrain");
        // The pack's skin and fonts, so widgets drawn over these pages look as in the game.
        fs::create_directory_symlink(fs::path(MORVEK_PACK_DIR) / "assets" / "ui", _dir / "assets" / "ui");
        fs::create_directory_symlink(fs::path(MORVEK_PACK_DIR) / "assets" / "fonts", _dir / "assets" / "fonts");
        Use(_dir.string());
    }
    ~PageFolder() {
        Use(MORVEK_PACK_DIR);
        fs::remove_all(_dir);
    }
    // A page of w x h opaque pixels at the store's path for `page`.
    void AddPage(int32_t page, int w = 128, int h = 128) {
        auto img = Image::Create(w, h, false, Image::Format::Rgba8);
        img->Fill(Color(0.2f, 0.6f, 0.3f, 1));
        img->SavePng(ProjectSettings::GlobalizePath(Gfx::TextureStore::PathOf(page)));
    }
    // A file at the page's path that is not an image.
    void AddBrokenPage(int32_t page) { std::ofstream(ProjectSettings::GlobalizePath(Gfx::TextureStore::PathOf(page))) << "not a png"; }

    // Collects finished loads until nothing is pending.
    static void LoadAll() {
        for (int i = 0; i < 100 && Gfx::TextureStore::PendingCount() > 0; ++i) {
            ResourceLoader::WaitForAllInternal();
            Gfx::TextureStore::Poll();
        }
    }

private:
    static void Use(const std::string& dir) {
        ResourceLoader::WaitForAllInternal();
        Gfx::TextureStore::ResetForTests();
        ProjectSettings::SetResourcePathInternal(dir);
        UI::MorvekTheme::ResetForTests();
    }
    fs::path _dir;
    static inline int _serial = 0;
};

// A Node2D whose drawing is whatever the test sets.
class Painter : public Node2D {
public:
    std::function<void(CanvasItem*)> Paint;
    // Records the drawing now and returns the commands.
    const std::vector<CanvasCommand>& DrawNow() {
        QueueRedraw();
        CanvasItem::RunPendingRedrawsInternal();
        return GetCommandsInternal();
    }

protected:
    void _Draw() override {
        if (Paint) Paint(this);
    }
};

inline std::vector<CanvasCommand> OfType(const std::vector<CanvasCommand>& cmds, CanvasCommandType type) {
    std::vector<CanvasCommand> out;
    for (auto& c : cmds)
        if (c.Type == type) out.push_back(c);
    return out;
}

} // namespace gfxtest
