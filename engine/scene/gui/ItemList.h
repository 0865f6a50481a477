#pragma once
// A scrolling list of rows with text, icon, metadata, tooltip and custom colours. Select from code
// raises nothing; a click raises ItemClicked and, for a newly selected row, ItemSelected.
#include <string>
#include <vector>

#include "engine/core/Variant.h"
#include "engine/scene/gui/Control.h"

namespace engine {

class Texture2D;
class VScrollBar;

class ItemList : public Control {
public:
    enum class SelectModeEnum { Single = 0, Multi = 1, Toggle = 2 };

    ItemList();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    // Returns the new row's index.
    int AddItem(const std::string& text, const Ref<Texture2D>& icon = nullptr, bool selectable = true);
    int AddIconItem(const Ref<Texture2D>& icon, bool selectable = true) { return AddItem("", icon, selectable); }
    void RemoveItem(int index);
    void Clear();
    int ItemCount() const { return int(_items.size()); }
    void SetItemText(int i, const std::string& text);
    std::string GetItemText(int i) const;
    void SetItemIcon(int i, const Ref<Texture2D>& icon);
    Ref<Texture2D> GetItemIcon(int i) const;
    void SetItemMetadata(int i, const Variant& data);
    Variant GetItemMetadata(int i) const;
    void SetItemSelectable(int i, bool v);
    bool IsItemSelectable(int i) const;
    void SetItemDisabled(int i, bool v);
    bool IsItemDisabled(int i) const;
    void SetItemTooltip(int i, const std::string& text);
    std::string GetItemTooltip(int i) const;
    void SetItemTooltipEnabled(int i, bool v);
    void SetItemCustomFgColor(int i, Color c);
    // The colour set for the item's text, transparent black when none is.
    Color GetItemCustomFgColor(int i) const;
    void SetItemCustomBgColor(int i, Color c);

    SelectModeEnum SelectMode() const { return _selectMode; }
    void SetSelectMode(SelectModeEnum m) { _selectMode = m; }
    bool AllowRmbSelect() const { return _allowRmb; }
    void SetAllowRmbSelect(bool v) { _allowRmb = v; }
    bool AllowReselect() const { return _allowReselect; }
    void SetAllowReselect(bool v) { _allowReselect = v; }
    // Grows to show every row instead of scrolling.
    bool AutoHeight() const { return _autoHeight; }
    void SetAutoHeight(bool v);
    // Icons drawn at this size (0, 0: their own).
    Vector2i FixedIconSize() const { return _fixedIcon; }
    void SetFixedIconSize(Vector2i s);

    void Select(int i, bool single = true);
    void Deselect(int i);
    void DeselectAll();
    bool IsSelected(int i) const;
    std::vector<int> GetSelectedItems() const;
    bool IsAnythingSelected() const;
    void EnsureCurrentIsVisible();
    // The row at a local point; with exact, -1 over the gap between rows and past the last one.
    int GetItemAtPosition(Vector2 position, bool exact = false) const;
    // In content coordinates (not scrolled).
    Rect2 GetItemRect(int i, bool expand = true) const;
    VScrollBar* GetVScrollBar() const { return _scroll; }

    Event<int> ItemSelected;
    Event<int, Vector2, int> ItemClicked;
    Event<int> ItemActivated;
    Event<int, bool> MultiSelected;
    Event<Vector2, int> EmptyClicked;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;
    std::string _GetTooltip(Vector2 at) override;

private:
    struct Item {
        std::string Text;
        Ref<Texture2D> Icon;
        Variant Metadata;
        std::string Tooltip;
        Color Fg, Bg;
        bool HasFg = false, HasBg = false;
        bool Selectable = true, Disabled = false, Selected = false, TooltipEnabled = true;
    };
    bool Valid(int i) const { return i >= 0 && i < int(_items.size()); }
    float RowHeight(const Item& it) const;
    Vector2 IconSize(const Item& it) const;
    void Relayout() const;
    Rect2 ContentRect() const;
    void Changed();
    void UpdateScroll();

    std::vector<Item> _items;
    mutable std::vector<Rect2> _rects; // per row, content coordinates
    mutable bool _layoutDirty = true;
    mutable float _contentHeight = 0;
    VScrollBar* _scroll;
    SelectModeEnum _selectMode = SelectModeEnum::Single;
    Vector2i _fixedIcon;
    int _current = -1;
    int _hovered = -1;
    bool _allowRmb = false;
    bool _allowReselect = false;
    bool _autoHeight = false;
    bool _scrollQueued = false;
};

} // namespace engine
