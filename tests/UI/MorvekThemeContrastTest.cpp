// Every text colour the theme and the kit's widgets draw on a skin box, measured against the generated
// skin's own pixels, so a change of the art cannot make text unreadable again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "UI/ContrastMath.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"

using namespace Morvek;
using namespace Morvek::UI;

namespace {

using P = MorvekTheme::Palette;

// WCAG 2 minimum for body text.
constexpr double MinContrast = 4.5;
// The contrast reached by 90 % of the box's content area. Glyph strokes are a few pixels wide and cross
// many spots of a line, so a stray light fleck (a fibre, a glint) cannot hide one; a band or a blotch
// that takes more than a tenth of the area under the text does count. The median would let half of
// the box be unreadable, the worst pixel would fail on a single highlight of the texture.
constexpr double AreaShare = 0.9;

// The outlines the engine draws around the glyphs of buttons and bars: the glyph's edge meets these.
constexpr Color ButtonOutline = Color(0.02f, 0.03f, 0.05f, 0.85f);
constexpr Color MacroOutline = Color(0, 0, 0, 0.85f);
constexpr Color BarOutline = Color(0, 0, 0, 0.9f);

using kittest::Contrast;
using kittest::Over;

struct Pairing {
    std::string Use;
    Color Text;
    std::string Box;
    std::optional<int> PadH = std::nullopt, PadV = std::nullopt;  // the content margins BoxCopy replaces
    Color Overlay = Color(0, 0, 0, 0);                            // a row highlight drawn over the box
    Color Outline = Color(0, 0, 0, 0);                            // the outline around the glyphs, if any
};

// The texture's content rectangle (left, top, right, bottom edges): where the box lays out its text.
std::array<int, 4> ContentRect(const Image& img, const MorvekTheme::SkinEntry& e, const Pairing& p) {
    std::array<int32_t, 4> c = e.Content ? *e.Content : e.Margin;
    if (p.PadH) c[0] = c[2] = *p.PadH;
    if (p.PadV) c[1] = c[3] = *p.PadV;
    const int w = img.GetSize().X, h = img.GetSize().Y;
    const int x0 = std::clamp(c[0], 0, w - 1), y0 = std::clamp(c[1], 0, h - 1);
    return {x0, y0, std::clamp(w - c[2], x0 + 1, w), std::clamp(h - c[3], y0 + 1, h)};
}

// The contrast that AreaShare of the content area reaches, or nullopt when the box is missing.
std::optional<double> MeasuredContrast(const Pairing& p) {
    const auto& skin = MorvekTheme::Skin();
    auto it = skin.find(p.Box);
    if (it == skin.end()) return std::nullopt;
    Ref<Image> img = Image::LoadFromFile(std::string(MORVEK_PACK_DIR) + "/assets/ui/" + it->second.File);
    if (!img) return std::nullopt;
    auto [x0, y0, x1, y1] = ContentRect(*img, it->second, p);
    std::vector<double> ratios;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // What shows through a see-through pixel is the dark play area.
            Color under = Over(img->GetPixel(x, y), MorvekTheme::BgSolid);
            under = Over(p.Overlay, under);
            under = Over(p.Outline, under);
            ratios.push_back(Contrast(p.Text, under));
        }
    std::sort(ratios.begin(), ratios.end());
    return ratios[size_t(double(ratios.size() - 1) * (1.0 - AreaShare))];
}

std::vector<Pairing> Pairings() {
    std::vector<Pairing> v;
    // Labels of every theme variation, on every panel a screen can put them in.
    const std::pair<const char*, Color> labels[] = {{"Label, CheckBox", P::Ink},
                                                    {"LabelBone, rich text", P::Bone},
                                                    {"LabelMuted, LabelHeading, LabelCaps", P::InkSoft},
                                                    {"section ribbon", P::GoldHi}};
    for (const char* panel : {"window", "panel_wood", "leather", "note", "scroll"})
        for (auto [use, colour] : labels) v.push_back({use, colour, panel});
    const Pairing more[] = {
        {"window title", P::ParchInk, "banner"},
        {"LineEdit", P::Ink, "field", 12, 5},
        {"LineEdit focused", P::Ink, "field_focus", 12, 5},
        {"LineEdit selected text", P::Ink, "field_focus", 12, 5, Color(P::Gold, 0.45f)},
        {"TextEdit", P::Ink, "field", 8, 6},
        {"TextEdit read only", P::InkSoft, "field", 8, 6},
        {"LineEditDark", P::Bone, "leather", 12, 6},
        {"LineEditDark placeholder", P::BoneMuted, "leather", 12, 6},
        {"ItemList row", P::Ink, "field", 6, 6},
        {"ItemList selected row", P::Ink, "field", 6, 6, Color(P::Gold, 0.35f)},
        {"ItemList hovered row", P::Ink, "field", 6, 6, Color(P::Gold, 0.15f)},
        {"tooltip", P::Ink, "note", 12, 8},
        {"item tooltip name", P::GoldHi, "note", 12, 8},
        {"item tooltip amount and note", P::InkSoft, "note", 12, 8},
        {"item tooltip wear, whole", P::Forest, "note", 12, 8},
        {"item tooltip wear, worn", P::Amber, "note", 12, 8},
        {"item tooltip wear, broken", P::Blood, "note", 12, 8},
        {"working banner title", P::GoldHi, "leather"},
        {"working banner count", P::Forest, "leather"},
        {"tab button", P::BoneMuted, "tab"},
        {"tab button hovered", P::Bone, "tab"},
        {"tab button pressed", P::GoldHi, "tab_active"},
        {"slot button", P::BoneMuted, "slot", 8, 8},
        {"slot button hovered", P::GoldHi, "slot_hover", 8, 8},
        {"slot button pressed", P::GoldHi, "slot_selected", 8, 8},
        {"macro button", P::InkSoft, "button_soft", std::nullopt, std::nullopt, {}, MacroOutline},
        {"macro button hovered", P::Ink, "button_soft_hover", std::nullopt, std::nullopt, {}, MacroOutline},
        {"macro button pressed", P::GoldHi, "button", std::nullopt, std::nullopt, {}, MacroOutline},
        {"macro button hovered pressed", P::GoldHi, "button_hover", std::nullopt, std::nullopt, {}, MacroOutline},
    };
    v.insert(v.end(), std::begin(more), std::end(more));
    // Buttons in each state with its font colour.
    for (std::string family : {"button", "button_primary", "button_danger", "button_soft", "button_cast"}) {
        const bool cast = family == "button_cast";
        const std::pair<const char*, Color> states[] = {{"", cast ? P::GoldHi : P::GemText},
                                                        {"_hover", cast ? Rgb(0xfff1da) : P::GoldHi},
                                                        {"_pressed", cast ? Rgb(0xfff1da) : P::GoldHi},
                                                        {"_disabled", P::BoneMuted}};
        for (auto [suffix, colour] : states)
            v.push_back({"button text", colour, family + suffix, std::nullopt, std::nullopt, {}, ButtonOutline});
    }
    for (const char* fill : {"bar_hp", "bar_mana", "bar_stamina", "bar_food", "bar_water", "bar_xp"})
        v.push_back({"bar caption", P::Bone, fill, std::nullopt, std::nullopt, {}, BarOutline});
    return v;
}

} // namespace

TEST(MorvekThemeContrast, EveryTextColourReadsOnTheSkinBoxUnderIt) {
    kittest::UseResources();
    for (const Pairing& p : Pairings()) {
        std::optional<double> measured = MeasuredContrast(p);
        ASSERT_TRUE(measured) << "the pack's skin has no readable \"" << p.Box << "\" box";
        EXPECT_GE(*measured, MinContrast) << p.Use << " (" << p.Text.ToHtml(false) << ") on \"" << p.Box << "\": " << *measured
                                          << " : 1";
    }
}

TEST(MorvekThemeContrast, TheMeasureMatchesKnownRatios) {
    // Black on white is 21 : 1, a colour on itself 1 : 1; 767676 is the darkest grey that passes on white.
    EXPECT_NEAR(Contrast(Color(0, 0, 0), Color(1, 1, 1)), 21.0, 1e-6);
    EXPECT_NEAR(Contrast(P::Ink, P::Ink), 1.0, 1e-9);
    EXPECT_LT(Contrast(Rgb(0x777777), Color(1, 1, 1)), MinContrast);
    EXPECT_GE(Contrast(Rgb(0x767676), Color(1, 1, 1)), MinContrast);
}
