// The roster cards of the selection screen (one per class and per people, hovered, selected, dead and the new
// card) and the choice cards of the creation screen with the class glyphs.
#include "Core/Protocol/Messages.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Kit/CharacterCard.h"
#include "UI/Kit/ChoiceCard.h"
#include "UI/MorvekTheme.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace kitgallery;

namespace {

// Copies the name, the five appearance values and the two state arguments; every other field of
// the entry keeps its default. The look's ClassName is left out, so the page draws it as a
// separate caption under the card.
Core::Protocol::CharacterEntry Entry(const Look& look, uint8_t status, bool dead = false) {
    Core::Protocol::CharacterEntry e;
    e.Name = look.Name;
    e.Body = look.Body;
    e.Head = look.Head;
    e.Helmet = look.Helmet;
    e.Weapon = look.Weapon;
    e.Shield = look.Shield;
    e.Status = status;
    e.Dead = dead;
    return e;
}

// Builds the entry and adds the card straight under the page root, so `at` is in page coordinates.
// The card is returned after it has joined the root, which lets the page emit signals or select it
// afterwards.
CharacterCard* Card(Context& ctx, const Look& look, uint8_t status, Vector2 at, bool dead = false) {
    auto* card = new CharacterCard(ctx.Gfx, PackChars(), Entry(look, status, dead), look.Name);
    card->SetPosition(at);
    card->SetSize(CharacterCard::CardSize);
    ctx.Root->AddChild(card);
    return card;
}

// The painter is taken by value and moved into the card, so a caller can pass a temporary. The
// rectangle sets both position and size, and the returned pointer is for settings that differ
// between groups, such as IconSize or Side.
ChoiceCard* Choice(Context& ctx, const std::string& text, ChoiceCard::IconPainter painter, Rect2 r) {
    auto* card = new ChoiceCard(text, std::move(painter));
    card->SetPosition(r.Position);
    card->SetSize(r.Size);
    ctx.Root->AddChild(card);
    return card;
}

} // namespace

KIT_GALLERY_PAGE(CharsCards, "chars-cards", 860, 330) {
    Caption(ctx.Root, "Una carta por clase: quieta, con el puntero encima (camina) y elegida", {16, 6});
    // Paired by index with ClassLooks, so this array and the loop bound of 8 have to change
    // together.
    const uint8_t statuses[] = {0, 2, 3, 1, 0, 0, 3, 2};
    for (int i = 0; i < 8; ++i) {
        CharacterCard* card = Card(ctx, ClassLooks[i], statuses[i], {16 + i * 104.0f, 30});
        // Emitting the signal by hand gives the hovered look without a real pointer over the card.
        if (i == 2) card->MouseEntered.Emit();
        if (i == 5) card->SetSelected(true);
        Caption(ctx.Root, ClassLooks[i].ClassName, {16 + i * 104.0f, 152});
    }
    Caption(ctx.Root, "Una por pueblo, un personaje muerto y la carta nueva (normal y con el puntero)", {16, 176});
    for (int i = 0; i < 4; ++i) Card(ctx, PeopleLooks[i], 0, {16 + i * 104.0f, 200});
    // Fifth column of the row: the four people end at x = 16 + 3 * 104 = 328, and this card stands
    // at 432.
    Card(ctx, Look{"Osric", "", 8, 20, 0, 2, 0}, 1, {16 + 4 * 104.0f, 200}, true);
    // These cards come from their own factory and do not pass through Card, so they are placed and
    // added to the root here.
    auto* fresh = CharacterCard::NewCard("Crear un personaje");
    fresh->SetPosition({16 + 5 * 104.0f, 200});
    ctx.Root->AddChild(fresh);
    auto* hot = CharacterCard::NewCard("Crear un personaje");
    hot->SetPosition({16 + 6 * 104.0f, 200});
    ctx.Root->AddChild(hot);
    hot->MouseEntered.Emit();
}

KIT_GALLERY_PAGE(CharsChoices, "chars-choices", 860, 420) {
    const auto& chars = PackChars();
    Caption(ctx.Root, "Caras de cada pueblo (dos líneas reservadas)", {16, 6});
    const char* people[] = {"Humano", "Humana", "Elfo", "Elfa", "Enano", "Enana", "Orco", "Orca"};
    for (int i = 0; i < 8; ++i) {
        // Each pair of names shares a block of six heads, and the second of the pair starts three
        // further on: i = 0 gives 1, i = 1 gives 4, i = 2 gives 7 and i = 7 gives 22.
        const int32_t head = (i / 2) * 6 + (i % 2) * 3 + 1;
        // The lambda captures `head` by value because the card outlives this pass of the loop.
        auto* card = Choice(ctx, people[i], ChoiceCard::Head(ctx.Gfx, chars, [head] { return head; }), Rect2(16 + i * 70.0f, 30, 64, 84));
        card->IconSize = 34;
        card->ReservedLines = 2;
        if (i == 3) card->SetSelected(true);
        if (i == 6) card->MouseEntered.Emit();
    }
    Caption(ctx.Root, "Género y estandartes", {600, 6});
    auto* male = Choice(ctx, "Hombre", ChoiceCard::Gender(false), Rect2(600, 30, 120, 38));
    auto* female = Choice(ctx, "Mujer", ChoiceCard::Gender(true), Rect2(600, 74, 120, 38));
    for (ChoiceCard* c : {male, female}) {
        c->Side = true;
        c->IconSize = 24;
        c->FontSize = 14;
    }
    female->SetSelected(true);
    Choice(ctx, "Corvessa", ChoiceCard::Banner(Rgb(0x2f5fa8)), Rect2(730, 30, 56, 84))->SetSelected(true);
    Choice(ctx, "Duskhal", ChoiceCard::Banner(Rgb(0x9a2323)), Rect2(792, 30, 56, 84));

    Caption(ctx.Root, "Los diez glifos de clase y la letra de respaldo", {16, 126});
    // The glyphs' names (without accents, as the class table spells them) and the captions a player reads.
    const char* glyphs[] = {"Mago", "Clerigo", "Guerrero", "Asesino", "Bardo", "Druida", "Bandido", "Paladin", "Cazador", "Pirata", "Nigromante"};
    // Matched by index with the glyph names: the glyph name picks the drawing, the caption is only
    // text. Both lists hold the eleven entries the loop reads, and the last card ends at 16 + 10 *
    // 76 + 70 = 846, inside the 860 page.
    const char* captions[] = {"Mago", "Clérigo", "Guerrero", "Asesino", "Bardo", "Druida", "Bandido", "Paladín", "Cazador", "Pirata", "Nigromante"};
    for (int i = 0; i < 11; ++i) {
        auto* card = Choice(ctx, captions[i], ChoiceCard::Class(glyphs[i]), Rect2(16 + i * 76.0f, 150, 70, 84));
        if (i == 4) card->SetSelected(true);
        if (i == 8) card->MouseEntered.Emit();
    }
    Caption(ctx.Root, "Clases del juego por su objeto (o su glifo cuando no lo tiene)", {16, 246});
    const char* names[] = {"Mago", "Clerigo", "Guerrero", "Asesino", "Druida", "Paladin", "Cazador", "Bardo"};
    for (int i = 0; i < 8; ++i) {
        // Class ids start at 1, so i = 0 asks for class 1. The last pass forces a null icon to
        // show the look of a class without an object.
        const Core::Data::ClassIcon* icon = i == 7 ? nullptr : PackClassIcons().Of(i + 1);
        // A null icon has no caption to read, so the text falls back to a fixed one.
        const std::string caption = icon ? icon->Caption : std::string("Trovador");
        auto* card = Choice(ctx, caption, ChoiceCard::ClassItem(ctx.Gfx, icon, names[i]), Rect2(16 + i * 76.0f, 270, 70, 84));
        if (i == 2) card->SetSelected(true);
    }
    Caption(ctx.Root, "Más grandes", {640, 246});
    auto* big = Choice(ctx, "Paladín", ChoiceCard::Class("Paladin"), Rect2(640, 270, 96, 120));
    big->FontSize = 14;
    Choice(ctx, "Druida", ChoiceCard::Class("Druida"), Rect2(744, 270, 96, 120))->SetSelected(true);
}
