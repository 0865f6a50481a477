/*
 * Fills a theme with the built-in style boxes, colours and constants, each stored under an item
 * name and a control type name. Small helpers build the boxes, ButtonLike and TextField write the
 * sets that several types share, and FillDefaultTheme calls them and adds what is particular to
 * each type. A type's own values come after the shared set, so that they replace it. No default
 * font or font size is set.
 */
#include "engine/scene/gui/DefaultTheme.h"

#include "engine/scene/gui/StyleBoxEmpty.h"
#include "engine/scene/gui/StyleBoxFlat.h"
#include "engine/scene/gui/StyleBoxLine.h"
#include "engine/scene/gui/Theme.h"

namespace engine {

namespace {
// Makes a new box on each call, so changing one later leaves the others alone. The margins are
// horizontal, then vertical: Flat(Normal, 8, 4) leaves 8 at the left and right, 4 at the top and
// bottom, and the radius at 3.
Ref<StyleBoxFlat> Flat(Color bg, float marginH = 4, float marginV = 4, int radius = 3) {
    auto s = MakeRef<StyleBoxFlat>();
    s->SetBgColor(bg);
    s->SetCornerRadiusAll(radius);
    s->SetContentMarginLeft(marginH);
    s->SetContentMarginRight(marginH);
    s->SetContentMarginTop(marginV);
    s->SetContentMarginBottom(marginV);
    return s;
}

Ref<StyleBoxFlat> FocusBox() {
    auto s = Flat(Color(1, 1, 1, 0.75f), 4, 4, 3);
    // With the centre off, just the border shows; the background colour passed above would
    // otherwise cover the box at 75% white.
    s->SetDrawCenter(false);
    s->SetBorderWidthAll(2);
    s->SetBorderColor(Color(1, 1, 1, 0.75f));
    // Matches the border width of 2, so that the frame sits around the control and not over its
    // content.
    s->SetExpandMarginAll(2);
    return s;
}

// Draws nothing but can still reserve room through its margin.
Ref<StyleBoxEmpty> Empty(float margin = 0) {
    auto s = MakeRef<StyleBoxEmpty>();
    s->SetContentMarginAll(margin);
    return s;
}

const Color FontColor{0.875f, 0.875f, 0.875f, 1};
const Color FontHover{0.95f, 0.95f, 0.95f, 1};
const Color FontPressed{1, 1, 1, 1};
// FontColor at half its opacity, as Disabled below is Normal at half of 0.6.
const Color FontDisabled{0.875f, 0.875f, 0.875f, 0.5f};
const Color Normal{0.1f, 0.1f, 0.1f, 0.6f};
const Color Hover{0.225f, 0.225f, 0.225f, 0.6f};
const Color Pressed{0, 0, 0, 0.6f};
const Color Disabled{0.1f, 0.1f, 0.1f, 0.3f};

void ButtonLike(Theme& t, const char* type) {
    // The five state boxes share margins of 8 and 4, so content keeps its place when the state
    // changes.
    t.SetStylebox("normal", type, Flat(Normal, 8, 4));
    t.SetStylebox("hover", type, Flat(Hover, 8, 4));
    t.SetStylebox("pressed", type, Flat(Pressed, 8, 4));
    t.SetStylebox("hover_pressed", type, Flat(Pressed, 8, 4));
    t.SetStylebox("disabled", type, Flat(Disabled, 8, 4));
    t.SetStylebox("focus", type, FocusBox());
    t.SetColor("font_color", type, FontColor);
    t.SetColor("font_focus_color", type, FontHover);
    t.SetColor("font_hover_color", type, FontHover);
    t.SetColor("font_pressed_color", type, FontPressed);
    t.SetColor("font_hover_pressed_color", type, FontPressed);
    t.SetColor("font_disabled_color", type, FontDisabled);
    t.SetColor("font_outline_color", type, Color(1, 1, 1, 1));
    t.SetColor("icon_normal_color", type, Color(1, 1, 1, 1));
    t.SetColor("icon_hover_color", type, Color(1, 1, 1, 1));
    t.SetColor("icon_pressed_color", type, Color(1, 1, 1, 1));
    t.SetColor("icon_disabled_color", type, Color(1, 1, 1, 0.4f));
    // At size 0 the outline colour set above has nothing to colour until a theme or an override
    // raises it.
    t.SetConstant("outline_size", type, 0);
    t.SetConstant("h_separation", type, 4);
    t.SetConstant("icon_max_width", type, 0);
}

void TextField(Theme& t, const char* type) {
    t.SetStylebox("normal", type, Flat(Normal, 4, 4));
    t.SetStylebox("focus", type, FocusBox());
    // The same values as Disabled, but written out, so a change to that constant does not reach
    // this box.
    t.SetStylebox("read_only", type, Flat(Color(0.1f, 0.1f, 0.1f, 0.3f), 4, 4));
    t.SetColor("font_color", type, FontColor);
    t.SetColor("font_selected_color", type, Color(1, 1, 1, 1));
    t.SetColor("font_uneditable_color", type, FontDisabled);
    t.SetColor("font_readonly_color", type, FontDisabled);
    t.SetColor("font_placeholder_color", type, Color(0.875f, 0.875f, 0.875f, 0.6f));
    t.SetColor("font_outline_color", type, Color(1, 1, 1, 1));
    t.SetColor("caret_color", type, FontHover);
    t.SetColor("selection_color", type, Color(0.5f, 0.5f, 0.5f, 1));
    t.SetColor("clear_button_color", type, FontColor);
    t.SetColor("clear_button_color_pressed", type, Color(1, 1, 1, 1));
    t.SetConstant("caret_width", type, 1);
    t.SetConstant("minimum_character_width", type, 4);
    t.SetConstant("outline_size", type, 0);
    t.SetConstant("line_spacing", type, 4);
}
} // namespace

void FillDefaultTheme(Theme& t) {
    // Containers and plain panels.
    t.SetStylebox("panel", "Panel", Flat(Normal, 0, 0, 0));
    t.SetStylebox("panel", "PanelContainer", Flat(Normal, 0, 0, 0));
    t.SetConstant("separation", "BoxContainer", 4);
    // The H and V types have entries of their own, which stay at 4 if the BoxContainer value alone
    // is changed.
    t.SetConstant("separation", "HBoxContainer", 4);
    t.SetConstant("separation", "VBoxContainer", 4);
    t.SetConstant("h_separation", "GridContainer", 4);
    t.SetConstant("v_separation", "GridContainer", 4);
    t.SetConstant("h_separation", "FlowContainer", 4);
    t.SetConstant("v_separation", "FlowContainer", 4);
    t.SetConstant("h_separation", "HFlowContainer", 4);
    t.SetConstant("v_separation", "HFlowContainer", 4);
    t.SetConstant("h_separation", "VFlowContainer", 4);
    t.SetConstant("v_separation", "VFlowContainer", 4);
    for (const char* m : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) t.SetConstant(m, "MarginContainer", 0);
    // An empty box, unlike a missing entry, gives lookups a real object in place of null.
    t.SetStylebox("panel", "ScrollContainer", Empty());
    t.SetStylebox("focus", "ScrollContainer", Empty());

    // Text.
    t.SetColor("font_color", "Label", Color(1, 1, 1, 1));
    // Alpha 0 leaves the shadow invisible although its offsets are 1.
    t.SetColor("font_shadow_color", "Label", Color(0, 0, 0, 0));
    t.SetColor("font_outline_color", "Label", Color(1, 1, 1, 1));
    t.SetConstant("shadow_offset_x", "Label", 1);
    t.SetConstant("shadow_offset_y", "Label", 1);
    t.SetConstant("outline_size", "Label", 0);
    t.SetConstant("shadow_outline_size", "Label", 1);
    t.SetConstant("line_spacing", "Label", 3);
    t.SetStylebox("normal", "Label", Empty());

    // This type keeps its text colour under default_color and not font_color.
    t.SetColor("default_color", "RichTextLabel", Color(1, 1, 1, 1));
    t.SetColor("font_shadow_color", "RichTextLabel", Color(0, 0, 0, 0));
    t.SetColor("font_outline_color", "RichTextLabel", Color(1, 1, 1, 1));
    t.SetColor("selection_color", "RichTextLabel", Color(0.1f, 0.1f, 1, 0.8f));
    t.SetConstant("shadow_offset_x", "RichTextLabel", 1);
    t.SetConstant("shadow_offset_y", "RichTextLabel", 1);
    t.SetConstant("line_separation", "RichTextLabel", 0);
    t.SetConstant("outline_size", "RichTextLabel", 0);
    t.SetStylebox("normal", "RichTextLabel", Empty());
    t.SetStylebox("focus", "RichTextLabel", Empty());

    // Buttons.
    ButtonLike(t, "Button");
    ButtonLike(t, "OptionButton");
    t.SetConstant("arrow_margin", "OptionButton", 4);
    t.SetConstant("modulate_arrow", "OptionButton", 0);
    ButtonLike(t, "CheckBox");
    // Replaces the filled state boxes from ButtonLike, so it has to follow that call; the focus
    // frame from there stays.
    for (const char* s : {"normal", "hover", "pressed", "hover_pressed", "disabled"}) t.SetStylebox(s, "CheckBox", Empty(4));
    t.SetConstant("check_v_offset", "CheckBox", 0);
    t.SetColor("checkbox_checked_color", "CheckBox", Color(1, 1, 1, 1));
    t.SetColor("checkbox_unchecked_color", "CheckBox", Color(1, 1, 1, 1));
    // Links do not go through ButtonLike and so get no state boxes, just colours and a focus
    // frame.
    t.SetColor("font_color", "LinkButton", FontColor);
    t.SetColor("font_hover_color", "LinkButton", FontHover);
    t.SetColor("font_pressed_color", "LinkButton", FontPressed);
    t.SetColor("font_hover_pressed_color", "LinkButton", FontPressed);
    t.SetColor("font_focus_color", "LinkButton", FontHover);
    t.SetColor("font_disabled_color", "LinkButton", FontDisabled);
    t.SetColor("font_outline_color", "LinkButton", Color(1, 1, 1, 1));
    t.SetConstant("underline_spacing", "LinkButton", 2);
    t.SetConstant("outline_size", "LinkButton", 0);
    t.SetStylebox("focus", "LinkButton", FocusBox());

    // Text entry.
    TextField(t, "LineEdit");
    TextField(t, "TextEdit");

    // Lists and menus.
    t.SetStylebox("panel", "ItemList", Flat(Normal, 2, 2, 3));
    t.SetStylebox("focus", "ItemList", FocusBox());
    // White at low opacity tints what lies beneath: 0.07 for hover, 0.15 for selection, 0.2 for
    // selection with focus.
    t.SetStylebox("selected", "ItemList", Flat(Color(1, 1, 1, 0.15f), 0, 0, 2));
    t.SetStylebox("selected_focus", "ItemList", Flat(Color(1, 1, 1, 0.2f), 0, 0, 2));
    t.SetStylebox("hovered", "ItemList", Flat(Color(1, 1, 1, 0.07f), 0, 0, 2));
    auto cursor = FocusBox();
    // FocusBox returned a new box, so thinning this one leaves the focus frame alone. With no
    // expansion it stays within its row.
    cursor->SetExpandMarginAll(0);
    cursor->SetBorderWidthAll(1);
    t.SetStylebox("cursor", "ItemList", cursor);
    // Both names share one object, so a change to it shows in both.
    t.SetStylebox("cursor_unfocused", "ItemList", cursor);
    t.SetColor("font_color", "ItemList", Color(0.65f, 0.65f, 0.65f, 1));
    t.SetColor("font_hovered_color", "ItemList", FontHover);
    t.SetColor("font_selected_color", "ItemList", Color(1, 1, 1, 1));
    t.SetColor("font_outline_color", "ItemList", Color(1, 1, 1, 1));
    t.SetColor("guide_color", "ItemList", Color(0.7f, 0.7f, 0.7f, 0.25f));
    t.SetConstant("h_separation", "ItemList", 4);
    t.SetConstant("v_separation", "ItemList", 2);
    t.SetConstant("icon_margin", "ItemList", 4);
    t.SetConstant("line_separation", "ItemList", 2);
    t.SetConstant("outline_size", "ItemList", 0);

    // More opaque than Normal, 0.9 against 0.6, since a popup covers other content.
    t.SetStylebox("panel", "PopupMenu", Flat(Color(0.1f, 0.1f, 0.1f, 0.9f), 4, 4, 3));
    t.SetStylebox("hover", "PopupMenu", Flat(Hover, 0, 0, 2));
    auto sep = MakeRef<StyleBoxLine>();
    sep->SetColor(Color(1, 1, 1, 0.25f));
    // Negative growth shortens the line by 4 at each end, so 100 becomes 92.
    sep->SetGrowBegin(-4);
    sep->SetGrowEnd(-4);
    t.SetStylebox("separator", "PopupMenu", sep);
    t.SetStylebox("labeled_separator_left", "PopupMenu", sep);
    t.SetStylebox("labeled_separator_right", "PopupMenu", sep);
    t.SetColor("font_color", "PopupMenu", FontColor);
    t.SetColor("font_hover_color", "PopupMenu", FontHover);
    t.SetColor("font_disabled_color", "PopupMenu", Color(0.4f, 0.4f, 0.4f, 0.8f));
    t.SetColor("font_separator_color", "PopupMenu", FontColor);
    t.SetColor("font_outline_color", "PopupMenu", Color(1, 1, 1, 1));
    t.SetConstant("v_separation", "PopupMenu", 4);
    t.SetConstant("h_separation", "PopupMenu", 4);
    t.SetConstant("item_start_padding", "PopupMenu", 2);
    t.SetConstant("item_end_padding", "PopupMenu", 2);
    t.SetConstant("outline_size", "PopupMenu", 0);

    // The panel and its text are separate types, so the colours below go under TooltipLabel.
    t.SetStylebox("panel", "TooltipPanel", Flat(Color(0, 0, 0, 0.8f), 6, 4, 3));
    t.SetColor("font_color", "TooltipLabel", Color(1, 1, 1, 1));
    t.SetColor("font_shadow_color", "TooltipLabel", Color(0, 0, 0, 0));
    t.SetColor("font_outline_color", "TooltipLabel", Color(0, 0, 0, 0));

    // Ranges.
    for (const char* type : {"HScrollBar", "VScrollBar"}) {
        // Made anew on each pass, so the two bars do not share it, while scroll and scroll_focus
        // of one bar do.
        auto scroll = Flat(Color(0.1f, 0.1f, 0.1f, 0.6f), 6, 6, 6);
        t.SetStylebox("scroll", type, scroll);
        t.SetStylebox("scroll_focus", type, scroll);
        t.SetStylebox("grabber", type, Flat(Color(1, 1, 1, 0.4f), 2, 2, 6));
        t.SetStylebox("grabber_highlight", type, Flat(Color(1, 1, 1, 0.6f), 2, 2, 6));
        t.SetStylebox("grabber_pressed", type, Flat(Color(1, 1, 1, 0.8f), 2, 2, 6));
    }
    {
        // No side margin and 2 above and below, the same as the filled part, so the two line up.
        auto slider = Flat(Color(0.1f, 0.1f, 0.1f, 0.6f), 0, 2, 2);
        t.SetStylebox("slider", "HSlider", slider);
        t.SetStylebox("grabber_area", "HSlider", Flat(Color(1, 1, 1, 0.75f), 0, 2, 2));
        t.SetStylebox("grabber_area_highlight", "HSlider", Flat(Color(1, 1, 1, 0.9f), 0, 2, 2));
        t.SetConstant("grabber_offset", "HSlider", 0);
        t.SetConstant("center_grabber", "HSlider", 0);
    }

    // Separators.
    auto hsep = MakeRef<StyleBoxLine>();
    // A separate object from the menu's line, which is shortened at both ends.
    hsep->SetColor(Color(1, 1, 1, 0.25f));
    t.SetStylebox("separator", "HSeparator", hsep);
    t.SetConstant("separation", "HSeparator", 4);
}

} // namespace engine
