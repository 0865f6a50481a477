#pragma once
// A multi-line text field: typing, line breaks, caret moves, select all, clipboard, wrapping at
// the boundary and vertical scrolling. TextChanged comes from the user's edits only.
#include <string>
#include <vector>

#include "engine/scene/gui/Control.h"

namespace engine {

class VScrollBar;

class TextEdit : public Control {
public:
    enum class LineWrappingMode { None = 0, Boundary = 1 };

    TextEdit();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    std::string Text() const;
    void SetText(const std::string& text);
    const std::string& PlaceholderText() const { return _placeholder; }
    void SetPlaceholderText(const std::string& text) { _placeholder = text; QueueRedraw(); }
    bool Editable() const { return _editable; }
    void SetEditable(bool v) { _editable = v; QueueRedraw(); }
    LineWrappingMode WrapMode() const { return _wrap; }
    void SetWrapMode(LineWrappingMode m);
    int GetLineCount() const { return int(_lines.size()); }
    std::string GetLine(int line) const;
    int GetCaretLine() const { return _line; }
    int GetCaretColumn() const { return _col; }
    void SetCaretLine(int line);
    void SetCaretColumn(int column);
    void SelectAll();
    void Deselect() { _all = false; QueueRedraw(); }
    bool HasSelection() const { return _all && !Text().empty(); }
    void Clear() { SetText(""); }
    void InsertTextAtCaret(const std::string& text);

    Event<> TextChanged;
    Event<> CaretChanged;

protected:
    std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) override;
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;

private:
    struct Row {
        int Line, From, To; // a visual row: a part of one line (code points)
    };
    Rect2 ContentRect() const;
    void Rewrap() const;
    int RowOfCaret() const;
    void Insert(const std::u32string& text);
    void UserChanged();
    void EnsureCaretVisible();
    void UpdateScroll();
    float RowHeight() const;

    std::vector<std::u32string> _lines{U""};
    std::string _placeholder;
    mutable std::vector<Row> _rows;
    mutable bool _wrapDirty = true;
    mutable float _wrapWidth = -1;
    VScrollBar* _scroll;
    LineWrappingMode _wrap = LineWrappingMode::None;
    int _line = 0, _col = 0;
    bool _editable = true;
    bool _all = false;
};

} // namespace engine
