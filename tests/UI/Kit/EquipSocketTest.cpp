/*
 * Puts an equipment socket into a live scene tree, gives it a slot name and an optional item, and
 * reads back the draw commands it recorded. Colours and rectangles in those commands tell the
 * glyph, the dark inset and the item picture apart. The fixture registers graphic 600 on page 3,
 * but the page itself is written only by the test that needs a picture. Frames must be processed
 * between a change and the reading, since drawing happens in the tree's frame.
 */
#include <gtest/gtest.h>

#include "Gfx/GfxTestUtil.h"
#include "UI/Kit/DrawProbe.h"
#include "UI/Kit/EquipSocket.h"
#include "UI/Kit/Triangles.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"

using namespace Morvek;
using namespace Morvek::UI;
using P = MorvekTheme::Palette;

namespace {

class SocketTest : public ::testing::Test {
protected:
    // The gfx table is declared before the tree, so it is destroyed after it and outlasts the
    // socket built on it.
    SocketTest() {
        gfx.Set(600, gfxtest::Still(3, 32, 32, 0, 0));
        socket = new EquipSocket(gfx, EquipSocket::Helmet, 44);
        tree.Root()->AddChild(socket);
        socket->SetSize({44, 64});
    }
    // Colour of the first polygon of the small glyph, drawn first.
    Color GlyphColour() { return kittest::Commands(*socket, CanvasCommandType::Polygon)[0]->GetColor(); }

    gfxtest::PageFolder folder;
    Core::Data::GfxTable gfx;
    SceneTree tree;
    EquipSocket* socket = nullptr;
};

} // namespace

TEST_F(SocketTest, AnEmptySlotShowsTheFaintGlyphOnADarkInset) {
    EXPECT_EQ(socket->CustomMinimumSize(), Vector2(44, 64));
    socket->Set("Casco", std::nullopt);
    kittest::Settle(tree);
    EXPECT_EQ(socket->TooltipText(), "Casco: nada");
    EXPECT_EQ(socket->Icon(), 0);
    EXPECT_TRUE(kittest::Near(GlyphColour(), P::InkFaded));
    auto rects = kittest::Commands(*socket, CanvasCommandType::Rect);
    ASSERT_EQ(rects.size(), 1u);
    // The inset is 34 square in a 44 x 64 socket, leaving 5 pixels at the left, right and bottom.
    // Its centre is therefore (22, 42), the 42 used for the glyph's extent below.
    EXPECT_EQ(rects[0]->Rect, Rect2(5, 25, 34, 34));
    EXPECT_TRUE(kittest::Near(rects[0]->GetColor(), Color(P::BurnDark, 0.45f)));
    // The large glyph, 24 across round the box's centre, in faded ink at 0.45.
    auto polys = kittest::Commands(*socket, CanvasCommandType::Polygon);
    ASSERT_FALSE(polys.empty());
    EXPECT_TRUE(kittest::Near(polys.back()->GetColor(), Color(P::InkFaded, 0.45f)));
    // The sentinels lie far outside the socket, so the first matching point replaces both. Colour
    // is the filter because the small glyph's polygons are in the same list.
    float top = 1e9f, bottom = -1e9f;
    for (const auto* c : polys)
        if (kittest::Near(c->GetColor(), Color(P::InkFaded, 0.45f)))
            for (Vector2 p : c->Points) top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    EXPECT_NEAR(top, 42 + 12 * (-0.95f), 1e-3);  // the dome's top, 0.9 + 0.05 of the half size above the centre
    EXPECT_NEAR(bottom, 42 + 12 * 0.95f, 1e-3);   // the nose guard
}

TEST_F(SocketTest, AnItemIsFittedIntoTheBoxOnceItsPageArrives) {
    folder.AddPage(3, 64, 64);
    Core::Protocol::EquipmentItem item;
    item.Name = "Yelmo de hierro";
    item.Graphic = 600;
    socket->Set("Casco", item);
    EXPECT_EQ(socket->TooltipText(), "Casco: Yelmo de hierro");
    tree.ProcessFrame(0.0);
    // A lambda, because both the command list and the stored texture have to be looked up afresh
    // after each frame.
    auto picture = [&] { return kittest::OnTexture(*socket, Gfx::TextureStore::Get(3)); };
    EXPECT_TRUE(picture().empty()) << "nothing while it loads";
    // Each round finishes the loading and then gives the tree a frame to draw in. The limit of ten
    // makes a picture that never arrives fail the size check below instead of hanging.
    for (int i = 0; i < 10 && picture().empty(); ++i) {
        gfxtest::PageFolder::LoadAll();
        tree.ProcessFrame(0.0);
    }
    auto pic = picture();
    ASSERT_EQ(pic.size(), 1u) << "shown without another call";
    // The 32-pixel graphic keeps its size and is centred in the 34-pixel box: (34 - 32) / 2 = 1,
    // so 5 + 1 = 6 and 25 + 1 = 26.
    EXPECT_EQ(pic[0]->Rect, Rect2(6, 26, 32, 32));
    EXPECT_TRUE(kittest::Near(GlyphColour(), P::Gold));
    EXPECT_TRUE(kittest::Commands(*socket, CanvasCommandType::Rect).empty()) << "no dark inset";
    socket->Set("", std::nullopt);
    EXPECT_EQ(socket->TooltipText(), ": nada");
}

TEST_F(SocketTest, KindsDrawTheirGlyphsAndUnknownKindsATunic) {
    struct Probe : Control {
        uint8_t Kind = 0;
        void _Draw() override { EquipSocket::DrawGlyph(this, Kind, {20, 20}, 20, P::Gold); }
    };
    auto* probe = new Probe();
    tree.Root()->AddChild(probe);
    auto shapes = [&](uint8_t kind) {
        probe->Kind = kind;
        // Kind is a plain field, so changing it does not cause a redraw by itself; without this
        // call the counts would be those of the previous kind.
        probe->QueueRedraw();
        kittest::Settle(tree);
        return std::vector<size_t>{kittest::CountOf(*probe, CanvasCommandType::Polygon), kittest::CountOf(*probe, CanvasCommandType::Line),
                                   kittest::CountOf(*probe, CanvasCommandType::Circle)};
    };
    EXPECT_EQ(shapes(1), (std::vector<size_t>{1, 2, 1}));  // blade, guard and grip, pommel
    EXPECT_EQ(shapes(2), (std::vector<size_t>{1, 2, 0}));  // shield and its cross
    const auto helmet = shapes(3);
    EXPECT_GT(helmet[0], 12u) << "the concave outline is drawn triangle by triangle";
    const auto tunic = shapes(4);
    EXPECT_GT(tunic[0], 6u);
    // Kinds below and above the known range must give the tunic's counts. Counts are compared, not
    // the points themselves.
    EXPECT_EQ(shapes(0), tunic);
    EXPECT_EQ(shapes(9), tunic);
}

TEST(Triangles, ChunkTakesWholeTriplesOnly) {
    // Seven indices make two triples, and the seventh, 4, is dropped.
    EXPECT_EQ(Chunk({0, 1, 2, 2, 3, 0, 4}), (std::vector<std::array<int, 3>>{{0, 1, 2}, {2, 3, 0}}));
    EXPECT_TRUE(Chunk({0, 1}).empty());
}
