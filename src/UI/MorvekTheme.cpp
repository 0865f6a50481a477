/*
 * Turns the skin's nine-patch images and the font files into the shared boxes, faces and single
 * engine theme that the interface draws with. Nothing has to be initialised first: Get runs Build,
 * Build asks for fonts, boxes and textures, and those read the skin or a font file the first time
 * they are needed. The results sit in one State object reached through S(), so later calls hand
 * back the same objects. No lock guards that state, so calls must stay on one thread. A missing
 * asset degrades to a fallback font, an untextured box or an icon left unset, and the build
 * carries on.
 */
#include "UI/MorvekTheme.h"

#include "Core/Models/NumberFormat.h"
#include "UI/Kit/SectionRibbon.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/StyleBoxEmpty.h"
#include "engine/scene/gui/TextureStretch.h"
#include "engine/scene/resources/FontVariation.h"
#include "engine/scene/resources/ThemeDB.h"

namespace Morvek::UI {

namespace {

// An empty member means "not made yet". The skin is an optional because an empty map is a valid
// outcome of a failed read and must not look like "never read". The transparent comparator
// std::less<> lets boxes be searched with a string_view without building a string for each lookup.
struct State {
    std::optional<MorvekTheme::SkinMap> skin;
    std::map<std::string, Ref<StyleBoxTexture>, std::less<>> boxes;
    Ref<engine::Theme> theme;
    Ref<Font> title, head, button, body, italic, caps, capsBold, display, field;
};

// A function-local static is constructed on the first call, so code running during another file's
// static initialisation can still use it.
State& S() {
    static State state;
    return state;
}

// Returns the slot itself, not a copy, so the reference stays usable for the life of the program
// but shows an empty font after ResetForTests until the face is asked for again. A null result
// from make is not remembered: the next call would run it again.
const Ref<Font>& Lazy(Ref<Font>& slot, const std::function<Ref<Font>()>& make) {
    if (!slot) slot = make();
    return slot;
}

} // namespace

// ---- Fonts ----

Ref<Font> MorvekTheme::Fonts::Load(const std::string& file) {
    std::string path = std::string(FontDir) + file;
    // The existence test comes first so that an absent font goes straight to the fallback without
    // a load being tried.
    if (!ResourceLoader::Exists(path)) return ThemeDB::FallbackFont();
    // A file that exists but does not decode falls back the same way, so no theme item is left without a face.
    Ref<Font> font = ResourceLoader::Load<Font>(path, ResourceLoader::CacheMode::Reuse);
    return font ? font : ThemeDB::FallbackFont();
}

// Wraps the loaded font in a new variation, so roles that share a file can differ without touching
// the base font. Bold with tight set gets spacing -2 and -2, lining figures and the regular cut as
// fallback. If its file is missing, the engine's fallback font gets just the spacing; a role that
// is not tight, such as Caps, then returns that font unwrapped.
Ref<Font> MorvekTheme::Fonts::Styled(const Ref<Font>& font, bool tight, bool smallCaps) {
    // The engine's fallback font stands in for a missing file as it is (tightened where the role is tight).
    bool shipped = font != ThemeDB::FallbackFont();
    if (!shipped && !tight) return font;
    auto v = MakeRef<FontVariation>();
    v->SetBaseFont(font);
    if (tight) {
        v->SetSpacingTop(-2);
        v->SetSpacingBottom(-2);
    }
    if (!shipped) return v;
    // Lining figures whatever the face's default, so "120/120" never reads as letters.
    std::vector<text::FontFeature> features{{text::FontFeature::MakeTag("lnum"), 1}};
    if (smallCaps) features.push_back({text::FontFeature::MakeTag("smcp"), 1});
    v->SetOpenTypeFeatures(std::move(features));
    // The bold and italic cuts lack a few symbols (the heavy check mark) that the regular cut of the
    // same family has; those come from it rather than from the engine's sans fallback.
    Ref<Font> regular = Load(RegularFile);
    // Body is itself the regular cut, so the second test stops it from being its own fallback. The
    // third covers a missing regular file, where Load has already returned the engine's fallback
    // font and listing it would add nothing. Both compare object identity, which relies on Load
    // reusing the cached font for a path.
    if (regular && regular != font && regular != ThemeDB::FallbackFont()) v->SetFallbacks({regular});
    return v;
}

// Title, Heading and Button keep separate slots, and each Styled call makes its own variation, so
// changing one object does not alter the other two.
const Ref<Font>& MorvekTheme::Fonts::Title() { return Lazy(S().title, [] { return Styled(Load("GentiumBookPlus-Bold.ttf"), true, false); }); }
const Ref<Font>& MorvekTheme::Fonts::Heading() { return Lazy(S().head, [] { return Styled(Load("GentiumBookPlus-Bold.ttf"), true, false); }); }
const Ref<Font>& MorvekTheme::Fonts::Button() { return Lazy(S().button, [] { return Styled(Load("GentiumBookPlus-Bold.ttf"), true, false); }); }
const Ref<Font>& MorvekTheme::Fonts::Body() { return Lazy(S().body, [] { return Styled(Load(RegularFile), true, false); }); }
const Ref<Font>& MorvekTheme::Fonts::Italic() { return Lazy(S().italic, [] { return Styled(Load("GentiumBookPlus-Italic.ttf"), true, false); }); }
// Skips Styled, so text typed into LineEdit and TextEdit keeps the face's own line spacing and
// default figures.
const Ref<Font>& MorvekTheme::Fonts::Field() { return Lazy(S().field, [] { return Load(RegularFile); }); }
// The three small-capital faces are not tightened; they ask for the smcp feature in addition to
// lining figures.
const Ref<Font>& MorvekTheme::Fonts::Caps() { return Lazy(S().caps, [] { return Styled(Load("AlegreyaSC-Regular.ttf"), false, true); }); }
const Ref<Font>& MorvekTheme::Fonts::CapsBold() { return Lazy(S().capsBold, [] { return Styled(Load("AlegreyaSC-Bold.ttf"), false, true); }); }
const Ref<Font>& MorvekTheme::Fonts::Display() { return Lazy(S().display, [] { return Styled(Load("CinzelDecorative-Bold.ttf"), false, true); }); }

// ---- Skin ----

const MorvekTheme::SkinMap& MorvekTheme::Skin() {
    State& s = S();
    // Tests whether the map exists, not whether it holds anything. After a missing file the map
    // stays empty, and later calls neither read the disk nor report the error again.
    if (!s.skin) {
        // Published before it is filled: a malformed file keeps what was read before the fault and is
        // never read again.
        s.skin.emplace();
        ReadSkin(*s.skin);
    }
    return *s.skin;
}

// Fills the caller's map in place and reports failure through the error log alone, so callers
// simply find fewer names. An empty file counts as missing, because both give empty text.
void MorvekTheme::ReadSkin(SkinMap& into) {
    std::string text = FileAccess::GetFileAsString(SkinPath);
    if (text.empty()) {
        GD::PushError("UI skin missing: run `morvek-pack ui-skin`");
        return;
    }
    // The namespace is spelled out because inside this class a bare ReadSkin would name this
    // method.
    auto read = Core::Data::ReadSkin(text, into);
    if (!read) GD::PushError("UI skin unreadable, assets after the fault are missing: " + read.ErrorText());
}

// Keeps no cache of its own: repeated calls share a texture through the resource loader's cache.
// Callers must expect null for an unlisted name, as Build does before it sets an icon.
Ref<Texture2D> MorvekTheme::Tex(std::string_view name) {
    const SkinMap& skin = Skin();
    auto it = skin.find(name);
    if (it == skin.end()) return nullptr;
    return ResourceLoader::Load<Texture2D>(std::string(UiDir) + it->second.File, ResourceLoader::CacheMode::Reuse);
}

// Gives a usable box even for an unknown name: it has no texture and default margins, and it is
// cached like the others, so BoxCopy and Build need no null check. The returned reference points
// into a map node, which later insertions do not move; ResetForTests ends its life.
const Ref<StyleBoxTexture>& MorvekTheme::Box(std::string_view name) {
    State& s = S();
    auto found = s.boxes.find(name);
    if (found != s.boxes.end()) return found->second;

    auto box = MakeRef<StyleBoxTexture>();
    box->SetTexture(Tex(name));
    const SkinMap& skin = Skin();
    if (auto it = skin.find(name); it != skin.end()) {
        const SkinEntry& e = it->second;
        // Margins are stored in the order left, top, right, bottom. They mark the borders of the
        // nine-patch, whose corners keep their size while the rest fills the box.
        box->SetTextureMarginLeft(float(e.Margin[0]));
        box->SetTextureMarginTop(float(e.Margin[1]));
        box->SetTextureMarginRight(float(e.Margin[2]));
        box->SetTextureMarginBottom(float(e.Margin[3]));
        // Tiled assets repeat their middle and edges in whole tiles instead of smearing one
        // stretched pattern; other assets keep the default stretch.
        if (e.Tile) {
            box->SetAxisStretchHorizontal(StyleBoxTexture::AxisStretchMode::TileFit);
            box->SetAxisStretchVertical(StyleBoxTexture::AxisStretchMode::TileFit);
        }
        // Content margins set the padding around what is inside the box, and fall back to the
        // nine-patch margins when the skin gives none. With Margin 10, 8, 10, 8 and no Content the
        // padding is also 10, 8, 10, 8; with Content 4, 4, 4, 4 the corners stay as they were and
        // the padding shrinks to 4.
        const std::array<int32_t, 4>& c = e.Content ? *e.Content : e.Margin;
        box->SetContentMarginLeft(float(c[0]));
        box->SetContentMarginTop(float(c[1]));
        box->SetContentMarginRight(float(c[2]));
        box->SetContentMarginBottom(float(c[3]));
    }
    // The key is copied into a string of its own, so the caller's view need not outlive the call.
    return s.boxes.emplace(std::string(name), box).first->second;
}

// Duplicates the shared box on each call and keeps no copy, so callers may change the result
// freely. Only the padding is replaced; the nine-patch borders stay as the skin has them. Zero is
// a real value, unlike nullopt: BoxCopy("scroll_track", 0, 4) removes the side padding and sets 4
// above and below, while BoxCopy(name) keeps the asset's padding on all sides.
Ref<StyleBoxTexture> MorvekTheme::BoxCopy(std::string_view name, std::optional<int32_t> padH, std::optional<int32_t> padV) {
    auto copy = std::static_pointer_cast<StyleBoxTexture>(Box(name)->Duplicate());
    if (padH) {
        copy->SetContentMarginLeft(float(*padH));
        copy->SetContentMarginRight(float(*padH));
    }
    if (padV) {
        copy->SetContentMarginTop(float(*padV));
        copy->SetContentMarginBottom(float(*padV));
    }
    return copy;
}

// ---- Factories ----

Ref<LabelSettings> MorvekTheme::Label(const Ref<Font>& font, int size, Color color, int outline, std::optional<Color> outlineColor,
                                      bool shadow) {
    // A fresh object per call, so one label can be recoloured later without affecting another,
    // which AccountDialog relies on for its status line.
    auto s = MakeRef<LabelSettings>();
    s->SetFont(font);
    s->SetFontSize(size);
    s->SetFontColor(color);
    s->SetOutlineSize(outline);
    s->SetOutlineColor(outlineColor.value_or(Palette::BurnDark));
    s->SetShadowSize(shadow ? 1 : 0);
    s->SetShadowColor(Color(0, 0, 0, 0.55f));
    s->SetShadowOffset({1, 1});
    return s;
}

std::string MorvekTheme::Money(int64_t n) { return Core::NumberFormat::Grouped(n); }

// The new node has no parent yet: the caller must add it to a tree or delete it. The same holds
// for Divider.
SectionRibbon* MorvekTheme::Section(const std::string& text) { return new SectionRibbon(text); }

TextureRect* MorvekTheme::Divider(bool gold) {
    auto* rect = new TextureRect();
    rect->SetTexture(Tex(gold ? "divider_gold" : "divider"));
    rect->SetStretchMode(StretchModeEnum::KeepAspectCentered);
    // Ignoring the texture's size lets the minimum height of 16 below decide the layout; otherwise
    // the image's own width and height would become the minimum.
    rect->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    rect->SetCustomMinimumSize({0, 16});
    // Decoration must not swallow clicks meant for what lies beneath it.
    rect->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    return rect;
}

// ---- The engine theme ----

const Ref<engine::Theme>& MorvekTheme::Get() {
    State& s = S();
    // The slot is still empty while Build runs, so nothing reached from Build may call Get, or it
    // would start building again without end.
    if (!s.theme) s.theme = Build();
    return s.theme;
}

// Registers name as a variation of Label. A control that selects it gets these three items here
// and takes whatever is not set from Label.
void MorvekTheme::LabelVariation(engine::Theme& t, const std::string& name, const Ref<Font>& font, int size, Color color) {
    t.SetTypeVariation(name, "Label");
    t.SetFont("font", name, font);
    t.SetFontSize("font_size", name, size);
    t.SetColor("font_color", name, color);
}

// The four textures are found by suffix: "button_soft" also needs "button_soft_hover",
// "button_soft_pressed" and "button_soft_disabled" in the skin. A name that is not there shows up
// as a button with no background in that state, not as an error.
void MorvekTheme::ButtonStyle(engine::Theme& t, const std::string& type, const std::string& tex, Color font, Color hover, Color disabled,
                              bool compact) {
    // Button is the base of the other variations and must not be registered as a variation of
    // itself.
    if (type != "Button") t.SetTypeVariation(type, "Button");
    auto box = [&](const std::string& asset) -> Ref<StyleBox> {
        // Smaller padding needs a private copy, since writing 7 and 4 into the shared box would
        // shrink the full-size buttons that use the same asset.
        if (compact) return BoxCopy(asset, 7, 4);
        return Box(asset);
    };
    t.SetStylebox("normal", type, box(tex));
    t.SetStylebox("hover", type, box(tex + "_hover"));
    t.SetStylebox("pressed", type, box(tex + "_pressed"));
    // A toggle that is on keeps its pressed look under the pointer; the plain hover box would make
    // it seem released.
    t.SetStylebox("hover_pressed", type, box(tex + "_pressed"));
    t.SetStylebox("disabled", type, box(tex + "_disabled"));

    auto focus = MakeRef<StyleBoxFlat>();
    // With no centre drawn, focus is a one-pixel ring and the button's own art stays visible
    // through it.
    focus->SetDrawCenter(false);
    focus->SetBorderColor(Color(Palette::GoldHi, 0.8f));
    focus->SetBorderWidthAll(1);
    focus->SetCornerRadiusAll(5);
    t.SetStylebox("focus", type, focus);

    t.SetFont("font", type, Fonts::Button());
    t.SetFontSize("font_size", type, compact ? 12 : 15);
    t.SetColor("font_color", type, font);
    // Same colour as the normal text, so focus is shown by the ring and not by a change of
    // lettering.
    t.SetColor("font_focus_color", type, font);
    t.SetColor("font_hover_color", type, hover);
    t.SetColor("font_pressed_color", type, hover);
    t.SetColor("font_hover_pressed_color", type, hover);
    t.SetColor("font_disabled_color", type, disabled);
    t.SetColor("font_outline_color", type, Color(0.02f, 0.03f, 0.05f, 0.85f));
    t.SetConstant("outline_size", type, compact ? 2 : 3);
}

// Makes a new box per call, so each list state can have its own colour.
Ref<StyleBoxFlat> MorvekTheme::Flat(Color c) {
    auto box = MakeRef<StyleBoxFlat>();
    box->SetBgColor(c);
    box->SetCornerRadiusAll(2);
    return box;
}

// Fills a new theme item by item. Item and type names are plain strings that must match what the
// engine's controls look up; a misspelt one is stored without complaint and has no effect. Where
// two calls set the same item of the same type, the later one wins.
Ref<engine::Theme> MorvekTheme::Build() {
    using P = Palette;
    auto theme = MakeRef<engine::Theme>();
    engine::Theme& t = *theme;
    // Creates a separate invisible box each time. Setting it explicitly is what hides a state's
    // background or focus mark, because an item left unset would be inherited instead.
    auto empty = [] { return MakeRef<StyleBoxEmpty>(); };

    // Used by control types that have no font or size of their own in the theme.
    t.SetDefaultFont(Fonts::Body());
    t.SetDefaultFontSize(15);

    t.SetStylebox("panel", "PanelContainer", Box("window"));
    t.SetStylebox("panel", "Panel", Box("window"));
    // Each pair is a variation name and its skin asset, so "PanelWood" draws "panel_wood". The
    // first pair is spelled out to fix the element type for the braces that follow.
    for (auto [variation, asset] : {std::pair{"PanelWood", "panel_wood"}, {"PanelLeather", "leather"}, {"PanelNote", "note"},
                                    {"PanelScroll", "scroll"}}) {
        t.SetTypeVariation(variation, "PanelContainer");
        t.SetStylebox("panel", variation, Box(asset));
    }

    t.SetConstant("separation", "VBoxContainer", 8);
    t.SetConstant("separation", "HBoxContainer", 8);
    t.SetConstant("h_separation", "GridContainer", 8);
    t.SetConstant("v_separation", "GridContainer", 6);

    t.SetColor("font_color", "Label", P::Ink);
    t.SetFont("font", "Label", Fonts::Body());
    LabelVariation(t, "LabelBone", Fonts::Body(), 15, P::Bone);
    LabelVariation(t, "LabelMuted", Fonts::Body(), 13, P::InkSoft);
    LabelVariation(t, "LabelHeading", Fonts::Heading(), 16, P::InkSoft);
    LabelVariation(t, "LabelCaps", Fonts::Caps(), 13, P::InkSoft);

    ButtonStyle(t, "Button", "button", P::GemText, P::GoldHi, P::BoneMuted);
    ButtonStyle(t, "ButtonPrimary", "button_primary", P::GemText, P::GoldHi, P::BoneMuted);
    ButtonStyle(t, "ButtonDanger", "button_danger", P::GemText, P::GoldHi, P::BoneMuted);
    ButtonStyle(t, "ButtonSoft", "button_soft", P::GemText, P::GoldHi, P::BoneMuted);
    // The compact variations reuse the art of their full-size counterparts; just padding, font
    // size and outline differ.
    ButtonStyle(t, "ButtonCompact", "button", P::GemText, P::GoldHi, P::BoneMuted, true);
    ButtonStyle(t, "ButtonPrimaryCompact", "button_primary", P::GemText, P::GoldHi, P::BoneMuted, true);
    ButtonStyle(t, "ButtonCast", "button_cast", P::GoldHi, Rgb(0xfff1da), P::BoneMuted);
    // These two lines must follow ButtonStyle, which has just written the same items: above it,
    // the outline would go back to the common dark colour and a width of 3.
    t.SetColor("font_outline_color", "ButtonCast", Rgb(0x2a0806));
    t.SetConstant("outline_size", "ButtonCast", 4);

    t.SetTypeVariation("ButtonMacro", "Button");
    auto macro = [](const std::string& asset) {
        // Left and right differ here, 44 against 20, which padH cannot express, so a plain copy is
        // taken and edited. Top and bottom keep the asset's padding.
        auto box = BoxCopy(asset);
        box->SetContentMarginLeft(44);
        box->SetContentMarginRight(20);
        return box;
    };
    t.SetStylebox("normal", "ButtonMacro", macro("button_soft"));
    t.SetStylebox("hover", "ButtonMacro", macro("button_soft_hover"));
    t.SetStylebox("disabled", "ButtonMacro", macro("button_soft_disabled"));
    // The pressed states switch to the "button" art instead of a soft variant, so an active entry
    // stands apart from its neighbours, with or without the pointer over it.
    t.SetStylebox("pressed", "ButtonMacro", macro("button"));
    t.SetStylebox("hover_pressed", "ButtonMacro", macro("button_hover"));
    t.SetStylebox("focus", "ButtonMacro", empty());
    t.SetFont("font", "ButtonMacro", Fonts::Button());
    t.SetFontSize("font_size", "ButtonMacro", 14);
    t.SetColor("font_color", "ButtonMacro", P::InkSoft);
    t.SetColor("font_hover_color", "ButtonMacro", P::Ink);
    t.SetColor("font_pressed_color", "ButtonMacro", P::GoldHi);
    t.SetColor("font_hover_pressed_color", "ButtonMacro", P::GoldHi);
    t.SetColor("font_outline_color", "ButtonMacro", Color(0, 0, 0, 0.85f));
    t.SetConstant("outline_size", "ButtonMacro", 2);

    t.SetTypeVariation("ButtonTab", "Button");
    // Tabs need no margin changes, so they can use the shared boxes directly.
    t.SetStylebox("normal", "ButtonTab", Box("tab"));
    t.SetStylebox("hover", "ButtonTab", Box("tab"));
    t.SetStylebox("disabled", "ButtonTab", Box("tab"));
    t.SetStylebox("pressed", "ButtonTab", Box("tab_active"));
    t.SetStylebox("hover_pressed", "ButtonTab", Box("tab_active"));
    t.SetStylebox("focus", "ButtonTab", empty());
    t.SetFont("font", "ButtonTab", Fonts::Button());
    t.SetFontSize("font_size", "ButtonTab", 14);
    t.SetColor("font_color", "ButtonTab", P::BoneMuted);
    t.SetColor("font_hover_color", "ButtonTab", P::Bone);
    t.SetColor("font_pressed_color", "ButtonTab", P::GoldHi);
    t.SetColor("font_hover_pressed_color", "ButtonTab", P::GoldHi);
    // Zero has to be written out: without it the outline of 3 set on Button would be inherited.
    t.SetConstant("outline_size", "ButtonTab", 0);

    t.SetTypeVariation("ButtonSlot", "Button");
    // A single padding of 8 on all four sides in each state keeps the content from shifting when a
    // slot is hovered or selected.
    t.SetStylebox("normal", "ButtonSlot", BoxCopy("slot", 8, 8));
    t.SetStylebox("disabled", "ButtonSlot", BoxCopy("slot", 8, 8));
    t.SetStylebox("hover", "ButtonSlot", BoxCopy("slot_hover", 8, 8));
    t.SetStylebox("pressed", "ButtonSlot", BoxCopy("slot_selected", 8, 8));
    t.SetStylebox("hover_pressed", "ButtonSlot", BoxCopy("slot_selected", 8, 8));
    t.SetStylebox("focus", "ButtonSlot", empty());
    t.SetFont("font", "ButtonSlot", Fonts::Button());
    t.SetFontSize("font_size", "ButtonSlot", 14);
    t.SetColor("font_color", "ButtonSlot", P::BoneMuted);
    t.SetColor("font_disabled_color", "ButtonSlot", P::BoneMuted);
    t.SetColor("font_hover_color", "ButtonSlot", P::GoldHi);
    t.SetColor("font_pressed_color", "ButtonSlot", P::GoldHi);
    t.SetColor("font_hover_pressed_color", "ButtonSlot", P::GoldHi);
    t.SetConstant("outline_size", "ButtonSlot", 0);

    t.SetFont("font", "LineEdit", Fonts::Field());
    t.SetStylebox("normal", "LineEdit", BoxCopy("field", 12, 5));
    t.SetStylebox("focus", "LineEdit", BoxCopy("field_focus", 12, 5));
    t.SetStylebox("read_only", "LineEdit", BoxCopy("field", 12, 5));
    t.SetColor("font_color", "LineEdit", P::Ink);
    t.SetColor("font_placeholder_color", "LineEdit", P::InkFaded);
    t.SetColor("caret_color", "LineEdit", P::GoldHi);
    t.SetColor("selection_color", "LineEdit", Color(P::Gold, 0.45f));
    t.SetColor("font_selected_color", "LineEdit", P::Ink);
    // Declared here and filled in further down. What that block leaves out, such as the font and
    // the selection colour, comes from LineEdit.
    t.SetTypeVariation("LineEditDark", "LineEdit");

    t.SetFont("font", "TextEdit", Fonts::Field());
    t.SetStylebox("normal", "TextEdit", BoxCopy("field", 8, 6));
    t.SetStylebox("focus", "TextEdit", BoxCopy("field_focus", 8, 6));
    t.SetStylebox("read_only", "TextEdit", BoxCopy("field", 8, 6));
    t.SetColor("font_color", "TextEdit", P::Ink);
    t.SetColor("font_readonly_color", "TextEdit", P::InkSoft);
    t.SetColor("font_placeholder_color", "TextEdit", P::InkFaded);
    t.SetColor("caret_color", "TextEdit", P::GoldHi);
    t.SetColor("selection_color", "TextEdit", Color(P::Gold, 0.45f));

    t.SetStylebox("normal", "LineEditDark", BoxCopy("leather", 12, 6));
    // Focus looks the same as normal, so the caret is what shows where typing goes.
    t.SetStylebox("focus", "LineEditDark", BoxCopy("leather", 12, 6));
    t.SetColor("font_color", "LineEditDark", P::Bone);
    t.SetColor("font_placeholder_color", "LineEditDark", P::BoneMuted);
    t.SetColor("caret_color", "LineEditDark", P::GoldHi);
    t.SetColor("font_selected_color", "LineEditDark", P::Bone);

    t.SetStylebox("panel", "ItemList", BoxCopy("field", 6, 6));
    t.SetStylebox("focus", "ItemList", empty());
    // Translucent fills let the list's background show through; selection at 0.35 is stronger than
    // hover at 0.15.
    t.SetStylebox("selected", "ItemList", Flat(Color(P::Gold, 0.35f)));
    t.SetStylebox("selected_focus", "ItemList", Flat(Color(P::Gold, 0.35f)));
    t.SetStylebox("hovered", "ItemList", Flat(Color(P::Gold, 0.15f)));
    // The cursor outline is hidden, leaving the selected fill as the row's mark.
    t.SetStylebox("cursor", "ItemList", empty());
    t.SetStylebox("cursor_unfocused", "ItemList", empty());
    t.SetColor("font_color", "ItemList", P::Ink);
    t.SetColor("font_selected_color", "ItemList", P::Ink);
    t.SetColor("font_hovered_color", "ItemList", P::Ink);
    t.SetColor("guide_color", "ItemList", Color(P::InkFaded, 0.25f));
    t.SetConstant("v_separation", "ItemList", 6);

    t.SetColor("default_color", "RichTextLabel", P::Bone);
    t.SetFont("normal_font", "RichTextLabel", Fonts::Body());
    t.SetFont("italics_font", "RichTextLabel", Fonts::Italic());
    t.SetFontSize("normal_font_size", "RichTextLabel", 15);

    t.SetStylebox("panel", "TooltipPanel", BoxCopy("note", 12, 8));
    t.SetColor("font_color", "TooltipLabel", P::Ink);
    t.SetFont("font", "TooltipLabel", Fonts::Body());
    t.SetFontSize("font_size", "TooltipLabel", 14);

    for (const char* bar : {"VScrollBar", "HScrollBar"}) {
        t.SetStylebox("scroll", bar, Box("scroll_track"));
        t.SetStylebox("scroll_focus", bar, Box("scroll_track"));
        t.SetStylebox("grabber", bar, Box("scroll_grabber"));
        t.SetStylebox("grabber_highlight", bar, Box("scroll_grabber_hover"));
        t.SetStylebox("grabber_pressed", bar, Box("scroll_grabber_hover"));
    }

    // A slider's track takes its thickness from the box's padding: 4 above plus 4 below gives 8
    // pixels, and 0 at the sides adds no width.
    t.SetStylebox("slider", "HSlider", BoxCopy("scroll_track", 0, 4));
    t.SetStylebox("grabber_area", "HSlider", BoxCopy("scroll_grabber", 0, 4));
    t.SetStylebox("grabber_area_highlight", "HSlider", BoxCopy("scroll_grabber_hover", 0, 4));
    // Icons are set only when the skin lists them; otherwise the engine's own icon stays in use.
    // The slider's knob borrows the ticked check box.
    if (auto knob = Tex("check_on")) {
        t.SetIcon("grabber", "HSlider", knob);
        t.SetIcon("grabber_highlight", "HSlider", knob);
    }

    if (auto off = Tex("check_off")) t.SetIcon("unchecked", "CheckBox", off);
    if (auto on = Tex("check_on")) t.SetIcon("checked", "CheckBox", on);
    for (const char* c : {"font_color", "font_pressed_color", "font_hover_color", "font_hover_pressed_color", "font_focus_color"})
        t.SetColor(c, "CheckBox", P::Ink);
    // Empty boxes remove the button background in these states, leaving the icon and the text.
    for (const char* style : {"normal", "hover", "pressed", "focus", "hover_pressed"}) t.SetStylebox(style, "CheckBox", empty());
    t.SetConstant("outline_size", "CheckBox", 0);

    // Built by hand because it needs fixed side margins of 60 whatever the skin says: the ends of
    // the divider keep their shape and only the middle stretches to the width.
    auto separator = MakeRef<StyleBoxTexture>();
    separator->SetTexture(Tex("divider"));
    separator->SetTextureMarginLeft(60);
    separator->SetTextureMarginRight(60);
    t.SetStylebox("separator", "HSeparator", separator);
    t.SetConstant("separation", "HSeparator", 18);
    return theme;
}

// Drops the caches together, because boxes, fonts and theme refer to one another and a partial
// reset would mix two skins. References obtained earlier from Skin or Box dangle afterwards,
// whereas an object held by its own Ref lives on.
void MorvekTheme::ResetForTests() { S() = State(); }

} // namespace Morvek::UI
