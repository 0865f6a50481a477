// The dialogs of the login and character screens.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Screens/AccountDialog.h"
#include "UI/Screens/DeleteCharacterDialog.h"
#include "UI/Screens/EnterOverlay.h"
#include "UI/Screens/EntryQueueDialog.h"
#include "engine/scene/Image.h"

using namespace Morvek;
using namespace Morvek::UI;


// Brings login and character views into a chosen state through their own calls, with no server
// behind them. The queue and delete dialogs are hidden before they join a window layer, so they
// depend on Apply and Ask to be seen.
SCREEN_GALLERY_PAGE(EntryQueue, "dialog-queue", 720, 520) {
    auto* dialog = new EntryQueueDialog();
    dialog->Hide();
    kitgallery::AddWindowLayer(ctx)->AddChild(dialog);
    dialog->Apply(Core::Protocol::QueuePosition{1, 240, 1340, 200}, {});
    // A second answer, with 240 down to 96, draws the dialog after an update.
    dialog->Apply(Core::Protocol::QueuePosition{1, 96, 1340, 150}, {});
}

SCREEN_GALLERY_PAGE(DeleteCharacter, "dialog-delete", 720, 520) {
    auto* dialog = new DeleteCharacterDialog();
    dialog->Hide();
    kitgallery::AddWindowLayer(ctx)->AddChild(dialog);
    dialog->Ask("Aldric", {});
    dialog->Refused("La contraseña no es correcta.");
}

SCREEN_GALLERY_PAGE(AccountRecover, "dialog-account", 720, 560) {
    auto* dialog = new AccountDialog();
    kitgallery::AddWindowLayer(ctx)->AddChild(dialog);
    dialog->Present(AccountDialog::Mode::Recover, "ana@correo.com");
    dialog->CodeForTests()->SetText("12345");
    dialog->Submit();
}

// The passage into the world half-way through its flash, over a stand-in frame of stripes.
SCREEN_GALLERY_PAGE(EnterFlash, "enter-overlay", 640, 360) {
    auto* overlay = new EnterOverlay();
    ctx.Root->AddChild(overlay);
    EnterOverlay::CaptureForTests = [] {
        // Has the 16:9 shape of the 640 by 360 page, with two colours alternating in blocks of 8
        // by 6 pixels.
        Ref<Image> frame = Image::CreateEmpty(64, 36, false, Image::Format::Rgba8);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) frame->SetPixel(x, y, ((x / 8 + y / 6) % 2) ? Color(0.2f, 0.3f, 0.25f) : Color(0.35f, 0.3f, 0.2f));
        return frame;
    };
    overlay->Begin({420, 200});
    // The hook is static and so shared by all overlays; left set, it would hand this frame to the
    // next one.
    EnterOverlay::CaptureForTests = nullptr;
}
