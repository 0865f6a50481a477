/*
 * Checks the medallion sign by reading back the draw commands it records, not pixels. The fixture
 * puts a sign under the scene tree, forces a redraw and filters the resulting commands by kind and
 * colour, so the palette colours act as labels for the parts: steel for the face, wax for the
 * band, darkened wax for the tails. Time moves only when a test runs a tree frame, and icons
 * appear only after their page has been loaded, so tests choose when both happen. Expected
 * coordinates are relative to the sign's own centre, with Y growing downward.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Gfx/GfxTestUtil.h"
#include "UI/MorvekTheme.h"
#include "World/EmblemSign.h"
#include "World/WorkbenchSign.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/RenderList.h"

using namespace gfxtest;
using Morvek::Core::Data::GfxTable;
using Morvek::Gfx::TextureStore;
using Morvek::World::EmblemSign;
using Morvek::World::WorkbenchSign;
using Pal = Morvek::UI::MorvekTheme::Palette;

namespace {

class EmblemSignTest : public ::testing::Test {
protected:
    EmblemSignTest() {
        folder.AddPage(1);
        table.Set(WorkbenchSign::AnvilGfx, Still(1, 32, 32));
    }

    // The tree takes the sign over, so tests create signs with new and don't delete them. The
    // pointer is handed back for further checks.
    EmblemSign* Add(EmblemSign* sign) {
        tree.Root()->AddChild(sign);
        return sign;
    }
    // Queues a redraw and runs it at once, without a tree frame, so looking at a sign does not
    // advance its bob. The result is a reference to the sign's commands: take what must be kept
    // before drawing the same sign again.
    static const std::vector<CanvasCommand>& Drawn(EmblemSign* sign) {
        sign->QueueRedraw();
        CanvasItem::RunPendingRedrawsInternal();
        return sign->GetCommandsInternal();
    }
    static std::vector<CanvasCommand> InColor(const std::vector<CanvasCommand>& cmds, CanvasCommandType type, Color color) {
        std::vector<CanvasCommand> out;
        for (const CanvasCommand& c : OfType(cmds, type))
            if (c.GetColor() == color) out.push_back(c);
        return out;
    }
    // The face: the steel disc inside the rim.
    static Vector2 FaceCentre(EmblemSign* sign) {
        // Relies on nothing else in the sign being a steel circle. With none found the count check
        // fails and the zero vector avoids indexing an empty list.
        auto faces = InColor(Drawn(sign), CanvasCommandType::Circle, Pal::Steel);
        EXPECT_EQ(faces.size(), 1u);
        return faces.empty() ? Vector2() : faces[0].Points[0];
    }

    // Members are destroyed in reverse order, so the tree goes before the table its signs were
    // built with.
    PageFolder folder;
    GfxTable table;
    SceneTree tree;
};

// Wax at 55 % brightness with its alpha unchanged. The match in InColor is exact, so this must be
// the same arithmetic the sign uses.
Color TailColor() { return Color(Pal::Wax.R * 0.55f, Pal::Wax.G * 0.55f, Pal::Wax.B * 0.55f, Pal::Wax.A); }

} // namespace

TEST(EmblemStyle, ComparesMembersAndPrintsThem) {
    EXPECT_EQ(EmblemSign::Large.ToString(), "EmblemStyle { Radius = 30, FontSize = 13, RibbonH = 19, Pad = 18, Bob = 4 }");
    EXPECT_EQ(EmblemSign::Small.ToString(), "EmblemStyle { Radius = 21, FontSize = 12, RibbonH = 15, Pad = 10, Bob = 3 }");
    EmblemSign::EmblemStyle copy = EmblemSign::Large;
    EXPECT_EQ(copy, EmblemSign::Large);
    // A single differing member makes styles unequal. The half also shows that fractions are
    // printed, while whole numbers appear without a decimal point.
    copy.Pad = 18.5f;
    EXPECT_NE(copy, EmblemSign::Large);
    EXPECT_EQ(copy.ToString(), "EmblemStyle { Radius = 30, FontSize = 13, RibbonH = 19, Pad = 18.5, Bob = 4 }");
}

TEST_F(EmblemSignTest, ScaleAndDepthBelowTheCentreFollowTheRadius) {
    struct Case {
        EmblemSign::EmblemStyle style;
        float k, below;
    };
    // K is the radius relative to the large sign: 21 / 30 = 0.7. Both depths fit radius + ribbon
    // height - 3k: 30 + 19 - 3 = 46 and 21 + 15 - 2.1 = 33.9.
    for (Case c : {Case{EmblemSign::Large, 1, 46}, Case{EmblemSign::Small, 0.7f, 33.9f}}) {
        EmblemSign sign(table, 0, "x", c.style, 0);
        EXPECT_FLOAT_EQ(sign.K(), c.k) << c.style.ToString();
        EXPECT_FLOAT_EQ(sign.BelowCentre(), c.below) << c.style.ToString();
    }
}

TEST_F(EmblemSignTest, EmptyCaptionStillDrawsTheBandAndBothTails) {
    EmblemSign* sign = Add(new EmblemSign(table, 0, "", EmblemSign::Large, 0));
    const auto& cmds = Drawn(sign);
    auto bands = InColor(cmds, CanvasCommandType::Rect, Pal::Wax);
    ASSERT_EQ(bands.size(), 1u);
    // With no text the width is the padding alone, 18, centred as -9 to 9. The top is 30 - 6 = 24.
    // Phase 0 at time 0 keeps the bob out of these numbers.
    EXPECT_EQ(bands[0].Rect, Rect2(-9, 24, 18, 19)) << "top edge at R - 6k below the centre, Pad wide";
    auto tails = InColor(cmds, CanvasCommandType::Polygon, TailColor());
    ASSERT_EQ(tails.size(), 2u);
    EXPECT_EQ(tails[0].Points, (std::vector<Vector2>{{-5, 28}, {-18, 28}, {-13, 35.5f}, {-18, 46}, {-5, 46}}));
    EXPECT_EQ(tails[1].Points, (std::vector<Vector2>{{5, 28}, {18, 28}, {13, 35.5f}, {18, 46}, {5, 46}}));
    EXPECT_FLOAT_EQ(tails[0].Points[3].Y, sign->BelowCentre()) << "the tails reach BelowCentre";
}

TEST_F(EmblemSignTest, CaptionSitsCentredOnTheBandOutlinedFirst) {
    EmblemSign* sign = Add(new EmblemSign(table, 0, "Herrero", EmblemSign::Small, 0));
    const Ref<Font>& font = Morvek::UI::MorvekTheme::Fonts::Heading();
    const float tw = font->GetStringSize("Herrero", HorizontalAlignment::Left, -1, 12).X;
    ASSERT_GT(tw, 0);
    const auto& cmds = Drawn(sign);

    auto bands = InColor(cmds, CanvasCommandType::Rect, Pal::Wax);
    ASSERT_EQ(bands.size(), 1u);
    // Small sign: k is 0.7, so the band starts at 21 - 4.2 = 16.8 below the centre.
    const float top = 21 - 6 * 0.7f;
    EXPECT_FLOAT_EQ(bands[0].Rect.Size.X, tw + 10);
    EXPECT_FLOAT_EQ(bands[0].Rect.Position.X, -(tw + 10) / 2);
    EXPECT_FLOAT_EQ(bands[0].Rect.Position.Y, top);

    std::vector<const CanvasCommand*> texts;
    for (const CanvasCommand& c : cmds)
        if (c.Type == CanvasCommandType::String || c.Type == CanvasCommandType::StringOutline) texts.push_back(&c);
    // The outline has to be recorded before the fill, since later commands are painted over
    // earlier ones. Both share one baseline.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Type, CanvasCommandType::StringOutline);
    EXPECT_EQ(texts[0]->OutlineSize, 3);
    EXPECT_EQ(texts[0]->GetColor(), Color(0, 0, 0, 0.7f));
    EXPECT_EQ(texts[1]->GetColor(), Pal::GoldHi);
    const Vector2 at(-tw / 2, top + 15 * 0.5f + font->GetAscent(12) * 0.5f - 2);
    for (const CanvasCommand* t : texts) {
        EXPECT_EQ(t->Text, "Herrero");
        EXPECT_EQ(t->FontSize, 12);
        EXPECT_FLOAT_EQ(t->Points[0].X, at.X);
        EXPECT_FLOAT_EQ(t->Points[0].Y, at.Y);
    }
}

TEST_F(EmblemSignTest, BobsWithTimeFromItsPhase) {
    const float phase = Mathf::Pi / 2;
    // At a quarter turn the sine is 1, so the sign starts at its full offset of 4.
    EmblemSign* sign = Add(new EmblemSign(table, 0, "x", EmblemSign::Large, phase));
    EXPECT_FLOAT_EQ(FaceCentre(sign).Y, 4) << "sin(phase) * Bob";
    tree.ProcessFrame(0.25);
    tree.ProcessFrame(0.25);
    // Two frames of 0.25 s add up to 0.5 s: 4 * sin(1.05 + pi / 2) is about 1.99, which puts the
    // band's top near 25.99.
    EXPECT_NEAR(FaceCentre(sign).Y, 4 * std::sin(0.5f * 2.1f + phase), 1e-4);
    auto bands = InColor(Drawn(sign), CanvasCommandType::Rect, Pal::Wax);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_NEAR(bands[0].Rect.Position.Y, 24 + 4 * std::sin(0.5f * 2.1f + phase), 1e-4) << "the ribbon bobs with the medallion";
}

TEST_F(EmblemSignTest, IconShowsOnceItsPageHasLoaded) {
    EmblemSign* sign = Add(new EmblemSign(table, WorkbenchSign::AnvilGfx, "x", EmblemSign::Large, 0));
    EXPECT_TRUE(OfType(Drawn(sign), CanvasCommandType::TextureRectRegion).empty()) << "page still loading";
    EXPECT_GT(TextureStore::PendingCount(), 0) << "the load was started";
    PageFolder::LoadAll();
    // A zero delta runs a frame without moving the bob, so the icon's rectangle can be compared
    // exactly.
    tree.ProcessFrame(0);
    auto icons = OfType(Drawn(sign), CanvasCommandType::TextureRectRegion);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].Rect, Rect2(-16, -16, 32, 32)) << "centred in the inner ring, not enlarged";
}

TEST_F(EmblemSignTest, WorkbenchSignFloatsOverItsTileAboveTheWorld) {
    auto* sign = new WorkbenchSign(table, {128, 64});
    Add(sign);
    // Half a tile to the right of the tile's left edge, 128 + 32 = 160, and 86.4 above its top
    // edge.
    EXPECT_EQ(sign->Position(), Vector2(160, 64 - 86.4f));
    EXPECT_EQ(sign->ZIndex(), 50);
    EXPECT_EQ(sign->Caption(), "Mesa de trabajo");
    EXPECT_EQ(sign->Style(), EmblemSign::Large);
    EXPECT_FLOAT_EQ(sign->PhaseForTests(), WorkbenchSign::PhaseAt({128, 64}));
    EXPECT_EQ(OfType(Drawn(sign), CanvasCommandType::TextureRectRegion).size(), 0u) << "loading the anvil";
    PageFolder::LoadAll();
    EXPECT_EQ(OfType(Drawn(sign), CanvasCommandType::TextureRectRegion).size(), 1u) << "the anvil";
}

TEST(WorkbenchSign, NeighboursBobOutOfStep) {
    struct Case {
        Vector2 tile;
        float phase;
    };
    const float step = 0.013f * 64;
    // A step of 64 pixels shifts the phase by 0.832 across and 0.448 down. A negative result wraps
    // up, -0.832 to about 5.451, and 83.2 loses 13 full turns to leave about 1.52.
    for (Case c : {Case{{0, 0}, 0}, Case{{64, 0}, step}, Case{{0, 64}, 0.007f * 64}, Case{{-64, 0}, Mathf::Tau - step},
                   Case{{6400, 0}, std::fmod(83.2f, Mathf::Tau)}}) {
        const float phase = WorkbenchSign::PhaseAt(c.tile);
        EXPECT_NEAR(phase, c.phase, 1e-4) << c.tile.X << ", " << c.tile.Y;
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, Mathf::Tau);
    }
}
