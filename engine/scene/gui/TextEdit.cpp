/*
 * Holds text as a list of code point lines and edits, scrolls and draws it. Each line is mapped to
 * one or more visual rows, cached by Rewrap and rebuilt when marked dirty or when the content
 * width changes, so code that alters lines must set that flag. Input changes the lines and caret,
 * then UserChanged refreshes the scroll range, brings the caret into view and emits the change
 * event. The selection lies between an anchor and the caret, in either order. The line list must
 * never be empty, since caret code indexes it without checking.
 */
#include "engine/scene/gui/TextEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/Clipboard.h"

namespace engine {

TextEdit::TextEdit() {
    SetName("TextEdit");
    SetFocusMode(FocusModeEnum::All);
    SetClipContents(true);
    SetMouseDefaultCursorShape(CursorShape::Ibeam);
    _scroll = new VScrollBar();
    _scroll->SetName("_v_scroll");
    AddChild(_scroll);
    _scroll->SetAnchorsPreset(LayoutPreset::RightWide);
    _scroll->SetVisible(false);
    // Scrolling only needs a redraw, because DrawInternal reads the bar's value each time and the
    // rows themselves don't move.
    _scroll->ValueChanged.Connect([this](double) { QueueRedraw(); }, this);
}

const std::vector<std::string>& TextEdit::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"TextEdit", "Control"};
    return chain;
}

std::string TextEdit::Text() const {
    std::string out;
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (i) out += '\n';
        out += Str::ToUtf8(_lines[i]);
    }
    return out;
}

// Drops carriage returns, so "a\r\nb" becomes two lines. The caret stays where it was as far as
// the new text allows, and the selection is dropped because its anchor may no longer exist.
void TextEdit::SetText(const std::string& text) {
    _lines.clear();
    std::u32string all = Str::ToUtf32(text);
    std::u32string cur;
    for (char32_t c : all) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            _lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Pushed even when empty: empty text must still give one line, and a trailing newline gives an
    // empty last line.
    _lines.push_back(cur);
    _line = std::min(_line, int(_lines.size()) - 1);
    // Needs the line clamped first, as the limit is that line's length.
    _col = std::min(_col, int(_lines[size_t(_line)].size()));
    _sel = false;
    _wrapDirty = true;
    UpdateScroll();
    QueueRedraw();
}

std::string TextEdit::GetLine(int line) const {
    return line >= 0 && line < int(_lines.size()) ? Str::ToUtf8(_lines[size_t(line)]) : std::string();
}

void TextEdit::SetWrapMode(LineWrappingMode m) {
    _wrap = m;
    _wrapDirty = true;
    QueueRedraw();
}

void TextEdit::SetCaretLine(int line) {
    // Out-of-range lines go to the nearest valid one, and the column is then cut to the length of
    // the new line.
    _line = std::clamp(line, 0, int(_lines.size()) - 1);
    _col = std::min(_col, int(_lines[size_t(_line)].size()));
    EnsureCaretVisible();
    QueueRedraw();
}

void TextEdit::SetCaretColumn(int column) {
    _col = std::clamp(column, 0, int(_lines[size_t(_line)].size()));
    QueueRedraw();
}

void TextEdit::SelectAll() { Select(0, 0, int(_lines.size()) - 1, int(_lines.back().size())); }

void TextEdit::Select(int fromLine, int fromColumn, int toLine, int toColumn) {
    auto clampPos = [&](int& l, int& c) {
        // The line is clamped before the column because the column's limit depends on it. The ends
        // are not swapped, so the caret may sit before the anchor.
        l = std::clamp(l, 0, int(_lines.size()) - 1);
        c = std::clamp(c, 0, int(_lines[size_t(l)].size()));
    };
    clampPos(fromLine, fromColumn);
    clampPos(toLine, toColumn);
    _anchorLine = fromLine;
    _anchorCol = fromColumn;
    _line = toLine;
    _col = toColumn;
    _sel = true;
    QueueRedraw();
}

void TextEdit::SelectionRange(int& fl, int& fc, int& tl, int& tc) const {
    bool anchorFirst = _anchorLine < _line || (_anchorLine == _line && _anchorCol <= _col);
    fl = anchorFirst ? _anchorLine : _line;
    fc = anchorFirst ? _anchorCol : _col;
    tl = anchorFirst ? _line : _anchorLine;
    tc = anchorFirst ? _col : _anchorCol;
}

std::string TextEdit::GetSelectedText() const {
    if (!HasSelection()) return {};
    int fl, fc, tl, tc;
    SelectionRange(fl, fc, tl, tc);
    if (fl == tl) return Str::ToUtf8(_lines[size_t(fl)].substr(size_t(fc), size_t(tc - fc)));
    // Takes the rest of the first line, the whole lines between, and the last line up to its end
    // column, joined by newlines.
    std::u32string out = _lines[size_t(fl)].substr(size_t(fc));
    for (int l = fl + 1; l < tl; ++l) out += U"\n" + _lines[size_t(l)];
    out += U"\n" + _lines[size_t(tl)].substr(0, size_t(tc));
    return Str::ToUtf8(out);
}

// Removes the selected text and leaves the caret at its start. Scrolling, redrawing and signals
// are left to the caller.
void TextEdit::DeleteSelection() {
    if (!HasSelection()) {
        // Also clears the flag of a selection whose ends coincide, so a later extending move sets
        // a new anchor.
        _sel = false;
        return;
    }
    int fl, fc, tl, tc;
    SelectionRange(fl, fc, tl, tc);
    // Copied before the resize, which would cut it off when both ends are on one line. With "abc",
    // "def", "ghi" selected from (0, 1) to (2, 2), "a" and "i" join to "ai" and the last two lines
    // are erased.
    std::u32string tail = _lines[size_t(tl)].substr(size_t(tc));
    _lines[size_t(fl)].resize(size_t(fc));
    _lines[size_t(fl)] += tail;
    _lines.erase(_lines.begin() + fl + 1, _lines.begin() + tl + 1);
    _line = fl;
    _col = fc;
    _sel = false;
    _wrapDirty = true;
}

void TextEdit::MoveCaretTo(int line, int column, bool extend) {
    // The anchor is taken before the caret moves, and only when no selection is under way, so
    // repeated extending moves keep the first anchor.
    if (extend && !_sel) {
        _sel = true;
        _anchorLine = _line;
        _anchorCol = _col;
    } else if (!extend) {
        _sel = false;
    }
    _line = std::clamp(line, 0, int(_lines.size()) - 1);
    _col = std::clamp(column, 0, int(_lines[size_t(_line)].size()));
    EnsureCaretVisible();
}

// Height of one visual row. Row positions, hit tests and the scroll range all multiply by it, so
// they must share this one value.
float TextEdit::RowHeight() const {
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    return (font ? font->GetHeight(size) : 16) + float(GetThemeConstant("line_spacing"));
}

Rect2 TextEdit::ContentRect() const {
    Rect2 r({0, 0}, Size());
    if (auto style = GetThemeStylebox("normal")) {
        r.Position += style->GetOffset();
        r.Size -= style->GetMinimumSize();
    }
    // A visible scroll bar narrows the text area, so showing or hiding it can change where lines
    // wrap.
    if (_scroll->Visible()) r.Size.X -= _scroll->GetCombinedMinimumSize().X;
    return r;
}

// Const because it only refreshes the mutable row cache, which lets drawing and caret lookups call
// it freely. It costs little when neither text nor width has changed.
void TextEdit::Rewrap() const {
    float width = ContentRect().Size.X;
    if (!_wrapDirty && width == _wrapWidth) return;
    _wrapDirty = false;
    _wrapWidth = width;
    _rows.clear();
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    for (int l = 0; l < int(_lines.size()); ++l) {
        const std::u32string& text = _lines[size_t(l)];
        if (_wrap == LineWrappingMode::None || !font || width <= 0) {
            // Without wrapping, a font or any width, each line is a single row.
            _rows.push_back({l, 0, int(text.size())});
            continue;
        }
        std::string utf8 = Str::ToUtf8(text);
        auto ranges = font->BreakLines(utf8, width, size, TextServer::AutowrapMode::WordSmart);
        if (ranges.empty()) {
            // An empty line still needs a row, or the caret could not be shown on it.
            _rows.push_back({l, 0, 0});
            continue;
        }
        // Byte ranges back to code points; a row runs to the start of the next.
        std::vector<int> starts;
        // In "éa b" the "b" starts at byte 4, as "é" takes two bytes, but at code point 3. The
        // caret and rows count code points.
        for (auto& r : ranges) starts.push_back(int(Str::CodePointCount(std::string_view(utf8).substr(0, r.Start))));
        for (size_t i = 0; i < starts.size(); ++i)
            _rows.push_back({l, starts[i], i + 1 < starts.size() ? starts[i + 1] : int(text.size())});
    }
}

int TextEdit::RowOfCaret() const {
    Rewrap();
    for (int i = 0; i < int(_rows.size()); ++i) {
        const Row& r = _rows[size_t(i)];
        // At a wrap the shared column belongs to the following row. For rows 0 to 6 and 6 to 10 of
        // one line, column 6 is on the second; column 10 is too, because a line's last row also
        // owns its end.
        bool last = i + 1 == int(_rows.size()) || _rows[size_t(i + 1)].Line != r.Line;
        if (r.Line == _line && _col >= r.From && (_col < r.To || last)) return i;
    }
    return 0;
}

Vector2 TextEdit::_GetMinimumSize() const {
    Vector2 style = GetThemeStylebox("normal") ? GetThemeStylebox("normal")->GetMinimumSize() : Vector2();
    // Asks for one row plus the style's own margins, rounded up to a whole unit.
    return {style.X, style.Y + std::ceil(RowHeight())};
}

// Matches the scroll bar to the row count. Its range is the height of all rows and its page the
// visible height.
void TextEdit::UpdateScroll() {
    Rewrap();
    float content = float(_rows.size()) * RowHeight();
    float view = Size().Y;
    if (auto style = GetThemeStylebox("normal")) view -= style->GetMinimumSize().Y;
    bool need = content > view;
    if (need != _scroll->Visible()) {
        _scroll->SetVisible(need);
        // The bar's width has just been taken from or given back to the text, so rows are rebuilt
        // and counted again. Visibility is decided once per call, which prevents flipping back and
        // forth when the text only just fits.
        _wrapDirty = true;
        Rewrap();
        content = float(_rows.size()) * RowHeight();
    }
    _scroll->SetMaxValue(content);
    _scroll->SetPage(std::max(0.0f, view));
}

void TextEdit::EnsureCaretVisible() {
    // The bar's range and page must be current before its value is set from them.
    UpdateScroll();
    float y = float(RowOfCaret()) * RowHeight();
    double v = _scroll->Value();
    if (y < v) _scroll->SetValue(y);
    else if (y + RowHeight() > v + _scroll->Page()) _scroll->SetValue(y + RowHeight() - _scroll->Page());
}

// Puts text at the caret in place of the selection and moves the caret past it. It neither redraws
// nor emits, so callers follow it with EnsureCaretVisible or UserChanged.
void TextEdit::Insert(const std::u32string& text) {
    DeleteSelection();
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            // Splits the line at the caret. A newline at column 2 of "abcd" gives "ab" and "cd",
            // with the caret at the start of "cd".
            std::u32string rest = _lines[size_t(_line)].substr(size_t(_col));
            _lines[size_t(_line)].resize(size_t(_col));
            _lines.insert(_lines.begin() + _line + 1, rest);
            ++_line;
            _col = 0;
        } else {
            _lines[size_t(_line)].insert(size_t(_col), 1, c);
            ++_col;
        }
    }
    _wrapDirty = true;
}

// For calls from code: it works on a read-only field too and does not emit TextChanged.
void TextEdit::InsertTextAtCaret(const std::string& text) {
    Insert(Str::ToUtf32(text));
    EnsureCaretVisible();
    QueueRedraw();
}

void TextEdit::UserChanged() {
    _wrapDirty = true;
    EnsureCaretVisible();
    QueueRedraw();
    // Emitted last, so handlers see the final text, caret and scroll position.
    TextChanged.Emit();
}

// Turns a point in the control into a text position. Points above or below the text land on the
// first or last row.
void TextEdit::CaretAt(Vector2 position, int& line, int& column) {
    Rewrap();
    Rect2 c = ContentRect();
    int row = int(std::floor((position.Y - c.Position.Y + float(_scroll->Value())) / RowHeight()));
    row = std::clamp(row, 0, int(_rows.size()) - 1);
    const Row& r = _rows[size_t(row)];
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    const std::u32string& text = _lines[size_t(r.Line)];
    int col = r.To;
    for (int i = r.From; i < r.To && font; ++i) {
        // Measures the whole stretch from the row's start, as drawing the caret does, so both
        // agree. The first character whose right edge passes the point gets the caret before it;
        // beyond them all, the row's end is used.
        float w = font->GetStringSize(Str::ToUtf8(text.substr(size_t(r.From), size_t(i - r.From + 1))), HorizontalAlignment::Left, -1, size).X;
        if (c.Position.X + w > position.X) {
            col = i;
            break;
        }
    }
    line = r.Line;
    column = col;
}

void TextEdit::GuiInputInternal(const Ref<InputEvent>& event) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (mb->Pressed() && (mb->ButtonIndex() == MouseButton::WheelUp || mb->ButtonIndex() == MouseButton::WheelDown)) {
            double before = _scroll->Value();
            _scroll->Scroll((mb->ButtonIndex() == MouseButton::WheelUp ? -3 : 3) * RowHeight() * mb->Factor());
            // Accepted only if the value moved, so at either end of the range the wheel event
            // stays unaccepted.
            if (_scroll->Value() != before) AcceptEvent();
            return;
        }
        if (mb->ButtonIndex() == MouseButton::Left) {
            if (mb->Pressed()) {
                int line, col;
                CaretAt(mb->Position(), line, col);
                MoveCaretTo(line, col, mb->ShiftPressed());
                _dragging = true;
                CaretChanged.Emit();
            } else {
                _dragging = false;
            }
            QueueRedraw();
            AcceptEvent();
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        // The button mask is checked as well, so a drag whose release never arrived here does not
        // go on selecting.
        if (_dragging && (mm->ButtonMask() & int(MouseButtonMask::Left))) {
            int line, col;
            CaretAt(mm->Position(), line, col);
            if (line != _line || col != _col) {
                // The press left the caret at its start point without a selection, so the first
                // extending move anchors there. With Shift held, the earlier anchor is kept.
                MoveCaretTo(line, col, true);
                CaretChanged.Emit();
                QueueRedraw();
            }
            AcceptEvent();
        }
        return;
    }
    auto* k = dynamic_cast<InputEventKey*>(event.get());
    if (!k || !k->Pressed()) return;
    // Either Ctrl or Meta triggers the shortcuts.
    bool ctrl = k->CtrlPressed() || k->MetaPressed();
    bool shift = k->ShiftPressed();
    Key key = k->Keycode();
    auto done = [&] {
        CaretChanged.Emit();
        QueueRedraw();
        AcceptEvent();
    };
    if (ctrl && key == Key::A) return SelectAll(), AcceptEvent();
    if (ctrl && (key == Key::C || key == Key::X)) {
        if (HasSelection()) {
            Clipboard::Set(GetSelectedText());
            // On a read-only field, cut acts as copy.
            if (key == Key::X && _editable) {
                DeleteSelection();
                UserChanged();
            }
        }
        return AcceptEvent();
    }
    if (ctrl && key == Key::V) {
        if (_editable) {
            Insert(Str::ToUtf32(Clipboard::Get()));
            UserChanged();
        }
        return AcceptEvent();
    }
    switch (key) {
    case Key::Enter:
    case Key::KpEnter:
        if (_editable) {
            Insert(U"\n");
            UserChanged();
        }
        return done();
    case Key::Backspace:
        if (!_editable) return done();
        if (HasSelection()) {
            DeleteSelection();
        } else if (_col > 0) {
            _lines[size_t(_line)].erase(size_t(_col - 1), 1);
            --_col;
        } else if (_line > 0) {
            // Taken before the join, while it is still the old length: joining "ab" and "cd" puts
            // the caret at column 2, between them.
            _col = int(_lines[size_t(_line - 1)].size());
            _lines[size_t(_line - 1)] += _lines[size_t(_line)];
            _lines.erase(_lines.begin() + _line);
            --_line;
        } else {
            return done();
        }
        UserChanged();
        return done();
    case Key::Delete:
        if (!_editable) return done();
        if (HasSelection()) {
            DeleteSelection();
        } else if (_col < int(_lines[size_t(_line)].size())) {
            _lines[size_t(_line)].erase(size_t(_col), 1);
        } else if (_line + 1 < int(_lines.size())) {
            // At the end of a line, the next line is pulled up and the caret stays put.
            _lines[size_t(_line)] += _lines[size_t(_line + 1)];
            _lines.erase(_lines.begin() + _line + 1);
        } else {
            return done();
        }
        UserChanged();
        return done();
    case Key::Left:
        // Without Shift, a selection collapses to its start instead of moving one character; Right
        // collapses it to its end.
        if (HasSelection() && !shift) {
            int fl, fc, tl, tc;
            SelectionRange(fl, fc, tl, tc);
            MoveCaretTo(fl, fc, false);
        } else if (_col > 0) {
            MoveCaretTo(_line, _col - 1, shift);
        } else if (_line > 0) {
            MoveCaretTo(_line - 1, int(_lines[size_t(_line - 1)].size()), shift);
        } else if (!shift) {
            _sel = false;
        }
        return done();
    case Key::Right:
        if (HasSelection() && !shift) {
            int fl, fc, tl, tc;
            SelectionRange(fl, fc, tl, tc);
            MoveCaretTo(tl, tc, false);
        } else if (_col < int(_lines[size_t(_line)].size())) {
            MoveCaretTo(_line, _col + 1, shift);
        } else if (_line + 1 < int(_lines.size())) {
            MoveCaretTo(_line + 1, 0, shift);
        } else if (!shift) {
            _sel = false;
        }
        return done();
    case Key::Up:
        // Moves by text lines, not by wrapped rows. MoveCaretTo cuts the column, so going from
        // column 8 to a line of 3 characters ends at column 3.
        MoveCaretTo(std::max(0, _line - 1), _col, shift);
        return done();
    case Key::Down:
        MoveCaretTo(std::min(int(_lines.size()) - 1, _line + 1), _col, shift);
        return done();
    case Key::Home:
        MoveCaretTo(_line, 0, shift);
        return done();
    case Key::End:
        MoveCaretTo(_line, int(_lines[size_t(_line)].size()), shift);
        return done();
    case Key::Tab: return; // focus moves on
    default: break;
    }
    // Control characters and 0x7F are not text, and Ctrl or Meta combinations must not type their
    // letter.
    if (k->Unicode() >= 0x20 && k->Unicode() != 0x7F && !ctrl) {
        if (_editable) {
            Insert(std::u32string(1, k->Unicode()));
            UserChanged();
        }
        AcceptEvent();
    }
}

void TextEdit::NotificationInternal(int what) {
    if (what == NotificationResized || what == NotificationThemeChanged) {
        _wrapDirty = true;
        // Deferred so that the scroll bar is not shown or hidden while the notification is still
        // being handled.
        if (IsInsideTree()) CallDeferred([this] { UpdateScroll(); });
    }
    if (what == NotificationFocusEnter || what == NotificationFocusExit) QueueRedraw();
}

void TextEdit::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    if (auto style = GetThemeStylebox(_editable ? "normal" : "read_only")) style->Draw(this, rect);
    if (HasFocus())
        if (auto focus = GetThemeStylebox("focus")) focus->Draw(this, rect);
    Ref<Font> font = GetThemeFont("font");
    if (!font) return;
    int size = GetThemeFontSize("font_size");
    Rewrap();
    Rect2 c = ContentRect();
    float rowH = RowHeight();
    float scroll = float(_scroll->Value());
    float ascent = font->GetAscent(size);
    // The placeholder shows only for a single empty line; two empty lines already count as text.
    bool empty = _lines.size() == 1 && _lines[0].empty();
    if (empty && !_placeholder.empty())
        DrawString(font, {c.Position.X, c.Position.Y + ascent}, _placeholder, HorizontalAlignment::Left, -1, size,
                   GetThemeColor("font_placeholder_color"));
    Color color = GetThemeColor(_editable ? "font_color" : "font_readonly_color");
    int caretRow = RowOfCaret();
    for (int i = 0; i < int(_rows.size()); ++i) {
        float y = c.Position.Y + float(i) * rowH - scroll;
        // Rows wholly outside the control are skipped before any text is converted or measured.
        if (y + rowH < 0 || y > Size().Y) continue;
        const Row& r = _rows[size_t(i)];
        std::string text = Str::ToUtf8(_lines[size_t(r.Line)].substr(size_t(r.From), size_t(r.To - r.From)));
        if (HasSelection()) {
            // The part of this row inside the selection.
            int fl, fc, tl, tc;
            SelectionRange(fl, fc, tl, tc);
            if (r.Line >= fl && r.Line <= tl) {
                // Clips the selection to this row. For a row of columns 6 to 10 and a selection
                // from column 8 into the next line, columns 8 to 10 are marked.
                int from = r.Line == fl ? std::max(fc, r.From) : r.From;
                int to = r.Line == tl ? std::min(tc, r.To) : r.To;
                bool lineBreakSelected = r.Line < tl && r.To == int(_lines[size_t(r.Line)].size());
                if (from < to || (from <= to && lineBreakSelected && from >= r.From)) {
                    const std::u32string& line = _lines[size_t(r.Line)];
                    float x0 = font->GetStringSize(Str::ToUtf8(line.substr(size_t(r.From), size_t(from - r.From))), HorizontalAlignment::Left, -1, size).X;
                    float x1 = font->GetStringSize(Str::ToUtf8(line.substr(size_t(r.From), size_t(to - r.From))), HorizontalAlignment::Left, -1, size).X;
                    // A selected line break shows as 4 extra units of width, which also makes
                    // selected empty lines visible.
                    if (lineBreakSelected && r.To == to) x1 += 4;
                    DrawRect({c.Position.X + x0, y, x1 - x0, rowH}, GetThemeColor("selection_color"));
                }
            }
        }
        if (!text.empty()) DrawString(font, {c.Position.X, y + ascent}, text, HorizontalAlignment::Left, -1, size, color);
        if (i == caretRow && HasFocus() && _editable) {
            // Only the text between the row's start and the caret counts, since a wrapped row is
            // drawn from the left edge again.
            std::string before = Str::ToUtf8(_lines[size_t(r.Line)].substr(size_t(r.From), size_t(std::max(0, _col - r.From))));
            float cx = std::floor(c.Position.X + font->GetStringSize(before, HorizontalAlignment::Left, -1, size).X);
            DrawRect({cx, y, float(std::max(1, GetThemeConstant("caret_width"))), font->GetHeight(size)}, GetThemeColor("caret_color"));
        }
    }
}

// Maps signal names to this class's events and passes other names on to Control.
std::function<void()> TextEdit::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "text_changed") return HookSignal(TextChanged, fn, owner);
    if (signal == "caret_changed") return HookSignal(CaretChanged, fn, owner);
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
