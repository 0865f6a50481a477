#pragma once
// A menu of items shown above everything at a position (in the same logical units as a control's
// GlobalPosition). Closes on a choice or a press outside; disabled items and separators cannot be chosen.
#include <string>
#include <vector>

#include "engine/core/Variant.h"
#include "engine/scene/gui/Control.h"

namespace engine {

class Texture2D;

class PopupMenu : public Control {
public:
    PopupMenu();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    void Clear();
    // id -1 takes the item's index.
    void AddItem(const std::string& text, int id = -1);
    void AddIconItem(const Ref<Texture2D>& icon, const std::string& text, int id = -1);
    // A line, with a caption when `label` is not empty.
    void AddSeparator(const std::string& label = "", int id = -1);
    int ItemCount() const { return int(_items.size()); }
    std::string GetItemText(int index) const;
    void SetItemText(int index, const std::string& text);
    int GetItemId(int index) const;
    int GetItemIndex(int id) const;
    void SetItemDisabled(int index, bool disabled);
    bool IsItemDisabled(int index) const;
    bool IsItemSeparator(int index) const;
    void SetItemMetadata(int index, const Variant& data);
    Variant GetItemMetadata(int index) const;
    void SetItemTooltip(int index, const std::string& text);
    int GetFocusedItem() const { return _hovered; }

    // Shows the menu at Position (or at `position` when given), sized to its content.
    void Popup();
    void PopupAt(Vector2 position);
    bool HideOnItemSelection() const { return _hideOnSelect; }
    void SetHideOnItemSelection(bool v) { _hideOnSelect = v; }

    Event<int> IdPressed;
    Event<int> IndexPressed;
    Event<int> IdFocused;
    Event<> PopupHide;
    Event<> AboutToPopup;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    std::string _GetTooltip(Vector2 at) override;
    void OnVisibilityChangedInternal(bool visibleInTree) override;

private:
    struct Item {
        std::string Text;
        Ref<Texture2D> Icon;
        int Id = 0;
        bool Disabled = false;
        bool Separator = false;
        Variant Metadata;
        std::string Tooltip;
    };
    float ItemHeight(const Item& item) const;
    int ItemAt(Vector2 local) const;
    void Activate(int index);
    void MoveHover(int step);

    std::vector<Item> _items;
    int _hovered = -1;
    bool _hideOnSelect = true;
    bool _pressedInside = false;
};

} // namespace engine
