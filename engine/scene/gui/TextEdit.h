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
    // Selects everything and puts the caret at the end.
    void SelectAll();
    // From the (line, column) where it began to where it ends; the caret goes to the end.
    void Select(int fromLine, int fromColumn, int toLine, int toColumn);
    void Deselect() { _sel = false; QueueRedraw(); }
    bool HasSelection() const { return _sel && (_anchorLine != _line || _anchorCol != _col); }
    std::string GetSelectedText() const;
    void Clear() { SetText(""); }
    void InsertTextAtCaret(const std::string& text);
    VScrollBar* GetVScrollBar() const { return _scroll; }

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
    void CaretAt(Vector2 position, int& line, int& column);
    // Ordered ends of the selection.
    void SelectionRange(int& fromLine, int& fromCol, int& toLine, int& toCol) const;
    void DeleteSelection();
    // Moves the caret; with `extend` the selection grows from where the caret was.
    void MoveCaretTo(int line, int column, bool extend);

    std::vector<std::u32string> _lines{U""};
    std::string _placeholder;
    mutable std::vector<Row> _rows;
    mutable bool _wrapDirty = true;
    mutable float _wrapWidth = -1;
    VScrollBar* _scroll;
    LineWrappingMode _wrap = LineWrappingMode::None;
    int _line = 0, _col = 0;
    bool _editable = true;
    bool _sel = false;
    int _anchorLine = 0, _anchorCol = 0;
    bool _dragging = false; // the left button selects as it moves
};

} // namespace engine
