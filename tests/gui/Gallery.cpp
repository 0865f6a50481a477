/*
 * Builds one scene that shows the GUI controls in varied states: a panel holding a margin, a row,
 * and three columns for text, buttons and lists. Controls pass through Add, which parents them and
 * also records them in Gallery::Controls, the list the tests walk. Column parents its box without
 * recording it, so the three columns are absent from that list. The Gallery holds plain pointers
 * into the tree, so it must not be used after the controls are freed. Sizes settle only once the
 * caller has run some frames.
 */
#include "Gallery.h"

#include "engine/core/Ref.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/CenterContainer.h"
#include "engine/scene/gui/CheckBox.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/FlowContainer.h"
#include "engine/scene/gui/GridContainer.h"
#include "engine/scene/gui/HSeparator.h"
#include "engine/scene/gui/HSlider.h"
#include "engine/scene/gui/ItemList.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/LinkButton.h"
#include "engine/scene/gui/MarginContainer.h"
#include "engine/scene/gui/OptionButton.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/gui/RichTextLabel.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/scene/gui/TextEdit.h"
#include "engine/scene/gui/TextureButton.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/servers/text/TextTypes.h"

using namespace engine;

namespace guitest {

namespace {
// Paints 4 px checks: integer division gives the cell, and the parity of x / 4 + y / 4 picks the
// colour. Pixel (0, 0) gives 0 and takes b, (4, 0) gives 1 and takes a, (4, 4) gives 2 and takes b
// again.
Ref<ImageTexture> Swatch(int w, int h, Color a, Color b) {
    auto img = Image::Create(w, h, false, Image::Format::Rgba8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? a : b);
    return ImageTexture::CreateFromImage(img);
}

// Returning T* rather than Control* lets the caller go on with the setters of the concrete type.
template <typename T> T* Add(Gallery& g, Node* parent, T* c) {
    parent->AddChild(c);
    g.Controls.push_back(c);
    return c;
}

VBoxContainer* Column(Node* parent) {
    auto* col = new VBoxContainer();
    col->SetSizeFlagsHorizontal(Control::ExpandFill);
    col->AddThemeConstantOverride("separation", 6);
    parent->AddChild(col);
    return col;
}
} // namespace

Gallery BuildGallery(Node* parent, Vector2 size) {
    Gallery g;
    auto* panel = new PanelContainer();
    parent->AddChild(panel);
    panel->SetSize(size);
    g.Root = panel;
    // The root does not go through Add, so it is recorded by hand; as the first entry it precedes
    // its descendants.
    g.Controls.push_back(panel);
    auto* margin = Add(g, panel, new MarginContainer());
    for (const char* m : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) margin->AddThemeConstantOverride(m, 12);
    auto* row = Add(g, margin, new HBoxContainer());
    row->AddThemeConstantOverride("separation", 16);

    // Text.
    auto* a = Column(row);
    Add(g, a, new Label("Label: Hola, ñandú y acción"));
    auto settings = MakeRef<LabelSettings>();
    settings->SetFontSize(20);
    settings->SetFontColor(Color(1, 0.85f, 0.4f));
    settings->SetOutlineSize(4);
    settings->SetOutlineColor(Color(0.2f, 0.1f, 0, 1));
    settings->SetShadowColor(Color(0, 0, 0, 0.6f));
    settings->SetShadowOffset({2, 2});
    auto* fancy = Add(g, a, new Label("LabelSettings"));
    fancy->SetLabelSettings(settings);
    auto* wrap = Add(g, a, new Label("Un texto largo que se parte en varias líneas por palabras cuando no cabe."));
    wrap->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    // Wrapping needs a width to break against: 220 sets it, and 0 leaves the height to the text.
    wrap->SetCustomMinimumSize({220, 0});
    auto* trim = Add(g, a, new Label("Recortado con puntos suspensivos al final"));
    trim->SetTextOverrunBehavior(TextServer::OverrunBehavior::TrimEllipsis);
    trim->SetCustomMinimumSize({160, 0});
    auto* centred = Add(g, a, new Label("Centrado"));
    centred->SetHorizontalAlignment(HorizontalAlignment::Center);
    auto* rich = Add(g, a, new RichTextLabel());
    rich->SetBbcodeEnabled(true);
    // [lb] yields a literal opening bracket, so the end reads [corchetes] and is not taken for a
    // tag.
    rich->SetText("[color=#e0c060]RichTextLabel[/color] con [b]negrita[/b], [i]cursiva[/i] y [lb]corchetes].");
    rich->SetCustomMinimumSize({220, 60});
    Add(g, a, new HSeparator());
    auto* edit = Add(g, a, new LineEdit());
    edit->SetText("Línea editable");
    auto* placeholder = Add(g, a, new LineEdit());
    placeholder->SetPlaceholderText("Texto de ayuda");
    placeholder->SetClearButtonEnabled(true);
    auto* secret = Add(g, a, new LineEdit());
    secret->SetSecret(true);
    secret->SetText("clave");
    auto* text = Add(g, a, new TextEdit());
    text->SetText("TextEdit\ncon dos líneas");
    text->SetCustomMinimumSize({0, 64});

    // Buttons and ranges.
    auto* b = Column(row);
    Add(g, b, new Button("Button"));
    auto* toggled = Add(g, b, new Button("Toggle (pulsado)"));
    toggled->SetToggleMode(true);
    toggled->SetButtonPressed(true);
    auto* disabled = Add(g, b, new Button("Disabled"));
    disabled->SetDisabled(true);
    auto* focused = Add(g, b, new Button("Focus"));
    auto* on = Add(g, b, new CheckBox("CheckBox marcado"));
    on->SetButtonPressed(true);
    Add(g, b, new CheckBox("CheckBox"));
    Add(g, b, new LinkButton("LinkButton"));
    auto* option = Add(g, b, new OptionButton());
    option->AddItem("OptionButton", 1);
    option->AddItem("Segunda", 2);
    auto* slider = Add(g, b, new HSlider());
    slider->SetValue(40);
    auto* tex = Add(g, b, new TextureRect());
    tex->SetTexture(Swatch(32, 32, Color(0.8f, 0.3f, 0.3f), Color(0.9f, 0.9f, 0.9f)));
    tex->SetStretchMode(TextureRect::StretchModeEnum::KeepAspectCentered);
    // The texture's own 32 px no longer counts toward the minimum size, so the 40 px set below
    // decides the height.
    tex->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    tex->SetCustomMinimumSize({0, 40});
    auto* tbutton = Add(g, b, new TextureButton());
    tbutton->SetTextureNormal(Swatch(24, 24, Color(0.3f, 0.5f, 0.9f), Color(0.2f, 0.2f, 0.4f)));
    // Keeps the button at its 24 px texture width; filling the column would stretch its area.
    tbutton->SetSizeFlagsHorizontal(Control::ShrinkBegin);
    auto* flow = Add(g, b, new HFlowContainer());
    for (const char* t : {"Flow", "con", "varios", "botones"}) Add(g, flow, new Button(t));

    // Containers and lists.
    auto* c = Column(row);
    auto* list = Add(g, c, new ItemList());
    list->SetCustomMinimumSize({0, 90});
    list->AddItem("ItemList");
    list->AddItem("Elemento seleccionado");
    list->AddItem("Color propio");
    list->AddItem("Desactivado");
    // Item positions start at 0, so 1 is "Elemento seleccionado", 2 is "Color propio" and 3 is
    // "Desactivado".
    list->Select(1);
    list->SetItemCustomFgColor(2, Color(0.5f, 0.9f, 0.5f));
    list->SetItemDisabled(3, true);
    auto* scroll = Add(g, c, new ScrollContainer());
    scroll->SetCustomMinimumSize({0, 70});
    auto* inside = Add(g, scroll, new VBoxContainer());
    inside->SetSizeFlagsHorizontal(Control::ExpandFill);
    // Six rows in 70 px would leave under 12 px each, so rows of text any taller than that
    // overflow and give the container something to scroll.
    for (int i = 0; i < 6; ++i) Add(g, inside, new Label("ScrollContainer fila " + std::to_string(i + 1)));
    auto* grid = Add(g, c, new GridContainer());
    // Eight colours in four columns make two rows.
    grid->SetColumns(4);
    const Color palette[] = {{0.9f, 0.4f, 0.4f}, {0.9f, 0.7f, 0.3f}, {0.8f, 0.9f, 0.3f}, {0.4f, 0.9f, 0.4f},
                             {0.3f, 0.8f, 0.8f}, {0.4f, 0.5f, 0.9f}, {0.7f, 0.4f, 0.9f}, {0.9f, 0.4f, 0.8f}};
    for (const Color& col : palette) {
        auto* swatch = Add(g, grid, new ColorRect(col));
        swatch->SetCustomMinimumSize({24, 16});
    }
    auto* bare = Add(g, c, new Panel());
    // An empty Panel has no content to give it a height.
    bare->SetCustomMinimumSize({0, 30});
    auto* centre = Add(g, c, new CenterContainer());
    centre->SetCustomMinimumSize({0, 30});
    Add(g, centre, new Label("CenterContainer"));
    auto* menu = Add(g, c, new PopupMenu());
    menu->AddItem("PopupMenu", 1);
    menu->AddSeparator("Sección");
    menu->AddItem("Elemento", 2);
    // Position 2 and id 2 are the same entry here: the separator takes position 1, which puts
    // "Elemento" at 2.
    menu->SetItemDisabled(2, true);
    menu->AddItem("Otro elemento", 3);
    // Focus is held by the viewport, so parent has to be inside a tree by now. Taking it at the
    // end leaves the finished scene with one button drawn in its focused state.
    focused->GrabFocus();
    return g;
}

} // namespace guitest
