/*
 * Keeps a flat list of items and shows them as rows from top to bottom. Measuring, hit testing and
 * drawing each walk the list through ItemHeight, so they agree without stored row rectangles.
 * Popup lets listeners fill the list, then sizes and places the menu, shows it and registers it
 * with the viewport's GUI. Mouse motion and the up and down actions move _hovered, an index into
 * _items or -1 for none. A mouse release or the accept action goes through Activate, which may
 * hide the menu and raises the choice signals.
 */
#include "engine/scene/gui/PopupMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/ViewportGui.h"
#include "engine/scene/resources/Font.h"

namespace engine {

PopupMenu::PopupMenu() {
    SetName("PopupMenu");
    SetTopLevel(true);
    SetZIndex(CanvasItem::ZMax);
    SetFocusMode(FocusModeEnum::All);
    SetVisible(false);
}

const std::vector<std::string>& PopupMenu::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"PopupMenu", "Control"};
    return chain;
}

void PopupMenu::Clear() {
    _items.clear();
    // The old index would point past the end of the emptied list.
    _hovered = -1;
    UpdateMinimumSize();
    QueueRedraw();
}

void PopupMenu::AddItem(const std::string& text, int id) {
    Item it;
    it.Text = text;
    // The size before the push is the new item's index. Default and explicit ids can collide: an
    // item added first with id 1 and a second one with no id both end up with id 1, and
    // GetItemIndex then finds only the first.
    it.Id = id < 0 ? int(_items.size()) : id;
    _items.push_back(it);
    UpdateMinimumSize();
    QueueRedraw();
}

void PopupMenu::AddIconItem(const Ref<Texture2D>& icon, const std::string& text, int id) {
    AddItem(text, id);
    _items.back().Icon = icon;
}

void PopupMenu::AddSeparator(const std::string& label, int id) {
    Item it;
    it.Text = label;
    it.Separator = true;
    // A separator takes up an index like any item, so default ids after it count it too.
    it.Id = id < 0 ? int(_items.size()) : id;
    _items.push_back(it);
    UpdateMinimumSize();
    QueueRedraw();
}

std::string PopupMenu::GetItemText(int i) const { return i >= 0 && i < ItemCount() ? _items[size_t(i)].Text : std::string(); }
void PopupMenu::SetItemText(int i, const std::string& text) {
    if (i < 0 || i >= ItemCount()) return;
    _items[size_t(i)].Text = text;
    UpdateMinimumSize();
    QueueRedraw();
}
int PopupMenu::GetItemId(int i) const { return i >= 0 && i < ItemCount() ? _items[size_t(i)].Id : -1; }
int PopupMenu::GetItemIndex(int id) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (_items[size_t(i)].Id == id) return i;
    return -1;
}
void PopupMenu::SetItemDisabled(int i, bool d) {
    if (i < 0 || i >= ItemCount()) return;
    _items[size_t(i)].Disabled = d;
    QueueRedraw();
}
bool PopupMenu::IsItemDisabled(int i) const { return i >= 0 && i < ItemCount() && _items[size_t(i)].Disabled; }
bool PopupMenu::IsItemSeparator(int i) const { return i >= 0 && i < ItemCount() && _items[size_t(i)].Separator; }
void PopupMenu::SetItemMetadata(int i, const Variant& data) {
    if (i >= 0 && i < ItemCount()) _items[size_t(i)].Metadata = data;
}
Variant PopupMenu::GetItemMetadata(int i) const { return i >= 0 && i < ItemCount() ? _items[size_t(i)].Metadata : Variant(); }
void PopupMenu::SetItemTooltip(int i, const std::string& text) {
    if (i >= 0 && i < ItemCount()) _items[size_t(i)].Tooltip = text;
}

float PopupMenu::ItemHeight(const Item& item) const {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    float fh = font ? font->GetHeight(size) : 16;
    float vsep = float(GetThemeConstant("v_separation"));
    // A line without a caption needs no text height. With v_separation 4 and a style box of height
    // 0 it takes max(0, 4) + 4 = 8 units; a captioned separator falls through and is as tall as a
    // text row.
    if (item.Separator && item.Text.empty()) {
        auto sep = GetThemeStylebox("separator");
        return std::max(sep ? sep->GetMinimumSize().Y : 1.0f, vsep) + vsep;
    }
    float h = fh;
    if (item.Icon) h = std::max(h, item.Icon->GetSize().Y);
    return std::ceil(h + vsep);
}

Vector2 PopupMenu::_GetMinimumSize() const {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    float w = 0, h = 0;
    float hsep = float(GetThemeConstant("h_separation"));
    float pad = float(GetThemeConstant("item_start_padding") + GetThemeConstant("item_end_padding"));
    for (const Item& it : _items) {
        float iw = font && !it.Text.empty() ? font->GetStringSize(it.Text, HorizontalAlignment::Left, -1, size).X : 0;
        if (it.Icon) iw += it.Icon->GetSize().X + hsep;
        // The widest row decides the width, while the heights add up. A text of 50 with an icon of
        // 16, h_separation 4 and paddings of 8 in total needs 50 + 20 + 8 + 8 = 86. DrawInternal
        // spends the same gaps, so a change here must be matched there.
        w = std::max(w, iw + pad + hsep * 2);
        h += ItemHeight(it);
    }
    Vector2 min{std::ceil(w), std::ceil(h)};
    if (auto panel = GetThemeStylebox("panel")) min += panel->GetMinimumSize();
    return min;
}

int PopupMenu::ItemAt(Vector2 local) const {
    float y = 0;
    if (auto panel = GetThemeStylebox("panel")) {
        y = panel->GetOffset().Y;
        // The panel's side margins belong to no item, so a point over them hits nothing.
        if (local.X < panel->GetOffset().X || local.X >= Size().X - panel->GetMargin(Side::Right)) return -1;
    }
    if (local.Y < y) return -1;
    for (int i = 0; i < ItemCount(); ++i) {
        float h = ItemHeight(_items[size_t(i)]);
        // A row owns its top edge but not its bottom one: with two rows of 20 starting at 0, a
        // point at y 20 is in the second. Points below the last row leave the loop and give -1.
        if (local.Y < y + h) return i;
        y += h;
    }
    return -1;
}

void PopupMenu::PopupAt(Vector2 position) {
    SetPosition(position);
    Popup();
}

void PopupMenu::Popup() {
    // Raised before the menu is measured, so listeners can still add or change items and have
    // ResetSize take them into account.
    AboutToPopup.Emit();
    ResetSize();
    // Kept inside the viewport where possible.
    if (Viewport* vp = GetViewport()) {
        Vector2 view = vp->GetVisibleRect().Size;
        Vector2 pos = Position();
        // An overflowing menu is moved back by the excess: width 200 at x 700 in a view 800 wide
        // goes to 600. A menu larger than the view starts at 0, which keeps its first rows in
        // sight.
        if (pos.X + Size().X > view.X) pos.X = std::max(0.0f, view.X - Size().X);
        if (pos.Y + Size().Y > view.Y) pos.Y = std::max(0.0f, view.Y - Size().Y);
        SetPosition(pos);
    }
    _hovered = -1;
    // Forgets a press left over from an earlier showing, which would otherwise let the next
    // release choose an item.
    _pressedInside = false;
    Show();
    if (Viewport* vp = GetViewport()) vp->GuiInternal().PopupOpenedInternal(this);
    GrabFocus();
    QueueRedraw();
}

void PopupMenu::OnVisibilityChangedInternal(bool visibleInTree) {
    Control::OnVisibilityChangedInternal(visibleInTree);
    if (!visibleInTree) {
        // Closing is handled here and not in Hide's callers, so a choice, the cancel action and a
        // Hide from outside all unregister the menu and raise PopupHide. The viewport is told
        // first, so listeners run after it has dropped the menu.
        if (Viewport* vp = GetViewport()) vp->GuiInternal().PopupClosedInternal(this);
        PopupHide.Emit();
    }
}

void PopupMenu::Activate(int index) {
    if (index < 0 || index >= ItemCount()) return;
    const Item& it = _items[size_t(index)];
    // Checked here as well as when hovering, because an item can be disabled while it is already
    // hovered and a mouse release passes its row in directly.
    if (it.Disabled || it.Separator) return;
    // Copied out because Hide runs listeners, and one that clears or refills the menu would leave
    // the item reference dangling.
    int id = it.Id;
    // Listeners of the hide or of IdPressed may free the menu. The weak reference is tested after
    // each of them, before another member is touched.
    WeakRef<PopupMenu> self(this);
    if (_hideOnSelect) Hide();
    if (!self) return;
    IdPressed.Emit(id);
    if (self) IndexPressed.Emit(index);
}

void PopupMenu::MoveHover(int step) {
    int n = ItemCount();
    // At most n steps are tried, so a menu with nothing to choose ends the loop and keeps _hovered
    // as it was. An empty menu never reaches the modulo by zero.
    for (int k = 0, i = _hovered; k < n; ++k) {
        // The second modulo brings a negative remainder back into range: from item 0 of 3 with
        // step -1, -1 % 3 is -1, plus 3 is 2, the last item.
        i = ((i + step) % n + n) % n;
        if (!_items[size_t(i)].Separator && !_items[size_t(i)].Disabled) {
            _hovered = i;
            IdFocused.Emit(_items[size_t(i)].Id);
            QueueRedraw();
            return;
        }
    }
}

std::string PopupMenu::_GetTooltip(Vector2 at) {
    int i = ItemAt(at);
    // Over an item its own tooltip is used even when it is empty; the menu's general tooltip
    // answers only where no item lies.
    return i >= 0 ? _items[size_t(i)].Tooltip : TooltipText();
}

void PopupMenu::GuiInputInternal(const Ref<InputEvent>& event) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        int i = ItemAt(mm->Position());
        // Rows that cannot be chosen count as no row, so moving onto one removes the highlight.
        if (i >= 0 && (_items[size_t(i)].Separator || _items[size_t(i)].Disabled)) i = -1;
        // Motion inside the same row changes nothing, so IdFocused is raised once on entering a
        // row and not for each mouse event.
        if (i != _hovered) {
            _hovered = i;
            if (i >= 0) IdFocused.Emit(_items[size_t(i)].Id);
            QueueRedraw();
        }
        AcceptEvent();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (mb->ButtonIndex() != MouseButton::Left && mb->ButtonIndex() != MouseButton::Right) return;
        // Only a press made inside the open menu chooses on release, so the click that opened it
        // never picks an item.
        if (mb->Pressed()) _pressedInside = true;
        else if (_pressedInside) {
            _pressedInside = false;
            // A release outside the rows gives -1, which Activate ignores, so the menu stays open.
            Activate(ItemAt(mb->Position()));
        }
        AcceptEvent();
        return;
    }
    if (!event->IsPressed()) return;
    if (event->IsActionPressed("ui_down", true)) MoveHover(1);
    else if (event->IsActionPressed("ui_up", true)) MoveHover(-1);
    else if (event->IsActionPressed("ui_accept")) Activate(_hovered);
    else if (event->IsActionPressed("ui_cancel")) Hide();
    else return;
    AcceptEvent();
}

void PopupMenu::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    Vector2 ofs;
    float right = 0;
    if (auto panel = GetThemeStylebox("panel")) {
        panel->Draw(this, rect);
        ofs = panel->GetOffset();
        right = panel->GetMargin(Side::Right);
    }
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    float hsep = float(GetThemeConstant("h_separation"));
    float start = float(GetThemeConstant("item_start_padding"));
    float width = Size().X - ofs.X - right;
    float y = ofs.Y;
    for (int i = 0; i < ItemCount(); ++i) {
        const Item& it = _items[size_t(i)];
        float h = ItemHeight(it);
        // Starts at the panel's offset and grows by ItemHeight just as ItemAt does, so the
        // highlighted row is the one under the mouse.
        Rect2 row{ofs.X, y, width, h};
        if (it.Separator) {
            float mid = std::floor(y + h / 2);
            if (it.Text.empty() || !font) {
                if (auto sep = GetThemeStylebox("separator")) sep->Draw(this, {ofs.X, mid, width, 1});
            } else {
                float tw = font->GetStringSize(it.Text, HorizontalAlignment::Left, -1, size).X;
                // The caption is centred and the line is split around it. In a width of 200 with a
                // caption of 60 and h_separation 4, the text starts 70 in, the left part is 66
                // long and the right part runs from 134 to 200. The max with 0 guards against a
                // caption too wide to leave room for a line.
                float tx = ofs.X + std::floor((width - tw) / 2);
                if (auto l = GetThemeStylebox("labeled_separator_left")) l->Draw(this, {ofs.X, mid, std::max(0.0f, tx - ofs.X - hsep), 1});
                if (auto r = GetThemeStylebox("labeled_separator_right"))
                    r->Draw(this, {tx + tw + hsep, mid, std::max(0.0f, ofs.X + width - tx - tw - hsep), 1});
                float base = y + std::floor((h - font->GetHeight(size)) / 2) + font->GetAscent(size);
                DrawString(font, {tx, base}, it.Text, HorizontalAlignment::Left, -1, size, GetThemeColor("font_separator_color"));
            }
        } else {
            if (i == _hovered)
                if (auto hover = GetThemeStylebox("hover")) hover->Draw(this, row);
            float x = ofs.X + start + hsep;
            if (it.Icon) {
                Vector2 is = it.Icon->GetSize();
                DrawTextureRect(it.Icon, {{x, y + std::floor((h - is.Y) / 2)}, is}, false, it.Disabled ? Color(1, 1, 1, 0.5f) : Color::White());
                x += is.X + hsep;
            }
            if (font) {
                // Disabled is tested first, so an item disabled while hovered still gets the
                // disabled text colour.
                Color c = GetThemeColor(it.Disabled ? "font_disabled_color" : (i == _hovered ? "font_hover_color" : "font_color"));
                // Centres the font's height in the row, then goes down by the ascent to the
                // baseline: row height 24, font height 16 and ascent 12 give y + 4 + 12. The floor
                // keeps the centring offset whole.
                float base = y + std::floor((h - font->GetHeight(size)) / 2) + font->GetAscent(size);
                int outline = GetThemeConstant("outline_size");
                if (outline > 0) DrawStringOutline(font, {x, base}, it.Text, HorizontalAlignment::Left, -1, size, outline, GetThemeColor("font_outline_color"));
                DrawString(font, {x, base}, it.Text, HorizontalAlignment::Left, -1, size, c);
            }
        }
        y += h;
    }
}

std::function<void()> PopupMenu::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "id_pressed") return HookSignal(IdPressed, fn, owner);
    if (signal == "index_pressed") return HookSignal(IndexPressed, fn, owner);
    if (signal == "id_focused") return HookSignal(IdFocused, fn, owner);
    if (signal == "popup_hide") return HookSignal(PopupHide, fn, owner);
    if (signal == "about_to_popup") return HookSignal(AboutToPopup, fn, owner);
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
