// The window base: a parchment window in a window layer with ribbons and emblem buttons, the seal of
// full screens, and the modal confirmation.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/EmblemButton.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Kit/SealCloseButton.h"
#include "UI/Kit/WindowLayer.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/MarginContainer.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {
// Shows a parchment window with sample content and, on a second page, a confirmation over a label.
// Each page sizes a layer, adds its window or dialog to it and only then opens it or asks. The
// sample window fills its body when it becomes ready, not in its constructor.
class SampleWindow : public ParchmentWindow {
public:
    explicit SampleWindow(const Core::Data::GfxTable& gfx) : ParchmentWindow("Herrería"), _gfx(gfx) {}

protected:
    void _Ready() override {
        // The base goes first so that its own set-up is done before Body() is used below.
        ParchmentWindow::_Ready();
        // Room on the right for the discs that hang beyond their buttons.
        auto* room = new MarginContainer();
        room->AddThemeConstantOverride("margin_right", 22);
        Body()->AddChild(room);
        auto* body = new VBoxContainer();
        room->AddChild(body);
        body->AddChild(MorvekTheme::Section("Armas"));
        body->AddChild(new engine::Label("Elegí qué forjar con el hierro que traés."));
        auto* row = new HBoxContainer();
        // The wide gap keeps the second button clear of the first one's overhanging disc.
        row->AddThemeConstantOverride("separation", 36);
        auto* sword = new EmblemButton(_gfx, 504, "ButtonPrimary");
        sword->SetText("Espada");
        sword->SetCustomMinimumSize({170, 40});
        row->AddChild(sword);
        auto* shield = new EmblemButton(_gfx, 4860, "ButtonDanger");
        shield->SetText("Escudo");
        shield->SetCustomMinimumSize({170, 40});
        row->AddChild(shield);
        body->AddChild(row);
        body->AddChild(MorvekTheme::Section("Herramientas"));
        // Graphic 0 is used for the button without an emblem.
        auto* plain = new EmblemButton(_gfx, 0, "ButtonSoft");
        plain->SetText("Sin emblema");
        plain->SetCustomMinimumSize({170, 40});
        plain->SetDisabled(true);
        body->AddChild(plain);
    }

private:
    // A reference, not a copy: the table must outlive the window, since _Ready reads it after the
    // constructor has returned.
    const Core::Data::GfxTable& _gfx;
};
} // namespace

KIT_GALLERY_PAGE(Window, "window", 760, 520) {
    auto* layer = new WindowLayer();
    layer->SetAnchorsAndOffsetsPreset(Control::LayoutPreset::FullRect);
    ctx.Root->AddChild(layer);
    layer->SetSize(ctx.Root->Size());
    // Starts 60 down and is 460 high, so it ends at the page's bottom edge, 520, and leaves out
    // the top strip.
    layer->SetFocus(Rect2(0, 60, 760, 460));
    auto* window = new SampleWindow(ctx.Gfx);
    layer->AddChild(window);
    window->Open();
    // Added to the root and not to the layer, so it belongs to the page, not to the window.
    ctx.Root->AddChild(new SealCloseButton());
}

KIT_GALLERY_PAGE(Confirm, "confirm", 640, 360) {
    auto* layer = new WindowLayer();
    ctx.Root->AddChild(layer);
    layer->SetSize(ctx.Root->Size());
    // Added before the dialog, so there is something behind it to show the veil's effect.
    auto* behind = new engine::Label("Detrás del velo");
    behind->SetPosition({20, 20});
    layer->AddChild(behind);
    auto* dialog = new ConfirmDialog();
    layer->AddChild(dialog);
    dialog->Ask("Borrar personaje", "¿Seguro que querés borrar a Aldric? No se puede deshacer.", "Borrar", [] {}, true);
}
