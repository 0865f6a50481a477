// The party bar (near, far, dead and disconnected members, the leader's crown, a hovered disc), the small discs
// the maps draw, and the pet bar.
#include "Core/Models/PartyModel.h"
#include "Core/Models/PetsModel.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Kit/PartyBar.h"
#include "UI/Kit/PartyMates.h"
#include "UI/Kit/PetBar.h"
#include "UI/MorvekTheme.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/ColorRect.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace kitgallery;
using Core::Protocol::PartyMember;

namespace {

using kittest::Mate;

// Feeds one fixed list of five members to two views: the full party bar, by way of a party message
// and its model, and a row of small discs drawn straight from the list. The pet bar gets its own
// message and model. Both models are static because the bars are built on them and stay in the
// tree after the page function returns, and each is reset before it takes its message.
const std::vector<PartyMember>& Mates() {
    static const std::vector<PartyMember> mates = {Mate("Bruna", 4, 0, 90, 60), Mate("Ciro", 13, 0, 35, 80),
                                                   Mate("Dorotea Valdés", 10, 1, 70, 40), Mate("Elwen", 7, 2, 0, 0),
                                                   Mate("Grukh", 19, 3, 50, 50)};
    return mates;
}

// Small discs of the size the minimap draws.
class SmallDiscs : public Control {
public:
    explicit SmallDiscs(const Core::Data::GfxTable& gfx) : _gfx(gfx) {}

protected:
    void _Process(double) override {
        // Redraws go on frame after frame while a disc is unfinished: _Draw clears the flag, and a
        // single false from DrawMate sets it again.
        if (_pending) QueueRedraw();
    }
    void _Draw() override {
        _pending = false;
        for (size_t i = 0; i < Mates().size(); ++i)
            if (!PartyBar::DrawMate(this, _gfx, PackChars(), Mates()[i], {14 + 30.0f * float(i), 16}, 10, i == 0, false))
                _pending = true;
    }

private:
    const Core::Data::GfxTable& _gfx;
    bool _pending = true;
};

} // namespace

KIT_GALLERY_PAGE(CharsPartyBars, "chars-party-bars", 620, 300) {
    // Over a patch of grass, as in the game view.
    auto* ground = new ColorRect(Rgb(0x3c5a2e));
    ground->SetPosition({0, 0});
    ground->SetSize({620, 300});
    ctx.Root->AddChild(ground);

    static Core::PartyModel party;
    party = Core::PartyModel();
    Core::Protocol::PartyState state;
    // The member is spelled "Bruna", so her crown needs a name comparison that ignores case.
    state.Leader = "bruna";
    state.Members = Mates();
    // Goes into the message's own copy, so Mates() keeps its five entries for the small discs. The
    // bar's width is for five: these six members less "Yo", the name its callback gives.
    state.Members.insert(state.Members.begin(), Mate("Yo", 1, 0, 100, 100));
    party.Take(state);
    auto* bar = new PartyBar(party, ctx.Gfx, PackChars(), [] { return std::string("Yo"); },
                             [](uint8_t) { return std::string("Mago"); });
    bar->SetPosition({16, 20});
    bar->SetSize({PartyBar::WidthFor(5), 80});
    ctx.Root->AddChild(bar);
    auto hover = MakeRef<InputEventMouseMotion>();
    // The point is used without adding the bar's position, so it is in the bar's own coordinates.
    // The bar is placed and sized before its circle is asked for.
    hover->SetPosition(bar->CircleRect(1).GetCenter());
    bar->CallGuiInputInternal(hover);

    auto* small = new SmallDiscs(ctx.Gfx);
    small->SetPosition({16, 130});
    small->SetSize({160, 34});
    ctx.Root->AddChild(small);

    static Core::PetsModel pets;
    pets = Core::PetsModel();
    Core::Protocol::Pets msg;
    auto pet = [](const char* name, uint16_t body, uint16_t head, int32_t life, uint8_t health, uint8_t mark) {
        Core::Protocol::PetEntry p;
        p.Name = name;
        p.Body = body;
        p.Head = head;
        p.Life = life;
        p.HealthPercent = health;
        p.Mark = mark;
        return p;
    };
    // The cases differ on purpose: a marked pet, one with no life or health, a body number far
    // above the others, and one with a head of its own.
    msg.Entries = {pet("Lobo", 21, 0, 40, 85, 1), pet("Golem", 26, 0, 0, 0, 0), pet("Sombra", 999, 0, 10, 40, 0),
                   pet("Escudero", 3, 2, 30, 55, 0)};
    pets.Take(msg);
    auto* petBar = new PetBar(pets, ctx.Gfx, PackChars());
    petBar->SetPosition({604 - 200, 200});
    petBar->SetSize({200, 60});
    ctx.Root->AddChild(petBar);
}
