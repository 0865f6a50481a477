/*
 * Checks how the UI theme is built from a skin file, fonts and palette, and how controls then look
 * values up in it. The skin tests write a small resource folder, point the toolkit at it and ask
 * MorvekTheme, which reads the skin on first use and keeps the result. The resource root and what
 * was read from it are shared by the whole process, so a folder must be in place before the first
 * query and stay alive until the last one. Tests about the shipped look select the default
 * resources instead and compare with fixed numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "UI/KitTestUtil.h"
#include "UI/LogCapture.h"
#include "UI/Kit/SectionRibbon.h"
#include "UI/MorvekTheme.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/StyleBoxTexture.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/ThemeDB.h"

using namespace Morvek;
using namespace Morvek::UI;
namespace fs = std::filesystem;

namespace {

// A resource folder of its own with the given skin text (and one real image, "tiny.png").
class SkinFolder {
public:
    // With withSkin false the folder still has its image but no skin.json, which is a different
    // case from an empty or broken file.
    explicit SkinFolder(const std::string& skinJson, bool withSkin = true) {
        // The process id keeps test processes running side by side apart, and the serial keeps
        // folders within one process apart: process 4242 gets "4242-1", then "4242-2".
        _dir = fs::path(MORVEK_BINARY_DIR) / "theme-test" / (std::to_string(::getpid()) + "-" + std::to_string(++_serial));
        // Process ids come round again, so a folder left by an earlier run may have the same name;
        // its old skin.json would spoil a test that wants none.
        fs::remove_all(_dir);
        fs::create_directories(_dir / "assets" / "ui");
        auto img = Image::Create(8, 8, false, Image::Format::Rgba8);
        img->Fill(Color(1, 0, 0, 1));
        img->SavePng((_dir / "assets" / "ui" / "tiny.png").string());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next line makes the folder the resource root.
        if (withSkin) std::ofstream(_dir / "assets" / "ui" / "skin.json") << skinJson;
        kittest::UseResources(_dir.string());
    }
    // Runs also when a failed ASSERT leaves the test early, so the following test does not start
    // on this folder.
    ~SkinFolder() { kittest::UseResources(); }

private:
    fs::path _dir;
    // Counts up over all instances and is not reset, so a loop that builds one folder per case
    // gets a new path each time.
    static inline int _serial = 0;
};

} // namespace

// Six assets are written but five are expected, because "twice" is there two times. The entries
// differ in one point each: a short margin list, a content list, and values of the wrong type for
// tile and content.
TEST(MorvekThemeSkin, ReadsMarginsContentAndTilingAsWritten) {
    SkinFolder folder(R"({"assets": {
        "short":    {"file": "tiny.png", "margin": [6, 7], "content": null},
        "content":  {"file": "tiny.png", "margin": [1, 1, 1, 1], "content": [1, 2, 3, 4], "tile": true},
        "tilestr":  {"file": "tiny.png", "margin": [], "content": 5, "tile": "true"},
        "tileone":  {"file": "tiny.png", "margin": [0, 0, 0, 0], "content": null, "tile": 1},
        "twice":    {"file": "first.png", "margin": [1, 1, 1, 1], "content": null},
        "twice":    {"file": "tiny.png", "margin": [2, 2, 2, 2], "content": null}
    }})");
    const auto& skin = MorvekTheme::Skin();
    ASSERT_EQ(skin.size(), 5u);
    // Margins fill from the front in the order left, top, right, bottom, and the rest stay 0, so
    // [6, 7] becomes {6, 7, 0, 0}.
    EXPECT_EQ(skin.at("short"), (MorvekTheme::SkinEntry{"tiny.png", {6, 7, 0, 0}, std::nullopt, false}));
    EXPECT_EQ(skin.at("content"), (MorvekTheme::SkinEntry{"tiny.png", {1, 1, 1, 1}, std::array<int32_t, 4>{1, 2, 3, 4}, true}));
    // Tile needs a real JSON true. The string "true" here and the number 1 below are accepted
    // without stopping the reading, but count as false.
    EXPECT_FALSE(skin.at("tilestr").Tile);
    EXPECT_FALSE(skin.at("tilestr").Content.has_value()) << "a non-array content means no content margins";
    EXPECT_FALSE(skin.at("tileone").Tile);
    EXPECT_EQ(skin.at("twice").Margin[0], 2) << "the later of two equal keys wins";

    auto shortBox = MorvekTheme::Box("short");
    EXPECT_EQ(shortBox->TextureMarginLeft(), 6);
    EXPECT_EQ(shortBox->TextureMarginTop(), 7);
    EXPECT_EQ(shortBox->TextureMarginRight(), 0);
    EXPECT_EQ(shortBox->GetMargin(Side::Left), 6) << "no content: the texture margins serve";
    EXPECT_EQ(shortBox->GetMargin(Side::Top), 7);
    // The four content numbers differ so that a swapped side would show, and they win over the
    // texture margins, which are 1 on each side.
    auto contentBox = MorvekTheme::Box("content");
    EXPECT_EQ(contentBox->GetMargin(Side::Left), 1);
    EXPECT_EQ(contentBox->GetMargin(Side::Top), 2);
    EXPECT_EQ(contentBox->GetMargin(Side::Right), 3);
    EXPECT_EQ(contentBox->GetMargin(Side::Bottom), 4);
    // One tile flag sets both axes. Without it the box stretches, as "tileone" shows below.
    EXPECT_EQ(contentBox->AxisStretchHorizontal(), StyleBoxTexture::AxisStretchMode::TileFit);
    EXPECT_EQ(contentBox->AxisStretchVertical(), StyleBoxTexture::AxisStretchMode::TileFit);
    EXPECT_EQ(MorvekTheme::Box("tileone")->AxisStretchHorizontal(), StyleBoxTexture::AxisStretchMode::Stretch);
}

// Refs compare by object, so these checks are about identity: asking twice must give the same
// texture and the same box, and the box must hold that same texture. Code that wants to change a
// box therefore has to go through BoxCopy.
TEST(MorvekThemeSkin, TexturesAndBoxesAreSharedPerName) {
    SkinFolder folder(R"({"assets": {"a": {"file": "tiny.png", "margin": [2, 2, 2, 2], "content": null}}})");
    Ref<Texture2D> tex = MorvekTheme::Tex("a");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex, MorvekTheme::Tex("a"));
    EXPECT_EQ(MorvekTheme::Box("a"), MorvekTheme::Box("a"));
    EXPECT_EQ(MorvekTheme::Box("a")->Texture(), tex);

    auto copy = MorvekTheme::BoxCopy("a");
    EXPECT_NE(copy, MorvekTheme::Box("a"));
    EXPECT_EQ(copy->GetMargin(Side::Left), 2);
    copy->SetContentMarginLeft(30);
    EXPECT_EQ(MorvekTheme::Box("a")->GetMargin(Side::Left), 2) << "a copy never changes the shared box";

    // The two extra arguments replace the horizontal and the vertical content margins. 9 sets left
    // and right, while nullopt leaves top at the 2 that comes from the skin.
    auto padded = MorvekTheme::BoxCopy("a", 9, std::nullopt);
    EXPECT_EQ(padded->GetMargin(Side::Left), 9);
    EXPECT_EQ(padded->GetMargin(Side::Right), 9);
    EXPECT_EQ(padded->GetMargin(Side::Top), 2);
}

// A wrong name must not give a null box, since callers use the result straight away. The empty box
// is remembered under its name like a real one, and copies of it still take margins.
TEST(MorvekThemeSkin, UnknownNameGivesNoTextureAndAnEmptyCachedBox) {
    SkinFolder folder(R"({"assets": {}})");
    EXPECT_FALSE(MorvekTheme::Tex("nope"));
    auto box = MorvekTheme::Box("nope");
    EXPECT_FALSE(box->Texture());
    EXPECT_EQ(box->GetMinimumSize(), Vector2(0, 0));
    EXPECT_EQ(MorvekTheme::Box("nope"), box);
    auto copy = MorvekTheme::BoxCopy("nope", 5, 5);
    for (Side s : {Side::Left, Side::Top, Side::Right, Side::Bottom}) EXPECT_EQ(copy->GetMargin(s), 5);
}

// Assets are read in the order written, and the first bad one ends the reading. Each case puts its
// bad asset between two good ones, so "before" must be there and "after" must not.
TEST(MorvekThemeSkin, MalformedAssetStopsReadingButKeepsTheAssetsBeforeIt) {
    struct Case {
        const char* name;
        const char* bad;
    };
    // Each row breaks one rule. Content may be null but its key may not be left out, and
    // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits instead of refused.
    const Case cases[] = {
        {"no content", R"({"file": "x.png", "margin": [1]})"},
        {"no file", R"({"margin": [1], "content": null})"},
        {"no margin", R"({"file": "x.png", "content": null})"},
        {"file not a string", R"({"file": 3, "margin": [1], "content": null})"},
        {"entry not an integer", R"({"file": "x.png", "margin": [1.5], "content": null})"},
        {"entry beyond 32 bits", R"({"file": "x.png", "margin": [4294967296], "content": null})"},
        {"five entries", R"({"file": "x.png", "margin": [1, 2, 3, 4, 5], "content": null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of 1 below belongs to this skin alone.
        kittest::LogCapture log;
        SkinFolder folder(std::string(R"({"assets": {"before": {"file": "tiny.png", "margin": [1], "content": null}, "bad": )") + c.bad +
                          R"(, "after": {"file": "tiny.png", "margin": [1], "content": null}}})");
        const auto& skin = MorvekTheme::Skin();
        EXPECT_EQ(skin.count("before"), 1u);
        EXPECT_EQ(skin.count("bad"), 0u);
        EXPECT_EQ(skin.count("after"), 0u);
        EXPECT_EQ(log.Count(LogLevel::Error, "skin"), 1);
        // The second call must serve the stored result. Reading the broken file again would log a
        // second error.
        MorvekTheme::Skin();
        EXPECT_EQ(log.Count(LogLevel::Error, "skin"), 1) << "the file is read once";
    }
    // Here the file fails as a whole: text that is not JSON, an object without "assets", and
    // "assets" as a list instead of an object. Each gives an empty skin and one error.
    for (const char* text : {"not json", R"({"other": {}})", R"({"assets": [1]})"}) {
        SCOPED_TRACE(text);
        kittest::LogCapture log;
        SkinFolder folder(text);
        EXPECT_TRUE(MorvekTheme::Skin().empty());
        EXPECT_EQ(log.Count(LogLevel::Error, "skin"), 1);
    }
}

// Without a skin file the lookups still answer: textures are null, boxes are empty and the theme
// object exists and is shared.
TEST(MorvekThemeSkin, MissingSkinIsReportedOnceAndTheThemeStillBuilds) {
    kittest::LogCapture log;
    SkinFolder folder("", false);
    EXPECT_TRUE(MorvekTheme::Skin().empty());
    EXPECT_FALSE(MorvekTheme::Tex("window"));
    EXPECT_FALSE(MorvekTheme::Box("window")->Texture());
    auto theme = MorvekTheme::Get();
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme, MorvekTheme::Get());
    // An icon whose texture is missing is left out of the theme rather than stored as null, so
    // HasIcon tells the truth.
    EXPECT_FALSE(theme->HasIcon("checked", "CheckBox"));
    EXPECT_FALSE(theme->HasIcon("grabber", "HSlider"));
    MorvekTheme::Tex("divider");
    // Counted last, after the skin, texture, box and theme lookups above, so it shows that they
    // report the missing file once between them.
    EXPECT_EQ(log.Count(LogLevel::Error, "UI skin missing: run `morvek-pack ui-skin`"), 1);
}

// The folder holds no fonts, so the faces have to come from the engine's fallback font.
TEST(MorvekThemeFonts, MissingFilesFallBackAndTightFacesStayTight) {
    SkinFolder folder("", false);
    const Ref<Font>& title = MorvekTheme::Fonts::Title();
    // The cast gives null when the font is not a variation; the ASSERT below keeps the later lines
    // from using a null pointer.
    auto tight = std::dynamic_pointer_cast<FontVariation>(title);
    ASSERT_TRUE(tight) << "a tight face wraps even the fallback font";
    EXPECT_EQ(tight->BaseFont(), ThemeDB::FallbackFont());
    EXPECT_EQ(tight->SpacingTop(), -2);
    EXPECT_EQ(tight->SpacingBottom(), -2);
    // Field and Caps return the fallback object itself, with no variation around it.
    EXPECT_EQ(MorvekTheme::Fonts::Field(), ThemeDB::FallbackFont()) << "the field face is not tightened";
    EXPECT_EQ(MorvekTheme::Fonts::Caps(), ThemeDB::FallbackFont());
}

// The faces share one base font, but each has its own variation, so changing the settings of one
// leaves the other two as they are. Asking for the same face again returns the same object.
TEST(MorvekThemeFonts, TheThreeBoldFacesAreSeparateObjectsOverOneFile) {
    kittest::UseResources();
    auto title = std::dynamic_pointer_cast<FontVariation>(MorvekTheme::Fonts::Title());
    auto heading = std::dynamic_pointer_cast<FontVariation>(MorvekTheme::Fonts::Heading());
    auto button = std::dynamic_pointer_cast<FontVariation>(MorvekTheme::Fonts::Button());
    ASSERT_TRUE(title && heading && button);
    EXPECT_NE(title, heading);
    EXPECT_NE(heading, button);
    EXPECT_EQ(title->BaseFont(), heading->BaseFont());
    EXPECT_NE(title->BaseFont(), ThemeDB::FallbackFont()) << "the pack ships the face";
    EXPECT_EQ(MorvekTheme::Fonts::Title(), MorvekTheme::Fonts::Title());
}

// Palette::Gold and MorvekTheme::Gold are two different colours, a8865a and ffe2b4, and must not
// be merged. The Iron names, on the other hand, equal the Steel ones, and changing one side alone
// breaks this test.
TEST(MorvekTheme, AliasesAndSharedValues) {
    using P = MorvekTheme::Palette;
    EXPECT_EQ(MorvekTheme::Gold.ToHtml(false), "ffe2b4");
    EXPECT_EQ(P::Gold.ToHtml(false), "a8865a");
    EXPECT_EQ(P::IronDark, P::SteelDark);
    EXPECT_EQ(P::Iron, P::Steel);
    EXPECT_EQ(P::IronHi, P::SteelHi);
    EXPECT_EQ(MorvekTheme::Text, P::Bone);
    EXPECT_EQ(MorvekTheme::Muted, P::BoneMuted);
    EXPECT_EQ(MorvekTheme::Danger, P::WaxHi);
    EXPECT_EQ(MorvekTheme::Info, P::AzureLight);
    EXPECT_EQ(P::Veil, Color(0.02f, 0.015f, 0.01f, 0.65f));
    EXPECT_EQ(MorvekTheme::BgSolid.ToHtml(false), "100f10");
    EXPECT_EQ(P::Candle, Color::FromHtml("ffb877"));
}

// Leaving out the optional arguments gives outline size 0 with a BurnDark outline colour and no
// shadow. The last argument turns on a one pixel shadow, offset by (1, 1), in black at 0.55 alpha.
TEST(MorvekTheme, LabelSettingsDefaultsAndShadow) {
    auto plain = MorvekTheme::Label(nullptr, 15, MorvekTheme::Palette::Ink);
    EXPECT_EQ(plain->FontSize(), 15);
    EXPECT_EQ(plain->OutlineSize(), 0);
    EXPECT_EQ(plain->OutlineColor(), MorvekTheme::Palette::BurnDark);
    EXPECT_EQ(plain->ShadowSize(), 0);
    auto shaded = MorvekTheme::Label(nullptr, 15, MorvekTheme::Palette::Ink, 2, Color(1, 0, 0), true);
    EXPECT_EQ(shaded->ShadowSize(), 1);
    EXPECT_EQ(shaded->ShadowColor(), Color(0, 0, 0, 0.55f));
    EXPECT_EQ(shaded->ShadowOffset(), Vector2(1, 1));
    EXPECT_EQ(shaded->OutlineColor(), Color(1, 0, 0));
}

// Groups of three are counted from the right and split by dots: 1234567 gives 567, 234 and 1. The
// minus sign is not counted as a digit, so -10000 becomes "-10.000".
TEST(MorvekTheme, MoneyGroupsThousands) {
    EXPECT_EQ(MorvekTheme::Money(0), "0");
    EXPECT_EQ(MorvekTheme::Money(1234567), "1.234.567");
    EXPECT_EQ(MorvekTheme::Money(-10000), "-10.000");
}

TEST(MorvekThemeEngineTheme, CompactButtonsAreSmallerWithTheirOwnPadding) {
    kittest::UseResources();
    auto theme = MorvekTheme::Get();
    EXPECT_EQ(theme->GetFontSize("font_size", "ButtonCompact"), 12);
    EXPECT_EQ(theme->GetConstant("outline_size", "ButtonCompact"), 2);
    auto compact = theme->GetStylebox("normal", "ButtonCompact");
    EXPECT_EQ(compact->GetMargin(Side::Left), 7);
    EXPECT_EQ(compact->GetMargin(Side::Right), 7);
    EXPECT_EQ(compact->GetMargin(Side::Top), 4);
    EXPECT_EQ(compact->GetMargin(Side::Bottom), 4);
    // The 7 and 4 pixel padding is set on a copy. Setting it on the shared box would shrink
    // ordinary buttons too, as they use that very object.
    EXPECT_NE(compact, MorvekTheme::Box("button")) << "compact boxes are copies";

    EXPECT_EQ(theme->GetFontSize("font_size", "Button"), 15);
    EXPECT_EQ(theme->GetConstant("outline_size", "Button"), 3);
    EXPECT_EQ(theme->GetStylebox("normal", "Button"), MorvekTheme::Box("button"));
    // A primary button that is hovered while pressed uses the pressed box, so the pointer does not
    // make it look released.
    EXPECT_EQ(theme->GetStylebox("hover_pressed", "ButtonPrimary"), MorvekTheme::Box("button_primary_pressed"));
    // The first name is the variation and the second its base. A type does not count as a
    // variation of itself.
    EXPECT_TRUE(theme->IsTypeVariation("ButtonCompact", "Button"));
    EXPECT_FALSE(theme->IsTypeVariation("Button", "Button"));

    EXPECT_EQ(theme->GetConstant("outline_size", "ButtonCast"), 4);
    EXPECT_EQ(theme->GetColor("font_outline_color", "ButtonCast").ToHtml(false), "2a0806");
    EXPECT_EQ(theme->GetColor("font_hover_color", "ButtonCast").ToHtml(false), "fff1da");
}

// The theme is set on the root control alone. The children have none of their own and find it
// through their parent, each under its variation name.
TEST(MorvekThemeEngineTheme, ControlsFindTheirVariations) {
    kittest::UseResources();
    SceneTree tree;
    auto* root = new Control();
    root->SetTheme(MorvekTheme::Get());
    tree.Root()->AddChild(root);
    auto* muted = new engine::Label("x");
    muted->SetThemeTypeVariation("LabelMuted");
    root->AddChild(muted);
    auto* macro = new engine::Button();
    macro->SetThemeTypeVariation("ButtonMacro");
    root->AddChild(macro);
    auto* dark = new LineEdit();
    dark->SetThemeTypeVariation("LineEditDark");
    root->AddChild(dark);

    EXPECT_EQ(muted->GetThemeFontSize("font_size"), 13);
    EXPECT_EQ(muted->GetThemeColor("font_color"), MorvekTheme::Palette::InkSoft);
    auto macroBox = macro->GetThemeStylebox("normal");
    // The left side is wider, 44 against 20, while the top margin still equals that of
    // "button_soft": just the horizontal sides differ from that box.
    EXPECT_EQ(macroBox->GetMargin(Side::Left), 44);
    EXPECT_EQ(macroBox->GetMargin(Side::Right), 20);
    EXPECT_EQ(macroBox->GetMargin(Side::Top), MorvekTheme::Box("button_soft")->GetMargin(Side::Top));
    EXPECT_EQ(dark->GetThemeColor("font_color"), MorvekTheme::Palette::Bone);
    // LineEditDark has its own font colour but no selection colour, so the lookup goes on to its
    // base type. The colour is Gold with its alpha set to 0.45.
    EXPECT_EQ(dark->GetThemeColor("selection_color"), Color(MorvekTheme::Palette::Gold, 0.45f)) << "inherited from LineEdit";
    EXPECT_EQ(dark->GetThemeStylebox("normal")->GetMargin(Side::Left), 12);
    EXPECT_EQ(dark->GetThemeStylebox("normal")->GetMargin(Side::Top), 6);
    EXPECT_TRUE(MorvekTheme::Get()->HasIcon("checked", "CheckBox"));
}

// These factories return plain pointers to nodes that are in no tree, so the test deletes them
// itself.
TEST(MorvekThemeFactories, DividerAndSectionRibbon) {
    kittest::UseResources();
    TextureRect* plain = MorvekTheme::Divider();
    EXPECT_EQ(plain->Texture(), MorvekTheme::Tex("divider"));
    EXPECT_EQ(plain->CustomMinimumSize(), Vector2(0, 16));
    EXPECT_EQ(plain->MouseFilter(), Control::MouseFilterEnum::Ignore);
    delete plain;
    TextureRect* gold = MorvekTheme::Divider(true);
    EXPECT_EQ(gold->Texture(), MorvekTheme::Tex("divider_gold"));
    delete gold;

    SectionRibbon* ribbon = MorvekTheme::Section("Próximo paso");
    // The ribbon turns its text into capitals, accented letters included: "ó" becomes "Ó", which a
    // byte by byte conversion of UTF-8 would not do. SetText goes the same way.
    EXPECT_EQ(ribbon->Text(), "PRÓXIMO PASO");
    ribbon->SetText("Atributos");
    EXPECT_EQ(ribbon->Text(), "ATRIBUTOS");
    // The lines below rely on the child order, label first and divider second.
    ASSERT_EQ(ribbon->GetChildren().size(), 2u);
    auto* label = dynamic_cast<engine::Label*>(ribbon->GetChildren()[0]);
    auto* divider = dynamic_cast<TextureRect*>(ribbon->GetChildren()[1]);
    ASSERT_TRUE(label && divider);
    EXPECT_EQ(label->LabelSettings()->FontSize(), 16);
    EXPECT_EQ(label->LabelSettings()->FontColor(), MorvekTheme::Palette::GoldHi);
    EXPECT_EQ(label->LabelSettings()->OutlineSize(), 3);
    EXPECT_EQ(divider->Texture(), MorvekTheme::Tex("divider")) << "a plain divider, not the gold one";
    // The ribbon gives its divider its own size, 180 by 14, instead of the 0 by 16 a divider has
    // when made on its own.
    EXPECT_EQ(divider->CustomMinimumSize(), Vector2(180, 14));
    EXPECT_EQ(ribbon->MouseFilter(), Control::MouseFilterEnum::Ignore);
    delete ribbon;
}
