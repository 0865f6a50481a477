// The update window while it downloads and after a failure.
#include <chrono>
#include <thread>

#include "App/Main.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Screens/UpdateWindow.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

// The window with its own check already over (no site is configured here), then put in a phase.
UpdateWindow* Shown(Control* root, UpdateWindow::Phase phase, const Core::Update::UpdateProgress& progress, const std::string& error) {
    auto* main = new App::Main(); // never in the tree: the window only needs it for a restart
    auto* layer = new WindowLayer();
    root->AddChild(layer);
    layer->SetSize(root->Size());
    auto* window = new UpdateWindow(*main);
    window->TreeExiting.Connect([main] { delete main; }, window);
    window->Hide();
    layer->AddChild(window);
    for (int i = 0; i < 2000 && window->Checking(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    window->Report(window->RunForTests(), progress);
    window->Set(window->RunForTests(), phase, error);
    return window;
}

} // namespace

SCREEN_GALLERY_PAGE(UpdateProgress, "dialog-update-progress", 720, 420) {
    Shown(ctx.Root, UpdateWindow::Phase::Working, {"descargando", 5900000, 14200000}, "");
}

SCREEN_GALLERY_PAGE(UpdateFailed, "dialog-update-failed", 720, 420) {
    Shown(ctx.Root, UpdateWindow::Phase::Failed, {}, UpdateWindow::DownloadFailedText);
}
