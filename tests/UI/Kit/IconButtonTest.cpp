#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "UI/Kit/FullscreenButton.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/ScreenMode.h"
#include "UI/Kit/StateIconButton.h"
#include "UI/KitTestUtil.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/DisplayServer.h"
#include "engine/servers/RenderList.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace fs = std::filesystem;

namespace {
// user:// in a folder of its own, and the window back in windowed mode afterwards.
class UserFolder {
public:
    // The process id in the path keeps test processes running at the same time out of each other's
    // folder. Leftovers from an earlier process with the same id are removed first, so a test
    // starts without an options file.
    UserFolder() : _dir(fs::path(MORVEK_BINARY_DIR) / "screen-mode-test" / std::to_string(::getpid())) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        const char* old = std::getenv("MORVEK_USER_DIR");
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        if (old) _old = old;
        setenv("MORVEK_USER_DIR", _dir.c_str(), 1);
        DisplayServer::WindowSetMode(WindowMode::Windowed);
    }
    ~UserFolder() {
        DisplayServer::WindowSetMode(WindowMode::Windowed);
        // An empty _old means there was nothing to put back, so the variable is removed instead of
        // being set to an empty path.
        if (_old.empty()) unsetenv("MORVEK_USER_DIR");
        else setenv("MORVEK_USER_DIR", _old.c_str(), 1);
        fs::remove_all(_dir);
    }
    // Tells "nothing was written" from "false was written". On a false return the argument is left
    // untouched, so the result has to be checked before the value is used.
    bool Saved(bool& fullscreen) const {
        ConfigFile cfg;
        if (cfg.Load("user://options.cfg") != Error::Ok || !cfg.HasSectionKey("video", "fullscreen")) return false;
        fullscreen = cfg.GetValue("video", "fullscreen").AsBool();
        return true;
    }
    // Replaces the whole file: the text is parsed into a fresh ConfigFile, so keys from an earlier
    // save that are not in the text are gone.
    void Write(const std::string& text) const { ConfigFile cfg; cfg.Parse(text); cfg.Save("user://options.cfg"); }

private:
    fs::path _dir;
    std::string _old;
};

class IconButtonTest : public ::testing::Test {
protected:
    IconButtonTest() { kittest::UseResources(); }
    SceneTree tree;
};
} // namespace

TEST_F(IconButtonTest, TexturesFromTheSkinAndItsOwnClick) {
    auto* b = new IconButton("menu", "Menú", 34);
    tree.Root()->AddChild(b);
    EXPECT_EQ(b->TextureNormal(), MorvekTheme::Tex("btn_menu"));
    EXPECT_EQ(b->TextureHover(), MorvekTheme::Tex("btn_menu_hover"));
    EXPECT_EQ(b->TexturePressed(), MorvekTheme::Tex("btn_menu_pressed"));
    EXPECT_TRUE(b->TextureNormal());
    EXPECT_EQ(b->CustomMinimumSize(), Vector2(34, 34));
    EXPECT_EQ(b->TooltipText(), "Menú");
    EXPECT_EQ(b->FocusMode(), Control::FocusModeEnum::None);
    EXPECT_TRUE(b->IgnoreTextureSize());
    EXPECT_TRUE(b->HasMeta("no_click"));
    b->Pressed.Emit();  // no audio system: silent
    kittest::FakeAudioSystem audio;
    b->Pressed.Emit();
    // Exactly one sound: the click emitted before the fake existed was dropped and not kept for
    // later.
    EXPECT_EQ(audio.Sounds, std::vector<std::string>{"ui_click"});

    auto* missing = new IconButton("nada", "", 20);
    tree.Root()->AddChild(missing);
    EXPECT_FALSE(missing->TextureNormal()) << "a missing image leaves the texture empty";
}

TEST_F(IconButtonTest, BadgeDrawsTheRedDotAndRedrawsOnlyOnChange) {
    auto* b = new IconButton("info", "Info", 30);
    tree.Root()->AddChild(b);
    b->SetSize({30, 30});
    // Settling first means the pending redraw seen below comes from SetBadge and not from entering
    // the tree or the resize.
    kittest::Settle(tree);
    b->SetBadge(true);
    EXPECT_TRUE(b->IsRedrawPendingInternal());
    // Runs the queued redraw, which clears the pending flag. Without this the second SetBadge
    // could not be told apart from the first.
    CanvasItem::RunPendingRedrawsInternal();
    b->SetBadge(true);
    EXPECT_FALSE(b->IsRedrawPendingInternal()) << "turning it on twice redraws once";
    std::vector<CanvasCommand> dots;
    for (auto& c : b->GetCommandsInternal())
        if (c.Type == CanvasCommandType::Circle) dots.push_back(c);
    // Drawing order matters here: the dark disc of radius 5 lies under the 3.8 one, and the light
    // spot comes last, one pixel up and left of the centre. On a 30 pixel button the centre is 5
    // pixels in from the top and right edges, at (25, 5).
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_EQ(dots[0].Points[0], Vector2(25, 5));
    EXPECT_EQ(dots[0].Radius, 5);
    EXPECT_EQ(dots[0].GetColor(), MorvekTheme::Palette::BurnDark);
    EXPECT_EQ(dots[1].Radius, 3.8f);
    EXPECT_EQ(dots[1].GetColor(), MorvekTheme::Palette::WaxHi);
    EXPECT_EQ(dots[2].Points[0], Vector2(24, 4));
    EXPECT_EQ(dots[2].GetColor(), MorvekTheme::Palette::Candle);
    b->SetBadge(false);
    // The command list still holds the old dot until the redraw runs.
    CanvasItem::RunPendingRedrawsInternal();
    for (auto& c : b->GetCommandsInternal()) EXPECT_NE(c.Type, CanvasCommandType::Circle);
}

TEST_F(IconButtonTest, StateButtonSwitchesLookAndTooltip) {
    auto* b = new StateIconButton("invlock", "Bloquear", "Desbloquear", 28);
    tree.Root()->AddChild(b);
    EXPECT_FALSE(b->On());
    EXPECT_EQ(b->TooltipText(), "Bloquear");
    b->SetOn(true);
    EXPECT_TRUE(b->On());
    EXPECT_EQ(b->TextureNormal(), MorvekTheme::Tex("btn_invlock_on"));
    EXPECT_EQ(b->TexturePressed(), MorvekTheme::Tex("btn_invlock_on_pressed"));
    EXPECT_EQ(b->TooltipText(), "Desbloquear");
    b->SetOn(false);
    EXPECT_EQ(b->TextureHover(), MorvekTheme::Tex("btn_invlock_hover"));

    auto* empty = new StateIconButton("", "a", "b", 20);
    tree.Root()->AddChild(empty);
    empty->SetOn(true);
    EXPECT_EQ(empty->TextureNormal(), MorvekTheme::Tex("btn__on")) << "the base name \"_on\"";
}

TEST_F(IconButtonTest, ScreenModeRemembersFullScreenAndRestoresOnlyTowardsIt) {
    UserFolder user;
    EXPECT_FALSE(ScreenMode::IsFullscreen());
    EXPECT_EQ(ScreenMode::Set(true), Error::Ok);
    EXPECT_TRUE(ScreenMode::IsFullscreen());
    bool saved = false;
    ASSERT_TRUE(user.Saved(saved)) << "a missing file is created";
    EXPECT_TRUE(saved);
    // Toggle saves as Set does, so the file now holds false and not merely a missing key.
    ScreenMode::Toggle();
    EXPECT_FALSE(ScreenMode::IsFullscreen());
    ASSERT_TRUE(user.Saved(saved));
    EXPECT_FALSE(saved);

    // The window is windowed at this point, so a later full screen can only come from Restore
    // reading this file.
    user.Write("[ui]\nscale=1.25\n[video]\nfullscreen=true\n");
    ScreenMode::Restore();
    EXPECT_TRUE(ScreenMode::IsFullscreen());
    ConfigFile cfg;
    cfg.Load("user://options.cfg");
    // 1.25 has an exact binary form, so comparing for equality is sound even if the value went
    // through a float.
    EXPECT_EQ(cfg.GetValue("ui", "scale").AsFloat(), 1.25) << "other keys untouched";

    user.Write("[video]\nfullscreen=false\n");
    ScreenMode::Restore();
    EXPECT_TRUE(ScreenMode::IsFullscreen()) << "never switches back to windowed";
    // Exclusive full screen is a different window mode, yet it has to count as full screen too.
    DisplayServer::WindowSetMode(WindowMode::ExclusiveFullscreen);
    EXPECT_TRUE(ScreenMode::IsFullscreen());
}

TEST_F(IconButtonTest, FullscreenButtonFollowsTheWindowWithoutWritingTheFile) {
    UserFolder user;
    auto* b = new FullscreenButton();
    tree.Root()->AddChild(b);
    EXPECT_FALSE(b->On());
    EXPECT_EQ(b->TooltipText(), "Pantalla completa");
    EXPECT_EQ(b->CustomMinimumSize(), Vector2(30, 30));

    kittest::FakeAudioSystem audio;
    // One click has to do everything: play one sound, switch the window, and change the button's
    // texture and tooltip.
    b->Pressed.Emit();
    EXPECT_EQ(audio.Sounds.size(), 1u);
    EXPECT_TRUE(ScreenMode::IsFullscreen());
    EXPECT_TRUE(b->On());
    EXPECT_EQ(b->TooltipText(), "Salir de pantalla completa");
    EXPECT_EQ(b->TextureNormal(), MorvekTheme::Tex("btn_fullscreen_on"));

    fs::remove(ProjectSettings::GlobalizePath("user://options.cfg"));
    DisplayServer::WindowSetMode(WindowMode::Windowed);  // changed by the system
    // The button does not poll the window: it keeps its old state until the size notification
    // arrives.
    EXPECT_TRUE(b->On());
    b->SendNotificationInternal(Control::NotificationWmSizeChanged);
    EXPECT_FALSE(b->On());
    bool saved;
    EXPECT_FALSE(user.Saved(saved)) << "following the window writes nothing";
}
