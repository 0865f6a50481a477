// The login screen over the world backdrop: the empty form, the form with its field and status errors, and the
// remembered session card. The backdrop's tour starts on a seeded stop and is held once faded in; the realm
// probe answers from the gallery, not from whatever listens on the port.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "App/AccountMemory.h"
#include "Core/Protocol/Handshake.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/WorldWait.h"
#include "UI/Kit/LoginBackdrop.h"
#include "UI/Screens/LoginScreen.h"
#include "UI/Screens/ScreenMain.h"
#include "engine/core/GD.h"
#include "engine/core/OS.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace screentest;

namespace {

// The quiet root script parts with the real login screen.
class LoginParts : public QuietParts {
public:
    using QuietParts::QuietParts;
    Node* MakeLogin(App::Main& main) override { return ShellParts::MakeLogin(main); }
};

// A user folder of the page's own, holding the remembered account when there is one.
class UserDir {
public:
    explicit UserDir(const char* name) : _dir(std::filesystem::temp_directory_path() / (std::string("morvek-gallery-") + name)) {
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        setenv("MORVEK_USER_DIR", _dir.c_str(), 1);
    }
    ~UserDir() {
        unsetenv("MORVEK_USER_DIR");
        std::filesystem::remove_all(_dir);
    }

private:
    std::filesystem::path _dir;
};

LoginScreen* OpenLogin(kitgallery::Context& ctx) {
    static Asked asked; // the pages outlive nothing they draw
    OS::SetCmdlineArgsInternal({}, {});
    GD::Seed(7); // the backdrop's first stop
    LoginScreen::ProbeAnswerForTests = [] {
        return Core::Protocol::StatusReply{128, Core::Protocol::Handshake::ProtocolVersion};
    };
    auto* main = new App::Main(std::make_unique<LoginParts>(asked));
    ctx.Root->AddChild(main);
    SceneTree& tree = *ctx.Root->GetTree();
    kitgallery::FramesUntil(tree, [&] { return main->Login() != nullptr; });
    auto* login = dynamic_cast<LoginScreen*>(main->Login());
    if (login)
        if (auto* backdrop = dynamic_cast<LoginBackdrop*>(login->Backdrop())) kitgallery::BackdropStanding(tree, *backdrop, 2);
    LoginScreen::ProbeAnswerForTests = nullptr;
    return login;
}

} // namespace

SCREEN_GALLERY_PAGE(ScreenLogin, "screen-login", 1280, 720) {
    UserDir user("login");
    OpenLogin(ctx);
}

// A mistyped e-mail caught by the form, and the server's refusal of an earlier try in the status line.
SCREEN_GALLERY_PAGE(ScreenLoginErrors, "screen-login-errors", 1280, 720) {
    UserDir user("login-errors");
    if (LoginScreen* login = OpenLogin(ctx)) {
        login->EmailFieldForTests()->SetText("ana@correo");
        login->PasswordFieldForTests()->SetText("clave");
        login->Submit();
        login->SetStatus("La contraseña no es correcta.", true);
    }
}

SCREEN_GALLERY_PAGE(ScreenLoginRemembered, "screen-login-remembered", 1280, 720) {
    UserDir user("login-remembered");
    App::AccountMemory::Save({"ana@correo.com", "tok-123"});
    OpenLogin(ctx);
}
