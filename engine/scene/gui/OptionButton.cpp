/*
 * Keeps a list of items in a child popup menu and shows the chosen one as the button's own text.
 * The menu owns texts, ids and metadata; this class holds only the selected index and forwards the
 * item calls. Pressing the button opens the menu, and a pick there comes back through
 * IndexPressed, which selects the item and then raises ItemSelected.
 */
#include "engine/scene/gui/OptionButton.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/resources/Font.h"

namespace engine {

OptionButton::OptionButton() {
    SetName("OptionButton");
    SetAlignment(HorizontalAlignment::Left);
    SetActionMode(ActionModeEnum::ButtonPress);
    _popup = new PopupMenu();
    _popup->SetName("_popup");
    AddChild(_popup);
    _popup->IndexPressed.Connect(
        [this](int index) {
            // Selecting comes before the event, so handlers that read Selected() already see the
            // new index.
            Select(index);
            ItemSelected.Emit(index);
        },
        this);
    // The menu reports an id here, which is turned into an index so that ItemFocused carries the
    // same kind of value as ItemSelected.
    _popup->IdFocused.Connect([this](int id) { ItemFocused.Emit(_popup->GetItemIndex(id)); }, this);
}

const std::vector<std::string>& OptionButton::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"OptionButton", "Button", "BaseButton", "Control"};
    return chain;
}

void OptionButton::Clear() {
    _popup->Clear();
    // Back to -1, so that the next item added can become the selection again.
    _selected = -1;
    SetText("");
    UpdateMinimumSize();
}

void OptionButton::AddItem(const std::string& text, int id) {
    _popup->AddItem(text, id);
    // With nothing selected yet, item 0 is tried, without raising ItemSelected.
    if (_selected < 0) Select(0);
    UpdateMinimumSize();
}

void OptionButton::AddIconItem(const Ref<Texture2D>& icon, const std::string& text, int id) {
    _popup->AddIconItem(icon, text, id);
    if (_selected < 0) Select(0);
    UpdateMinimumSize();
}

void OptionButton::AddSeparator(const std::string& text) { _popup->AddSeparator(text); }
int OptionButton::ItemCount() const { return _popup->ItemCount(); }
std::string OptionButton::GetItemText(int i) const { return _popup->GetItemText(i); }
void OptionButton::SetItemText(int i, const std::string& text) {
    _popup->SetItemText(i, text);
    // The button shows its own text, so renaming the selected item has to be passed on to it.
    if (i == _selected) SetText(text);
    UpdateMinimumSize();
}
int OptionButton::GetItemId(int i) const { return _popup->GetItemId(i); }
int OptionButton::GetItemIndex(int id) const { return _popup->GetItemIndex(id); }
void OptionButton::SetItemDisabled(int i, bool d) { _popup->SetItemDisabled(i, d); }
void OptionButton::SetItemMetadata(int i, const Variant& data) { _popup->SetItemMetadata(i, data); }
Variant OptionButton::GetItemMetadata(int i) const { return _popup->GetItemMetadata(i); }
int OptionButton::GetSelectedId() const { return _selected >= 0 ? _popup->GetItemId(_selected) : -1; }
Variant OptionButton::GetSelectedMetadata() const { return _selected >= 0 ? _popup->GetItemMetadata(_selected) : Variant(); }

void OptionButton::Select(int index) {
    // An index below -1, past the end or on a separator leaves the current selection as it was.
    if (index < -1 || index >= ItemCount() || _popup->IsItemSeparator(index)) return;
    _selected = index;
    SetText(index >= 0 ? _popup->GetItemText(index) : "");
    QueueRedraw();
}

float OptionButton::ArrowWidth() const {
    if (auto arrow = GetThemeIcon("arrow")) return arrow->GetSize().X + float(GetThemeConstant("arrow_margin"));
    // The 10 pixels match the width of the triangle drawn when the theme has no icon, from cx - 5
    // to cx + 5.
    return 10 + float(GetThemeConstant("arrow_margin"));
}

Vector2 OptionButton::_GetMinimumSize() const {
    // Wide enough for the longest item, not just the shown one.
    Vector2 min = Button::_GetMinimumSize();
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    if (font) {
        float shown = Text().empty() ? 0 : font->GetStringSize(Text(), HorizontalAlignment::Left, -1, size).X;
        float widest = 0;
        for (int i = 0; i < ItemCount(); ++i)
            widest = std::max(widest, font->GetStringSize(GetItemText(i), HorizontalAlignment::Left, -1, size).X);
        // The base size already counts the shown text, so only the difference is added: shown 40
        // and widest 65 add 25.
        min.X += std::max(0.0f, widest - shown);
    }
    min.X += ArrowWidth();
    return {std::ceil(min.X), min.Y};
}

void OptionButton::DrawInternal() {
    Button::DrawInternal();
    float margin = float(GetThemeConstant("arrow_margin"));
    if (auto arrow = GetThemeIcon("arrow")) {
        Vector2 s = arrow->GetSize();
        // Tinted with the current font colour, so the arrow changes along with the text.
        DrawTextureRect(arrow, {{Size().X - s.X - margin, std::floor((Size().Y - s.Y) / 2)}, s}, false, CurrentFontColor());
        return;
    }
    // A small downward triangle.
    float cx = Size().X - margin - 5, cy = Size().Y / 2;
    DrawColoredPolygon({{cx - 5, cy - 2}, {cx + 5, cy - 2}, {cx, cy + 3}}, CurrentFontColor());
}

void OptionButton::_Pressed() {
    if (ItemCount() == 0) return;
    Rect2 r = GetGlobalRect();
    // Opens right below the button and at least as wide: a button at (100, 50) sized 80x24 puts
    // the menu at (100, 74) with a minimum width of 80.
    _popup->SetPosition({r.Position.X, r.Position.Y + r.Size.Y});
    _popup->SetCustomMinimumSize({r.Size.X, 0});
    _popup->Popup();
}

std::function<void()> OptionButton::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "item_selected") return HookSignal(ItemSelected, fn, owner);
    if (signal == "item_focused") return HookSignal(ItemFocused, fn, owner);
    // Other signal names are left to the base class.
    return Button::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
