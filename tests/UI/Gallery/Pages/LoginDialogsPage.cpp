// The dialogs of the login and character screens.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/Screens/AccountDialog.h"
#include "UI/Screens/DeleteCharacterDialog.h"
#include "UI/Screens/EntryQueueDialog.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {
WindowLayer* Layer(Control* root) {
    auto* layer = new WindowLayer();
    root->AddChild(layer);
    layer->SetSize(root->Size());
    return layer;
}
} // namespace

SCREEN_GALLERY_PAGE(EntryQueue, "dialog-queue", 720, 520) {
    auto* dialog = new EntryQueueDialog();
    dialog->Hide();
    Layer(ctx.Root)->AddChild(dialog);
    dialog->Apply(Core::Protocol::QueuePosition{1, 240, 1340, 200}, {});
    dialog->Apply(Core::Protocol::QueuePosition{1, 96, 1340, 150}, {});
}

SCREEN_GALLERY_PAGE(DeleteCharacter, "dialog-delete", 720, 520) {
    auto* dialog = new DeleteCharacterDialog();
    dialog->Hide();
    Layer(ctx.Root)->AddChild(dialog);
    dialog->Ask("Aldric", {});
    dialog->Refused("La contraseña no es correcta.");
}

SCREEN_GALLERY_PAGE(AccountRecover, "dialog-account", 720, 560) {
    auto* dialog = new AccountDialog();
    Layer(ctx.Root)->AddChild(dialog);
    dialog->Present(AccountDialog::Mode::Recover, "ana@correo.com");
    dialog->CodeForTests()->SetText("12345");
    dialog->Submit();
}
