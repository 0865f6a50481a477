#pragma once
// A button showing one of several items; pressing it opens a menu of them. Select from code raises
// nothing; a choice by the user raises ItemSelected.
#include "engine/scene/gui/Button.h"

namespace engine {

class PopupMenu;

class OptionButton : public Button {
public:
    OptionButton();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    void Clear();
    void AddItem(const std::string& text, int id = -1);
    void AddIconItem(const Ref<Texture2D>& icon, const std::string& text, int id = -1);
    void AddSeparator(const std::string& text = "");
    int ItemCount() const;
    std::string GetItemText(int index) const;
    void SetItemText(int index, const std::string& text);
    int GetItemId(int index) const;
    int GetItemIndex(int id) const;
    void SetItemDisabled(int index, bool disabled);
    void SetItemMetadata(int index, const Variant& data);
    Variant GetItemMetadata(int index) const;
    // -1 when nothing is selected.
    int Selected() const { return _selected; }
    void Select(int index);
    int GetSelectedId() const;
    Variant GetSelectedMetadata() const;
    PopupMenu* GetPopup() const { return _popup; }

    Event<int> ItemSelected;
    Event<int> ItemFocused;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void _Pressed() override;

private:
    float ArrowWidth() const;
    PopupMenu* _popup;
    int _selected = -1;
};

} // namespace engine
