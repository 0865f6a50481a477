// Toasts: the four kinds of notice and a question with its time bar.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/Toasts.h"

using namespace Morvek;
using namespace Morvek::UI;

// Puts one toast host in the tree, gives it its place and a minimum width of 380, then feeds it
// five notices in turn. Two have no detail line, and both answers to the question do nothing.
KIT_GALLERY_PAGE(Toasts, "toasts", 420, 470) {
    auto* toasts = new Morvek::UI::Toasts();
    ctx.Root->AddChild(toasts);
    toasts->SetPosition({20, 16});
    toasts->SetCustomMinimumSize({380, 0});
    toasts->Show(ToastKind::Info, "Entraste a Villa Morvek", "Zona segura");
    toasts->Show(ToastKind::Success, "Subiste a nivel 12");
    toasts->Show(ToastKind::Warning, "Tu espada está gastada", "Llevala al herrero antes de que se rompa");
    toasts->Show(ToastKind::Error, "No tenés maná suficiente");
    toasts->ShowAsk("Invitación a grupo", "Aldric te invita a su grupo", "Unirme", [] {}, "Rechazar", [] {}, 60);
}
