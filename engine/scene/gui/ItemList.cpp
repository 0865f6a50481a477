/*
 * Keeps a vector of items and shows them as a single column of rows with selection, hover and a
 * scroll bar. Edits that can alter the layout go through Changed, which marks the row rectangles
 * stale and defers UpdateScroll; Relayout rebuilds them on demand for hit tests and drawing. Row
 * rectangles are stored in content coordinates, so drawing subtracts the scroll value and hit
 * testing adds it. Selection methods only change state, while the input handler emits the signals.
 */
#include "engine/scene/gui/ItemList.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/resources/Font.h"

namespace engine {

ItemList::ItemList() {
    SetName("ItemList");
    SetFocusMode(FocusModeEnum::All);
    // Rows partly scrolled out of view are still drawn, so clipping has to cut them at the
    // control's edge.
    SetClipContents(true);
    _scroll = new VScrollBar();
    _scroll->SetName("_v_scroll");
    AddChild(_scroll);
    _scroll->SetAnchorsPreset(LayoutPreset::RightWide);
    _scroll->SetVisible(false);
    // Rows are offset by the scroll value while drawing, so a new value needs only a redraw, not a
    // new layout.
    _scroll->ValueChanged.Connect([this](double) { QueueRedraw(); }, this);
}

const std::vector<std::string>& ItemList::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"ItemList", "Control"};
    return chain;
}

// Call after anything that affects row sizes or the number of rows. The flag merges a burst of
// edits: adding 100 items in a row queues a single UpdateScroll.
void ItemList::Changed() {
    _layoutDirty = true;
    QueueRedraw();
    if (_autoHeight) UpdateMinimumSize();
    if (!_scrollQueued && IsInsideTree()) {
        _scrollQueued = true;
        CallDeferred([this] { UpdateScroll(); });
    }
}

void ItemList::UpdateScroll() {
    // Cleared first so that a change made from here on can queue another update.
    _scrollQueued = false;
    // The scroll bar appears only when the rows do not fit.
    Rect2 full({0, 0}, Size());
    if (auto panel = GetThemeStylebox("panel")) {
        full.Position += panel->GetOffset();
        full.Size -= panel->GetMinimumSize();
    }
    // Forced, because the panel or the control's size may have changed since the last layout.
    _layoutDirty = true;
    Relayout();
    // Six 20-pixel rows need 120, so a 100-pixel view shows the bar. Row heights do not depend on
    // width, so the second layout, narrowed by the bar, cannot reverse this decision.
    bool needBar = !_autoHeight && _contentHeight > full.Size.Y;
    if (needBar != _scroll->Visible()) {
        _scroll->SetVisible(needBar);
        _layoutDirty = true;
        Relayout();
    }
    // The bar works in pixels: its range is the height of the content and its page the visible
    // height.
    _scroll->SetMaxValue(_contentHeight);
    _scroll->SetPage(std::max(0.0f, full.Size.Y));
    QueueRedraw();
}

int ItemList::AddItem(const std::string& text, const Ref<Texture2D>& icon, bool selectable) {
    Item it;
    it.Text = text;
    it.Icon = icon;
    it.Selectable = selectable;
    _items.push_back(it);
    Changed();
    return int(_items.size()) - 1;
}

void ItemList::RemoveItem(int i) {
    if (!Valid(i)) return;
    _items.erase(_items.begin() + i);
    // Keeps _current within the list; removing the last remaining item leaves it at -1.
    if (_current >= int(_items.size())) _current = int(_items.size()) - 1;
    // Rows have moved under the pointer, so the hover is unknown until the next mouse motion.
    _hovered = -1;
    Changed();
}

void ItemList::Clear() {
    _items.clear();
    _current = -1;
    _hovered = -1;
    // No signal is needed here, since Changed already requests the redraw.
    _scroll->SetValueNoSignal(0);
    Changed();
}

void ItemList::SetItemText(int i, const std::string& text) {
    if (!Valid(i)) return;
    _items[size_t(i)].Text = text;
    Changed();
}
std::string ItemList::GetItemText(int i) const { return Valid(i) ? _items[size_t(i)].Text : std::string(); }
void ItemList::SetItemIcon(int i, const Ref<Texture2D>& icon) {
    if (!Valid(i)) return;
    _items[size_t(i)].Icon = icon;
    Changed();
}
Ref<Texture2D> ItemList::GetItemIcon(int i) const { return Valid(i) ? _items[size_t(i)].Icon : nullptr; }
// Nothing drawn depends on metadata, so no redraw is requested.
void ItemList::SetItemMetadata(int i, const Variant& data) {
    if (Valid(i)) _items[size_t(i)].Metadata = data;
}
Variant ItemList::GetItemMetadata(int i) const { return Valid(i) ? _items[size_t(i)].Metadata : Variant(); }
void ItemList::SetItemSelectable(int i, bool v) {
    if (Valid(i)) _items[size_t(i)].Selectable = v;
}
bool ItemList::IsItemSelectable(int i) const { return Valid(i) && _items[size_t(i)].Selectable; }
// Disabling changes colours but not row height, so a redraw is enough.
void ItemList::SetItemDisabled(int i, bool v) {
    if (!Valid(i)) return;
    _items[size_t(i)].Disabled = v;
    QueueRedraw();
}
bool ItemList::IsItemDisabled(int i) const { return Valid(i) && _items[size_t(i)].Disabled; }
void ItemList::SetItemTooltip(int i, const std::string& text) {
    if (Valid(i)) _items[size_t(i)].Tooltip = text;
}
std::string ItemList::GetItemTooltip(int i) const { return Valid(i) ? _items[size_t(i)].Tooltip : std::string(); }
void ItemList::SetItemTooltipEnabled(int i, bool v) {
    if (Valid(i)) _items[size_t(i)].TooltipEnabled = v;
}
void ItemList::SetItemCustomFgColor(int i, Color c) {
    if (!Valid(i)) return;
    _items[size_t(i)].Fg = c;
    _items[size_t(i)].HasFg = true;
    QueueRedraw();
}
// Transparent black stands for "no custom colour", as well as for an invalid index.
Color ItemList::GetItemCustomFgColor(int i) const {
    return Valid(i) && _items[size_t(i)].HasFg ? _items[size_t(i)].Fg : Color(0, 0, 0, 0);
}
void ItemList::SetItemCustomBgColor(int i, Color c) {
    if (!Valid(i)) return;
    _items[size_t(i)].Bg = c;
    _items[size_t(i)].HasBg = true;
    QueueRedraw();
}

void ItemList::SetAutoHeight(bool v) {
    _autoHeight = v;
    UpdateMinimumSize();
}

void ItemList::SetFixedIconSize(Vector2i s) {
    _fixedIcon = s;
    Changed();
}

// Ignores invalid and unselectable items but does not look at Disabled; the input handler checks
// that itself. Emits no signal. In Single mode the other items are cleared whatever the single
// argument says.
void ItemList::Select(int i, bool single) {
    if (!Valid(i) || !_items[size_t(i)].Selectable) return;
    if (single || _selectMode == SelectModeEnum::Single)
        for (Item& it : _items) it.Selected = false;
    _items[size_t(i)].Selected = true;
    _current = i;
    QueueRedraw();
}

void ItemList::Deselect(int i) {
    if (!Valid(i)) return;
    _items[size_t(i)].Selected = false;
    QueueRedraw();
}

void ItemList::DeselectAll() {
    for (Item& it : _items) it.Selected = false;
    QueueRedraw();
}

bool ItemList::IsSelected(int i) const { return Valid(i) && _items[size_t(i)].Selected; }

// Indices come out in ascending order, not in the order of selection.
std::vector<int> ItemList::GetSelectedItems() const {
    std::vector<int> out;
    for (int i = 0; i < ItemCount(); ++i)
        if (_items[size_t(i)].Selected) out.push_back(i);
    return out;
}

bool ItemList::IsAnythingSelected() const { return !GetSelectedItems().empty(); }

// A fixed size applies only when both dimensions are positive; otherwise the icon's own size is
// used.
Vector2 ItemList::IconSize(const Item& it) const {
    if (_fixedIcon.X > 0 && _fixedIcon.Y > 0) return {float(_fixedIcon.X), float(_fixedIcon.Y)};
    return it.Icon ? it.Icon->GetSize() : Vector2();
}

float ItemList::RowHeight(const Item& it) const {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    float h = it.Text.empty() || !font ? 0 : font->GetHeight(size);
    // A fixed icon size reserves its height even in rows without an icon, which keeps rows even.
    // Rounding up then gives whole pixels: a 17.2 text height beside a 16-pixel icon makes 18.
    if (it.Icon || (_fixedIcon.X > 0 && _fixedIcon.Y > 0)) h = std::max(h, IconSize(it).Y);
    return std::ceil(h);
}

// The area inside the panel and left of the bar. It depends on the bar's visibility, so
// UpdateScroll must lay the rows out again after toggling it.
Rect2 ItemList::ContentRect() const {
    Rect2 r({0, 0}, Size());
    if (auto panel = GetThemeStylebox("panel")) {
        r.Position += panel->GetOffset();
        r.Size -= panel->GetMinimumSize();
    }
    if (_scroll->Visible()) r.Size.X -= _scroll->GetCombinedMinimumSize().X;
    return r;
}

// Does nothing until _layoutDirty is set, so the const queries can call it freely before reading
// _rects.
void ItemList::Relayout() const {
    if (!_layoutDirty) return;
    _layoutDirty = false;
    float vsep = float(GetThemeConstant("v_separation"));
    _rects.clear();
    float y = 0;
    float width = ContentRect().Size.X;
    for (const Item& it : _items) {
        // Each row carries half the separation above and below it.
        float h = RowHeight(it) + vsep;
        // With a row height of 18 and a separation of 4, rows are 22 high and start at 0, 22 and
        // 44. They touch, with the gap counted as part of the rows.
        _rects.push_back({0, y, width, h});
        y += h;
    }
    _contentHeight = y;
}

Vector2 ItemList::_GetMinimumSize() const {
    Vector2 panel = GetThemeStylebox("panel") ? GetThemeStylebox("panel")->GetMinimumSize() : Vector2();
    // Without auto height the list scrolls, so its content places no demand on the size.
    if (!_autoHeight) return panel;
    _layoutDirty = true;
    Relayout();
    return {panel.X, panel.Y + std::ceil(_contentHeight)};
}

// The result is in content coordinates, without the panel offset or scroll. The bool argument is
// ignored.
Rect2 ItemList::GetItemRect(int i, bool) const {
    Relayout();
    return Valid(i) && size_t(i) < _rects.size() ? _rects[size_t(i)] : Rect2();
}

// With content starting at 5, a scroll of 30 and 22-pixel rows, y = 20 becomes 20 - 5 + 30 = 45,
// inside row 2 (44 to 66). An exact test trims half the separation, here 2, from both ends, so 45
// falls in the gap and gives -1.
int ItemList::GetItemAtPosition(Vector2 position, bool exact) const {
    Relayout();
    Rect2 c = ContentRect();
    Vector2 p = position - c.Position + Vector2(0, float(_scroll->Value()));
    float half = float(GetThemeConstant("v_separation")) / 2;
    for (int i = 0; i < int(_rects.size()); ++i) {
        Rect2 r = _rects[size_t(i)];
        if (exact) r = {r.Position.X, r.Position.Y + half, r.Size.X, r.Size.Y - 2 * half};
        if (p.Y >= r.Position.Y && p.Y < r.End().Y && (!exact || (p.X >= 0 && p.X < c.Size.X))) return i;
    }
    if (exact || _rects.empty()) return -1;
    // An inexact query settles for the nearest end: above the rows gives the first, below them the
    // last.
    return p.Y < 0 ? 0 : int(_rects.size()) - 1;
}

void ItemList::EnsureCurrentIsVisible() {
    if (!Valid(_current)) return;
    // Applied at once instead of waiting for the deferred call, so the bar's range matches the
    // current items before it is moved.
    UpdateScroll();
    Relayout();
    Rect2 r = _rects[size_t(_current)];
    float view = ContentRect().Size.Y;
    double v = _scroll->Value();
    // Scrolls by the least amount: a row above the view is brought to its top, one below it to its
    // bottom.
    if (r.Position.Y < v) _scroll->SetValue(r.Position.Y);
    else if (r.End().Y > v + view) _scroll->SetValue(r.End().Y - view);
}

std::string ItemList::_GetTooltip(Vector2 at) {
    int i = GetItemAtPosition(at, true);
    if (Valid(i) && _items[size_t(i)].TooltipEnabled && !_items[size_t(i)].Tooltip.empty()) return _items[size_t(i)].Tooltip;
    return TooltipText();
}

void ItemList::NotificationInternal(int what) {
    if (what == NotificationResized || what == NotificationThemeChanged) Changed();
    if (what == NotificationMouseExit && _hovered >= 0) {
        _hovered = -1;
        QueueRedraw();
    }
}

void ItemList::GuiInputInternal(const Ref<InputEvent>& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        int i = GetItemAtPosition(mm->Position(), true);
        if (i != _hovered) {
            _hovered = i;
            QueueRedraw();
        }
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        MouseButton b = mb->ButtonIndex();
        if ((b == MouseButton::WheelUp || b == MouseButton::WheelDown) && mb->Pressed()) {
            double before = _scroll->Value();
            // An eighth of the visible height per notch, at least one pixel: a 200-pixel page
            // moves 25, times the event's factor.
            _scroll->Scroll((b == MouseButton::WheelUp ? -1 : 1) * std::max(1.0, _scroll->Page() / 8) * mb->Factor());
            // At the end of the range the value stays put and the event is left unaccepted.
            if (_scroll->Value() != before) AcceptEvent();
            return;
        }
        if (!mb->Pressed() || (b != MouseButton::Left && b != MouseButton::Right && b != MouseButton::Middle)) return;
        int i = GetItemAtPosition(mb->Position(), true);
        // Signal handlers may delete the list or change its items, so this weak reference is
        // tested before members are used again.
        WeakRef<ItemList> self(this);
        if (!Valid(i)) {
            EmptyClicked.Emit(mb->Position(), int(b));
            return;
        }
        // Sent before the checks below, so clicks on disabled or unselectable items are reported
        // too.
        ItemClicked.Emit(i, mb->Position(), int(b));
        if (!self || !Valid(i)) return;
        Item& it = _items[size_t(i)];
        if (!it.Selectable || it.Disabled) return;
        if (b == MouseButton::Right && !_allowRmb) return;
        if (b == MouseButton::Middle) return;
        // Read before Select sets the flag, to tell a new selection from a repeated click.
        bool was = it.Selected;
        if (_selectMode == SelectModeEnum::Multi && mb->CtrlPressed() && was) {
            Deselect(i);
            MultiSelected.Emit(i, false);
            return;
        }
        // In Multi mode a plain click replaces the selection, while Ctrl adds to it; Ctrl on a
        // selected item was handled above.
        Select(i, _selectMode == SelectModeEnum::Single || !mb->CtrlPressed());
        if (!was || _allowReselect) {
            if (_selectMode == SelectModeEnum::Single) ItemSelected.Emit(i);
            else MultiSelected.Emit(i, true);
        }
        if (self && b == MouseButton::Left && mb->DoubleClick()) ItemActivated.Emit(i);
        return;
    }
    if (!event->IsPressed() || ItemCount() == 0) return;
    int next = _current;
    // With no current item, _current is -1, so down gives 0, and up is clamped to 0 as well.
    if (event->IsActionPressed("ui_down", true)) next = std::min(ItemCount() - 1, _current + 1);
    else if (event->IsActionPressed("ui_up", true)) next = std::max(0, _current - 1);
    else if (event->IsActionPressed("ui_accept") && Valid(_current)) {
        ItemActivated.Emit(_current);
        AcceptEvent();
        return;
    } else return;
    if (next != _current && Valid(next) && _items[size_t(next)].Selectable && !_items[size_t(next)].Disabled) {
        Select(next);
        ItemSelected.Emit(next);
        EnsureCurrentIsVisible();
    }
    // Accepted even at either end of the list, where the selection does not move.
    AcceptEvent();
}

void ItemList::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    auto panel = GetThemeStylebox("panel");
    if (panel) panel->Draw(this, rect);
    if (HasFocus())
        if (auto focus = GetThemeStylebox("focus")) focus->Draw(this, rect);

    // Must come before the loop, which reads _rects with item indices and needs one rectangle per
    // item.
    Relayout();
    Rect2 c = ContentRect();
    float scroll = float(_scroll->Value());
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    float hsep = float(GetThemeConstant("h_separation"));
    float vsep = float(GetThemeConstant("v_separation"));
    int outline = GetThemeConstant("outline_size");
    for (int i = 0; i < ItemCount(); ++i) {
        const Item& it = _items[size_t(i)];
        Rect2 r = _rects[size_t(i)];
        r.Position += c.Position - Vector2(0, scroll);
        // Rows entirely outside the content area are skipped.
        if (r.End().Y < c.Position.Y || r.Position.Y > c.End().Y) continue;
        if (it.HasBg) DrawRect(r, it.Bg);
        if (it.Selected) {
            if (auto s = GetThemeStylebox(HasFocus() ? "selected_focus" : "selected")) s->Draw(this, r);
        } else if (i == _hovered && !it.Disabled) {
            if (auto s = GetThemeStylebox("hovered")) s->Draw(this, r);
        }
        float x = r.Position.X + hsep;
        float inner = r.Size.Y - vsep;
        float top = r.Position.Y + vsep / 2;
        if (it.Icon) {
            Vector2 is = IconSize(it);
            DrawTextureRect(it.Icon, {{x, top + std::floor((inner - is.Y) / 2)}, is}, false, it.Disabled ? Color(1, 1, 1, 0.5f) : Color::White());
            x += is.X + hsep;
        } else if (_fixedIcon.X > 0) {
            // Leaves the icon's width empty so that text lines up with the rows that have one.
            x += float(_fixedIcon.X) + hsep;
        }
        if (font && !it.Text.empty()) {
            // A custom colour wins over the selected, hovered and normal theme colours, in that
            // order; disabling then halves the alpha of whichever was chosen.
            Color color = it.HasFg ? it.Fg
                                   : GetThemeColor(it.Selected ? "font_selected_color" : (i == _hovered ? "font_hovered_color" : "font_color"));
            if (it.Disabled) color.A *= 0.5f;
            // Text is placed by its baseline. With top 2, inner height 24, font height 18 and
            // ascent 14, that is 2 + 3 + 14 = 19.
            float base = top + std::floor((inner - font->GetHeight(size)) / 2) + font->GetAscent(size);
            if (outline > 0) DrawStringOutline(font, {x, base}, it.Text, HorizontalAlignment::Left, -1, size, outline, GetThemeColor("font_outline_color"));
            DrawString(font, {x, base}, it.Text, HorizontalAlignment::Left, -1, size, color);
        }
        // Drawn last so that the cursor lies over the row's background, icon and text.
        if (i == _current && HasFocus())
            if (auto cur = GetThemeStylebox("cursor")) cur->Draw(this, r);
    }
}

// Maps signal names to this class's events; other names go on to Control.
std::function<void()> ItemList::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "item_selected") return HookSignal(ItemSelected, fn, owner);
    if (signal == "item_clicked") return HookSignal(ItemClicked, fn, owner);
    if (signal == "item_activated") return HookSignal(ItemActivated, fn, owner);
    if (signal == "multi_selected") return HookSignal(MultiSelected, fn, owner);
    if (signal == "empty_clicked") return HookSignal(EmptyClicked, fn, owner);
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
