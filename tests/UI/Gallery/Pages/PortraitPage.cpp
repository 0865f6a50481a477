// The statistics window's portrait stage, equipment sockets, points seals and groove; the face portrait and the
// level medallion.
#include "Core/Models/GameTexts.h"
#include "Core/Protocol/Messages.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Kit/EquipSocket.h"
#include "UI/Kit/FacePortrait.h"
#include "UI/Kit/LevelMedallion.h"
#include "UI/Kit/PointsSeal.h"
#include "UI/Kit/PortraitStage.h"
#include "UI/Kit/VRule.h"
#include "UI/MorvekTheme.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace kitgallery;

// Lays out each group of samples at fixed coordinates, with a caption above it and a loop that
// steps x by a constant. Most controls are placed, sized and added to the root first and given
// their values afterwards, while the face portraits are filled before they are added. Looks come
// from the shared class table, and the strings and numbers are fixed here.
KIT_GALLERY_PAGE(CharsPortrait, "chars-portrait", 860, 470) {
    const auto& chars = PackChars();
    Caption(ctx.Root, "Escenario del retrato", {16, 6});
    auto* stage = new PortraitStage(ctx.Gfx, chars);
    stage->SetPosition({16, 30});
    stage->SetSize({170, 230});
    ctx.Root->AddChild(stage);
    const Look& look = ClassLooks[2];
    stage->Figure()->Set(look.Body, look.Head, look.Helmet, look.Weapon, look.Shield);

    auto* rule = new VRule();
    rule->SetPosition({200, 30});
    rule->SetSize({4, 230});
    ctx.Root->AddChild(rule);

    Caption(ctx.Root, "Ranuras de equipo: llenas y vacías", {220, 6});
    const auto& captions = Core::GameTexts::EquipmentCaptions();
    // Zero marks an empty socket and becomes an empty optional below, so sockets 1 and 3 are
    // filled and 2 and 4 are not.
    const int32_t items[] = {504, 0, 559, 0};
    for (int k = 0; k < 4; ++k) {
        auto* socket = new EquipSocket(ctx.Gfx, uint8_t(k + 1), 44);
        socket->SetPosition({220 + k * 54.0f, 30});
        socket->SetSize({44, 64});
        ctx.Root->AddChild(socket);
        std::optional<Core::Protocol::EquipmentItem> item;
        if (items[k] != 0) item = Core::Protocol::EquipmentItem{"Objeto", items[k]};
        socket->Set(std::string(captions[size_t(k)]), item);
    }
    for (int k = 0; k < 4; ++k) {
        // A second row with nothing equipped. Slots are numbered from 1 while captions are indexed
        // from 0; the last socket gets slot 0 but keeps the fourth caption.
        auto* socket = new EquipSocket(ctx.Gfx, uint8_t(k == 3 ? 0 : k + 1), 44);
        socket->SetPosition({220 + k * 54.0f, 104});
        socket->SetSize({44, 64});
        ctx.Root->AddChild(socket);
        socket->Set(std::string(captions[size_t(k)]), std::nullopt);
    }

    Caption(ctx.Root, "Sello de puntos: activo, apagado, sin puntos, tres cifras", {220, 180});
    // The flag is independent of the count: 5 appears with it on and off, and 0 appears with it
    // on.
    const std::pair<int32_t, bool> seals[] = {{5, true}, {5, false}, {0, true}, {120, true}};
    for (int k = 0; k < 4; ++k) {
        auto* seal = new PointsSeal();
        seal->SetPosition({224 + k * 54.0f, 206});
        seal->SetSize({36, 36});
        ctx.Root->AddChild(seal);
        seal->Set(seals[k].first, seals[k].second);
    }

    Caption(ctx.Root, "Retrato: simple, enmarcado, con el puntero y con aviso", {480, 6});
    for (int k = 0; k < 4; ++k) {
        // Sizes run 34, 34, 56, 56. The first has no frame, the third gets the pointer's signal by
        // hand because no real mouse enters it, and the fourth carries the badge.
        auto* face = new FacePortrait(ctx.Gfx, chars, k < 2 ? 34 : 56);
        face->SetPosition({480 + k * 72.0f, 30});
        face->SetSize(face->CustomMinimumSize());
        face->SetHead(ClassLooks[k].Head);
        face->SetFramed(k != 0);
        if (k == 2) face->MouseEntered.Emit();
        face->SetBadge(k == 3);
        ctx.Root->AddChild(face);
    }

    Caption(ctx.Root, "Medallón de nivel: anillo de experiencia, máximo, sin anillo, subida y clase larga", {16, 290});
    struct Medal {
        int32_t Level;
        const char* Class;
        float Progress;
        bool Maxed;
        bool Rise;
    };
    const Medal medals[] = {{12, "Guerrero", 0.65f, false, false}, {100, "Paladín", 1, true, false}, {1, "Mago", -1, false, false},
                            {27, "Druida", 0.2f, false, true},      {45, "Caballero de la Orden", 0.4f, false, false}};
    for (int k = 0; k < 5; ++k) {
        auto* medal = new LevelMedallion();
        medal->SetPosition({16 + k * 110.0f, 316});
        medal->SetSize({96, 89});
        ctx.Root->AddChild(medal);
        // A rise needs two calls, so that the medallion holds the old level before the new one
        // arrives: the fourth goes from 26 to 27. The others are set once, straight to their
        // level.
        medal->Set(medals[k].Rise ? medals[k].Level - 1 : medals[k].Level, medals[k].Class);
        if (medals[k].Rise) medal->Set(medals[k].Level, medals[k].Class);
        // Set before the progress, so the maxed state is already in place when SetProgress runs. A
        // progress of -1 is the sample without a ring, unlike 0.
        medal->ProgressMaxed = medals[k].Maxed;
        medal->SetProgress(medals[k].Progress);
    }
}
