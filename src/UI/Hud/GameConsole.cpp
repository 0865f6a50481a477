/*
 * Shows the selected tab's log as BBCode. The constructor creates the child controls, _Ready
 * styles and assembles them, and _Process compares the model's version with _shown to decide on a
 * rebuild. A tab click goes through Select, which changes the model and raises the event but
 * leaves the label alone; the text follows once _Process sees a new version.
 */
#include "UI/Hud/GameConsole.h"

#include <cstdio>

#include "Core/Models/ViewRules.h"
#include "UI/Kit/ConsoleTabButton.h"
#include "UI/MorvekTheme.h"
#include "UI/Windows/WindowParts.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::UI {

namespace {
// The position in this list is the tab's index, which the constructor gives to the button and a
// click passes on to the model.
const char* const TabNames[Core::ConsoleModel::TabCount] = {"General", "Facción", "Party"};
}

GameConsole::GameConsole()
    : _text(new RichTextLabel()), _v(new VBoxContainer()), _markBox(new Control()), _mark(new TextureRect()) {
    for (int i = 0; i < Core::ConsoleModel::TabCount; ++i) _tabs[size_t(i)] = new ConsoleTabButton(TabNames[i], i);
    _text->SetBbcodeEnabled(true);
    _text->SetScrollFollowing(true);
    _text->SetFitContent(false);
    _text->SetSelectionEnabled(false);
    _text->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _text->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _markBox->SetMouseFilter(MouseFilterEnum::Ignore);
    _markBox->SetClipContents(true);
    _markBox->SetName("Watermark");
    _mark->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _mark->SetStretchMode(StretchModeEnum::KeepAspect);
    _mark->SetMouseFilter(MouseFilterEnum::Ignore);
    _mark->SetTextureFilter(TextureFilterEnum::Linear);
    _mark->SetModulate(Color(1, 1, 1, WatermarkAlpha));
}

GameConsole::~GameConsole() {
    // Without a parent, no tree frees these controls, as when the console is destroyed before
    // _Ready. The tabs are listed by index, so a change of TabCount has to be followed here.
    WindowParts::FreeUnparented({_text, _v, _markBox, _mark, _tabs[0], _tabs[1], _tabs[2]});
}

void GameConsole::_Ready() {
    // A parent on _markBox means the children are already assembled; a second pass would add them
    // and connect their events again.
    if (_markBox->GetParent()) return;
    SetThemeTypeVariation("PanelLeather");
    SetMouseFilter(MouseFilterEnum::Stop);

    if (ResourceLoader::Exists(LogoPath)) _mark->SetTexture(ResourceLoader::Load<Texture2D>(LogoPath));
    _markBox->AddChild(_mark);
    // Added before the column, so the text is drawn over the logo.
    AddChild(_markBox);
    _markBox->Resized.Connect([this] { PlaceMark(); }, this);

    _v->AddThemeConstantOverride("separation", 2);
    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 14);
    for (ConsoleTabButton* tab : _tabs) {
        row->AddChild(tab);
        tab->Clicked.Connect([this, tab] { Select(tab->Tab()); }, this);
    }
    _v->AddChild(row);

    for (const char* size : {"normal_font_size", "bold_font_size", "italics_font_size", "bold_italics_font_size"})
        _text->AddThemeFontSizeOverride(size, TextSize);
    _text->AddThemeFontOverride("normal_font", MorvekTheme::Fonts::Body());
    _text->AddThemeFontOverride("bold_font", MorvekTheme::Fonts::Heading());
    _text->AddThemeConstantOverride("line_separation", 0);
    _text->AddThemeColorOverride("font_shadow_color", Color(0, 0, 0, 0.8f));
    _text->AddThemeConstantOverride("shadow_offset_x", 1);
    _text->AddThemeConstantOverride("shadow_offset_y", 1);
    _v->AddChild(_text);
    AddChild(_v);
}

void GameConsole::Select(int tab) {
    _model.Select(tab);
    TabChanged.Emit(tab);
}

void GameConsole::AttachInput(Control* input) {
    if (!input) return;
    // A node can have one parent, so the old one must let go first. The column stacks in order of
    // adding: attached before _Ready, the input would end up above the tabs.
    if (Node* parent = input->GetParent()) parent->RemoveChild(input);
    _v->AddChild(input);
}

void GameConsole::Append(std::string& out, const Core::ConsoleLine& line) {
    // "[color=#rrggbb]" takes 15 characters and the terminator one more, which fills the buffer
    // exactly while the channels stay within 0 to 255.
    char colour[16];
    std::snprintf(colour, sizeof colour, "[color=#%02x%02x%02x]", line.Red, line.Green, line.Blue);
    out += colour;
    if (line.Bold) out += "[b]";
    if (line.Italic) out += "[i]";
    for (char c : line.Text) {
        // "[b]hi" becomes "[lb]b]hi", which the label shows as typed.
        if (c == '[') out += "[lb]";
        else out += c;
    }
    if (line.Italic) out += "[/i]";
    if (line.Bold) out += "[/b]";
    out += "[/color]";
}

std::string GameConsole::Build(const std::deque<Core::ConsoleLine>& log) {
    std::string out;
    out.reserve(log.size() * CharsPerLine);
    bool first = true;
    for (const Core::ConsoleLine& line : log) {
        if (!first) out += '\n';
        first = false;
        Append(out, line);
    }
    return out;
}

void GameConsole::_Process(double) {
    // _shown starts at -1, so the first frame builds the text for any version from 0 up.
    if (int64_t(_model.Version()) == _shown) return;
    _shown = _model.Version();
    for (ConsoleTabButton* tab : _tabs) {
        tab->SetActive(_model.Selected() == tab->Tab());  // both setters redraw only on a change
        tab->SetBadge(_model.HasNew(tab->Tab()));
    }
    _text->SetText(Build(_model.Log(_model.Selected())));
}

void GameConsole::PlaceMark() {
    Vector2 size = _markBox->Size();
    Rect2 r = Core::ViewRules::Watermark(size.X, size.Y);
    _mark->SetPosition(r.Position);
    _mark->SetSize(r.Size);
}

bool GameConsole::WatermarkShown() const { return _mark->Texture() != nullptr && _mark->Size().X > 0; }

} // namespace Morvek::UI
