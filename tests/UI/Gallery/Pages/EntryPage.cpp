// Entry fields and text tabs.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/AmountField.h"
#include "UI/Kit/ConsoleTabButton.h"
#include "UI/Kit/CycleSelector.h"
#include "UI/Kit/FormField.h"
#include "UI/Kit/Stepper.h"
#include "UI/Kit/TabButtons.h"
#include "UI/Kit/TextTab.h"
#include "UI/Kit/TextTabButton.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/ButtonGroup.h"

using namespace Morvek;
using namespace Morvek::UI;

// Two columns inside one row. The row is the only node given a position; everything below it is
// placed by its box container, so adding a control moves those after it and needs no new
// coordinates.
KIT_GALLERY_PAGE(Entry, "entry", 760, 420) {
    auto* row = new HBoxContainer();
    row->SetPosition({16, 16});
    row->AddThemeConstantOverride("separation", 28);
    ctx.Root->AddChild(row);

    auto* forms = new VBoxContainer();
    // Fixes the least width of the left column at 300; the zero leaves its height to the fields
    // inside.
    forms->SetCustomMinimumSize({300, 0});
    row->AddChild(forms);
    auto* mail = new FormField("Correo", "icon_mail", "tu@correo.com", false);
    mail->SetText("arya@morvek.net");
    forms->AddChild(mail);
    auto* key = new FormField("Contraseña", "icon_key", "Tu contraseña", true);
    key->SetText("secreta");
    key->SetError("La contraseña no coincide");
    forms->AddChild(key);
    auto* amount = new AmountField();
    // The maximum goes in before the value, so 40 is set against a limit of 250 and not against
    // the field's starting one.
    amount->SetMax(250);
    amount->SetValue(40);
    forms->AddChild(amount);

    auto* right = new VBoxContainer();
    right->AddThemeConstantOverride("separation", 14);
    row->AddChild(right);
    auto* stepper = new Stepper(0, 99);
    stepper->SetValue(7);
    right->AddChild(stepper);
    auto* cycle = new CycleSelector("Mapa");
    // Each option pairs a label with a value, and the list has to exist before a value is chosen
    // from it. Value 1 selects the middle entry.
    cycle->SetOptions({{"Todas", 0}, {"Ullathorpe", 1}, {"Nix", 2}});
    cycle->SetValue(1);
    right->AddChild(cycle);

    auto* console = new HBoxContainer();
    console->AddThemeConstantOverride("separation", 10);
    right->AddChild(console);
    // The three console tabs show one state each: active, with a badge, and plain.
    auto* general = new ConsoleTabButton("General", 0);
    general->SetActive(true);
    auto* faction = new ConsoleTabButton("Facción", 1);
    faction->SetBadge(true);
    console->AddChild(general);
    console->AddChild(faction);
    console->AddChild(new ConsoleTabButton("Party", 2));

    // Tabs sharing a group release one another, so only one of these three can be pressed at a
    // time.
    auto group = MakeRef<ButtonGroup>();
    auto* texts = new HBoxContainer();
    right->AddChild(texts);
    auto* first = TabButtons::Text("Taller", group, 13);
    first->SetButtonPressed(true);
    texts->AddChild(first);
    auto* alert = TabButtons::Text("Pedidos", group, 13);
    alert->SetAlert(true);
    texts->AddChild(alert);
    texts->AddChild(TabButtons::Text("Historial", group, 13));

    // A second group keeps this row independent: with the first one reused, pressing the video tab
    // would release the workshop tab above.
    auto small = MakeRef<ButtonGroup>();
    auto* smalls = new HBoxContainer();
    right->AddChild(smalls);
    auto* video = TabButtons::Small("Video", small, 120);
    video->SetButtonPressed(true);
    smalls->AddChild(video);
    smalls->AddChild(TabButtons::Small("Sonido", small, 120));
}
