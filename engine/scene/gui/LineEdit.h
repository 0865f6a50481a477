#pragma once
// A one-line text field: caret, selection, clipboard, secret mode, placeholder, a length limit.
// TextChanged and TextSubmitted come from the user's edits only, never from setting Text.
#include <string>

#include "engine/scene/gui/Control.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

class LineEdit : public Control {
public:
    static constexpr float ClearButtonSize = 12; // pixels, the drawn cross when the theme has no icon

    LineEdit();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    std::string Text() const;
    // Cut to MaxLength; raises no TextChanged. The caret moves to the end.
    void SetText(const std::string& text);
    const std::string& PlaceholderText() const { return _placeholder; }
    void SetPlaceholderText(const std::string& text);
    // 0: no limit. Typed and pasted text is cut to it.
    int MaxLength() const { return _maxLength; }
    void SetMaxLength(int length);
    bool Secret() const { return _secret; }
    void SetSecret(bool secret);
    const std::string& SecretCharacter() const { return _secretChar; }
    void SetSecretCharacter(const std::string& c);
    bool Editable() const { return _editable; }
    void SetEditable(bool editable);
    bool SelectAllOnFocus() const { return _selectAllOnFocus; }
    void SetSelectAllOnFocus(bool v) { _selectAllOnFocus = v; }
    HorizontalAlignment Alignment() const { return _alignment; }
    void SetAlignment(HorizontalAlignment a);
    bool ClearButtonEnabled() const { return _clearButton; }
    void SetClearButtonEnabled(bool v);
    bool ContextMenuEnabled() const { return false; }

    // In code points.
    int CaretColumn() const { return _caret; }
    void SetCaretColumn(int column);
    void SelectAll();
    void Select(int from = 0, int to = -1);
    void Deselect();
    bool HasSelection() const { return _selFrom != _selTo; }
    std::string GetSelectedText() const;
    int GetSelectionFromColumn() const { return std::min(_selFrom, _selTo); }
    int GetSelectionToColumn() const { return std::max(_selFrom, _selTo); }
    void Clear() { SetText(""); }
    // As if typed at the caret (no TextChanged).
    void InsertTextAtCaret(const std::string& text);
    void DeleteText(int from, int to);

    Event<const std::string&> TextChanged;
    Event<const std::string&> TextSubmitted;
    // Typed or pasted text did not fit under MaxLength; carries what was dropped.
    Event<const std::string&> TextChangeRejected;
    Event<> EditingToggled;

    CursorShape GetCursorShape(Vector2 position) const override;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;

private:
    std::u32string Shown() const;
    Rect2 ContentRect() const;
    Rect2 ClearButtonRect() const;
    float TextX() const;
    int ColumnAt(float x) const;
    // Inserts at the caret replacing the selection; false when nothing changed.
    bool UserInsert(const std::u32string& text);
    void UserChanged();
    void EraseSelection();
    void MoveCaret(int to, bool extend);
    void EnsureCaretVisible();
    int WordStart(int from) const;
    int WordEnd(int from) const;

    std::u32string _text;
    std::string _placeholder;
    std::string _secretChar = "\xE2\x80\xA2"; // "•"
    int _maxLength = 0;
    int _caret = 0;
    int _selFrom = 0, _selTo = 0;
    float _scroll = 0;
    HorizontalAlignment _alignment = HorizontalAlignment::Left;
    bool _secret = false;
    bool _editable = true;
    bool _selectAllOnFocus = false;
    bool _clearButton = false;
    bool _selecting = false;
    bool _clearPressed = false;
};

} // namespace engine
