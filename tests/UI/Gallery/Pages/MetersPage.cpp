// Bars and meters, the glow and the divider gap.
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/AttrPotion.h"
#include "UI/Kit/CaptionedBar.h"
#include "UI/Kit/CastSweep.h"
#include "UI/Kit/DividerGap.h"
#include "UI/Kit/Glow.h"
#include "UI/Kit/StatBar.h"
#include "UI/Kit/ValueMeter.h"
#include "UI/Kit/VerticalMeter.h"
#include "UI/MorvekTheme.h"
#include "engine/core/Math.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/gui/TextureRect.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

// Builds three columns in one row, each a vertical box, so a sample's place follows from the order
// of the AddChild calls. The bars and meters get fixed numbers while the page is built, but the
// two cast sweeps are given callbacks to ask. At the minimum widths set here the second column
// starts at x 300 and the third at 524.
KIT_GALLERY_PAGE(Meters, "meters", 720, 420) {
    auto* row = new HBoxContainer();
    row->SetPosition({16, 16});
    row->AddThemeConstantOverride("separation", 24);
    ctx.Root->AddChild(row);

    auto* bars = new VBoxContainer();
    bars->SetCustomMinimumSize({260, 0});
    row->AddChild(bars);
    // Both numbers go to Set in this order, so min carries the amount and not a lower bound: 45 of
    // 120, a full 300 of 300, a nearly empty 1 of 1000, an empty 0 of 100.
    struct Bar { const char* kind; const char* caption; int min, max; };
    for (auto b : {Bar{"hp", "Salud", 45, 120}, Bar{"mana", "Maná", 300, 300}, Bar{"stamina", "Energía", 12, 80},
                   Bar{"food", "Hambre", 1, 1000}, Bar{"water", "Sed", 0, 100}, Bar{"xp", "Experiencia", 1234, 5000}}) {
        auto* bar = new StatBar(b.kind, b.caption);
        bar->Set(b.min, b.max);
        bars->AddChild(bar);
    }
    auto* over = new StatBar("mana", "Maná");
    // Zero of zero has no ratio, and the override supplies the words for that case.
    over->Set(0, 0);
    over->SetTextOverride("Sin maná");
    bars->AddChild(over);
    auto* captioned = new CaptionedBar("hp", "Salud");
    captioned->Bar()->Set(80, 100);
    bars->AddChild(captioned);

    auto* meters = new VBoxContainer();
    meters->SetCustomMinimumSize({200, 0});
    row->AddChild(meters);
    struct Meter { int value, pending; };
    // Two of the four have a pending part: 30 with 25 comes to 55, and 90 with 40 to 130, past the
    // 100 the third meter holds alone.
    for (auto m : {Meter{30, 0}, Meter{30, 25}, Meter{100, 0}, Meter{90, 40}}) {
        auto* meter = new ValueMeter();
        meter->SetCustomMinimumSize({0, 4});
        meter->Set(m.value, m.pending);
        meters->AddChild(meter);
    }
    auto* gap = new DividerGap(30);
    meters->AddChild(gap);
    auto* vertical = new HBoxContainer();
    meters->AddChild(vertical);
    for (float r : {0.0f, 0.01f, 0.35f, 0.7f, 1.0f}) {
        auto* v = new VerticalMeter();
        v->SetRatio(r);
        v->SetFill(r > 0.5f ? P::Agility : P::Strength);
        vertical->AddChild(v);
    }
    auto* potions = new HBoxContainer();
    meters->AddChild(potions);
    auto* strength = new AttrPotion("potion_strength", "Fuerza", P::Strength);
    strength->Set(27, 18);
    auto* agility = new AttrPotion("potion_agility", "Agilidad", P::Agility);
    agility->Set(18, 18);
    potions->AddChild(strength);
    potions->AddChild(agility);

    auto* right = new VBoxContainer();
    row->AddChild(right);
    auto* glow = new TextureRect();
    glow->SetTexture(Glow::Texture());
    glow->SetModulate(Color(P::Candle, 0.9f));
    right->AddChild(glow);
    for (float ratio : {0.75f, 0.3f}) {
        auto* slot = new Panel();
        slot->SetCustomMinimumSize({120, 46});
        auto* sweep = new CastSweep();
        // Both callbacks copy ratio, since the loop variable is gone once the page is built. 0.75
        // answers 12 seconds and 0.3 answers 0.
        sweep->Source = [ratio] { return ratio; };
        sweep->Seconds = [ratio] { return ratio > 0.5f ? 12 : 0; };
        slot->AddChild(sweep);
        right->AddChild(slot);
    }
}
