/*
 * Edits and draws one line of text, held as UTF-32 so that caret and selection columns are plain
 * indexes into it. Keyboard and mouse input enters through GuiInputInternal, which edits with
 * helpers such as UserInsert and EraseSelection and then calls UserChanged to raise TextChanged;
 * setters called from code change the text without that event. Measuring and drawing use Shown,
 * the text or its mask, so columns match what is on screen. When the text is wider than the field,
 * _scroll holds how far it is shifted left, and EnsureCaretVisible must run after the caret, text
 * or width changes to keep it right.
 */
#include "engine/scene/gui/LineEdit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/Font.h"
#include "engine/servers/Clipboard.h"

namespace engine {

namespace {
// Anything but white space and these few marks belongs to a word, so "foo_bar" and "a/b" each
// count as one.
bool IsWordChar(char32_t c) { return !Str::IsWhiteSpace(c) && c != U'.' && c != U',' && c != U';' && c != U':' && c != U'-'; }
} // namespace

LineEdit::LineEdit() {
    SetName("LineEdit");
    SetFocusMode(FocusModeEnum::All);
    SetMouseDefaultCursorShape(CursorShape::Ibeam);
}

const std::vector<std::string>& LineEdit::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"LineEdit", "Control"};
    return chain;
}

std::string LineEdit::Text() const { return Str::ToUtf8(_text); }

void LineEdit::SetText(const std::string& text) {
    std::u32string t = Str::ToUtf32(text);
    // Text set from code is cut without raising TextChangeRejected; that event is for what the
    // user enters.
    if (_maxLength > 0 && int(t.size()) > _maxLength) t.resize(size_t(_maxLength));
    _text = t;
    _selFrom = _selTo = 0;
    _caret = int(_text.size());
    // Start from no scroll, so that EnsureCaretVisible shifts the text only as far as the caret at
    // its end needs.
    _scroll = 0;
    EnsureCaretVisible();
    QueueRedraw();
}

void LineEdit::SetPlaceholderText(const std::string& text) {
    _placeholder = text;
    QueueRedraw();
}

void LineEdit::SetMaxLength(int length) {
    // Zero means no limit, and negative lengths are treated the same way.
    _maxLength = std::max(0, length);
    if (_maxLength > 0 && int(_text.size()) > _maxLength) {
        _text.resize(size_t(_maxLength));
        // The caret has to be back inside the shortened text before Deselect, which collapses the
        // selection onto it.
        _caret = std::min(_caret, _maxLength);
        Deselect();
        QueueRedraw();
    }
}

void LineEdit::SetSecret(bool secret) {
    if (_secret == secret) return;
    _secret = secret;
    QueueRedraw();
}

void LineEdit::SetSecretCharacter(const std::string& c) {
    // The mask has one character per column, so only the first character is kept; an empty string
    // falls back to a built-in one.
    _secretChar = c.empty() ? std::string("\xE2\x80\xA2") : Str::Substr(c, 0, 1);
    QueueRedraw();
}

void LineEdit::SetEditable(bool editable) {
    if (_editable == editable) return;
    _editable = editable;
    // Raised in both directions and after the field has changed, so listeners already read the new
    // state.
    EditingToggled.Emit();
    QueueRedraw();
}

void LineEdit::SetAlignment(HorizontalAlignment a) {
    _alignment = a;
    QueueRedraw();
}

void LineEdit::SetClearButtonEnabled(bool v) {
    if (_clearButton == v) return;
    _clearButton = v;
    QueueRedraw();
    // The button reserves width in _GetMinimumSize, so switching it changes the smallest size.
    UpdateMinimumSize();
}

void LineEdit::SetCaretColumn(int column) {
    _caret = std::clamp(column, 0, int(_text.size()));
    EnsureCaretVisible();
    QueueRedraw();
}

void LineEdit::SelectAll() { Select(0, -1); }

// A negative end means the end of the text. The caret is not moved, so input code that selects,
// such as Ctrl+A, sets it afterwards. The ends are stored in the order given: from is the anchor
// and to the moving end.
void LineEdit::Select(int from, int to) {
    int len = int(_text.size());
    if (to < 0) to = len;
    _selFrom = std::clamp(from, 0, len);
    _selTo = std::clamp(to, 0, len);
    QueueRedraw();
}

void LineEdit::Deselect() {
    _selFrom = _selTo = _caret;
    QueueRedraw();
}

std::string LineEdit::GetSelectedText() const {
    if (!HasSelection()) return {};
    // The columns must come in ascending order, because b - a becomes an unsigned length.
    int a = GetSelectionFromColumn(), b = GetSelectionToColumn();
    return Str::ToUtf8(_text.substr(size_t(a), size_t(b - a)));
}

void LineEdit::InsertTextAtCaret(const std::string& text) {
    std::u32string t = Str::ToUtf32(text);
    if (_maxLength > 0) {
        // With a limit of 10 and 8 characters present there is room for 2, so "abc" goes in as
        // "ab". Unlike UserInsert, this neither replaces the selection nor reports the part cut
        // off.
        int room = std::max(0, _maxLength - int(_text.size()));
        if (int(t.size()) > room) t.resize(size_t(room));
    }
    _text.insert(size_t(_caret), t);
    _caret += int(t.size());
    EnsureCaretVisible();
    QueueRedraw();
}

void LineEdit::DeleteText(int from, int to) {
    int len = int(_text.size());
    from = std::clamp(from, 0, len);
    // Clamping the end to no less than from makes a reversed range delete nothing.
    to = std::clamp(to, from, len);
    _text.erase(size_t(from), size_t(to - from));
    // Deleting 2 to 5 moves a caret at 7 to 4, puts one at 4 on 2 and leaves one at 1 alone, so a
    // caret after the cut stays beside the same letter.
    if (_caret > to) _caret -= to - from;
    else if (_caret > from) _caret = from;
    _selFrom = _selTo = _caret;
    QueueRedraw();
}

std::u32string LineEdit::Shown() const {
    if (!_secret) return _text;
    std::u32string mask = Str::ToUtf32(_secretChar);
    char32_t c = mask.empty() ? U'*' : mask[0];
    // One mask character per code point, so caret and selection columns mean the same in the mask
    // as in the real text.
    return std::u32string(_text.size(), c);
}

Rect2 LineEdit::ContentRect() const {
    Rect2 r({0, 0}, Size());
    if (auto style = GetThemeStylebox(_editable ? "normal" : "read_only")) {
        r.Position += style->GetOffset();
        r.Size -= style->GetMinimumSize();
    }
    // The room is kept even while the text is empty and the button is hidden, so the text does not
    // jump when the first character is typed.
    if (_clearButton) r.Size.X -= ClearButtonSize + 4;
    return r;
}

Rect2 LineEdit::ClearButtonRect() const {
    Rect2 c = ContentRect();
    // The area spans the full height of the field, which makes it easier to hit than the drawn
    // cross.
    return {c.End().X + 2, 0, ClearButtonSize + 2, Size().Y};
}

Vector2 LineEdit::_GetMinimumSize() const {
    Vector2 style;
    if (auto s = GetThemeStylebox("normal")) style = s->GetMinimumSize();
    if (auto s = GetThemeStylebox("focus")) {
        Vector2 f = s->GetMinimumSize();
        // The larger of the two boxes on each axis, so gaining focus needs no extra space.
        style = {std::max(style.X, f.X), std::max(style.Y, f.Y)};
    }
    Ref<Font> font = GetThemeFont("font");
    int size = GetThemeFontSize("font_size");
    Vector2 min;
    if (font) {
        min.Y = font->GetHeight(size);
        // The width comes from a number of "M" widths, not from the text, so typing does not
        // resize the field: 4 characters at 10 pixels ask for 40.
        min.X = font->GetStringSize("M", HorizontalAlignment::Left, -1, size).X * float(GetThemeConstant("minimum_character_width"));
    }
    if (_clearButton) min.X += ClearButtonSize + 4;
    return {std::ceil(style.X + min.X), std::ceil(style.Y + min.Y)};
}

float LineEdit::TextX() const {
    Rect2 c = ContentRect();
    Ref<Font> font = GetThemeFont("font");
    if (!font) return c.Position.X;
    int size = GetThemeFontSize("font_size");
    float w = font->GetStringSize(Str::ToUtf8(Shown()), HorizontalAlignment::Left, -1, size).X;
    // Text too wide for the field ignores its alignment and is placed by _scroll alone. Text that
    // fits has a scroll of 0 once EnsureCaretVisible has run.
    if (w > c.Size.X || _alignment == HorizontalAlignment::Left || _alignment == HorizontalAlignment::Fill) return c.Position.X - _scroll;
    if (_alignment == HorizontalAlignment::Center) return c.Position.X + std::floor((c.Size.X - w) / 2);
    return c.Position.X + c.Size.X - w;
}

int LineEdit::ColumnAt(float x) const {
    Ref<Font> font = GetThemeFont("font");
    if (!font) return 0;
    int size = GetThemeFontSize("font_size");
    std::u32string shown = Shown();
    float origin = TextX();
    // The column whose left edge is nearest the point.
    float prev = 0;
    // Each step compares x with the midpoint between two neighbouring column edges. With letters
    // 10 pixels wide and origin 0, x 14 lies before the midpoint 15 and gives column 1, while 16
    // gives column 2. Whole prefixes are measured, so spacing between letters is included.
    for (size_t i = 1; i <= shown.size(); ++i) {
        float w = font->GetStringSize(Str::ToUtf8(shown.substr(0, i)), HorizontalAlignment::Left, -1, size).X;
        if (origin + (prev + w) / 2 > x) return int(i - 1);
        prev = w;
    }
    return int(shown.size());
}

void LineEdit::EnsureCaretVisible() {
    Ref<Font> font = GetThemeFont("font");
    if (!font) return;
    int size = GetThemeFontSize("font_size");
    Rect2 c = ContentRect();
    float caretX = font->GetStringSize(Str::ToUtf8(Shown().substr(0, size_t(_caret))), HorizontalAlignment::Left, -1, size).X;
    float total = font->GetStringSize(Str::ToUtf8(Shown()), HorizontalAlignment::Left, -1, size).X;
    // Text that fits needs no scroll, and an old one must go, or the text would stay shifted after
    // a deletion.
    if (total <= c.Size.X) {
        _scroll = 0;
        return;
    }
    // Scrolls just far enough: with a width of 100 and the caret at 130, the scroll becomes 31 and
    // the caret lands at 99, the last pixel inside.
    if (caretX - _scroll > c.Size.X - 1) _scroll = caretX - c.Size.X + 1;
    if (caretX - _scroll < 0) _scroll = caretX;
    // Limits the scroll after text has been removed, so no wide gap opens at the right; the extra
    // pixel leaves room for the caret after the last letter.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, total - c.Size.X + 1));
}

void LineEdit::EraseSelection() {
    if (!HasSelection()) return;
    int a = GetSelectionFromColumn(), b = GetSelectionToColumn();
    _text.erase(size_t(a), size_t(b - a));
    // The caret goes to the start of the gap, where replacement text belongs. No event is raised
    // here; the caller does that once its edit is complete.
    _caret = a;
    _selFrom = _selTo = a;
}

bool LineEdit::UserInsert(const std::u32string& text) {
    std::u32string before = _text;
    // The selection goes first, so the length it frees counts as room for the new text.
    EraseSelection();
    std::u32string t = text;
    if (_maxLength > 0) {
        int room = std::max(0, _maxLength - int(_text.size()));
        if (int(t.size()) > room) {
            // With a limit of 5, text "abc" and input "wxyz", room is 2: "yz" is reported and "wx"
            // goes in. Listeners are called before the insertion, so Text() does not yet hold the
            // new part.
            TextChangeRejected.Emit(Str::ToUtf8(t.substr(size_t(room))));
            t.resize(size_t(room));
        }
    }
    _text.insert(size_t(_caret), t);
    _caret += int(t.size());
    _selFrom = _selTo = _caret;
    EnsureCaretVisible();
    QueueRedraw();
    // Replacing a selected "a" with "a" returns false, so the caller raises no TextChanged for it.
    return _text != before;
}

void LineEdit::UserChanged() {
    EnsureCaretVisible();
    QueueRedraw();
    // Raised last, when caret and scroll already fit the new text.
    TextChanged.Emit(Text());
}

void LineEdit::MoveCaret(int to, bool extend) {
    // Callers may pass a column one past either end, such as _caret - 1 at column 0; it is clamped
    // here.
    to = std::clamp(to, 0, int(_text.size()));
    if (extend) {
        // The anchor is set only when a selection begins. From column 3, Shift+Right twice gives 3
        // to 4 and then 3 to 5, and moving back past 3 turns the selection round.
        if (!HasSelection()) _selFrom = _caret;
        _selTo = to;
    } else {
        _selFrom = _selTo = to;
    }
    _caret = to;
    EnsureCaretVisible();
    QueueRedraw();
}

int LineEdit::WordStart(int from) const {
    // Separators are skipped before the word: in "foo, bar", going back from 5 passes the space
    // and the comma and stops at 0.
    int i = from;
    while (i > 0 && !IsWordChar(_text[size_t(i - 1)])) --i;
    while (i > 0 && IsWordChar(_text[size_t(i - 1)])) --i;
    return i;
}

int LineEdit::WordEnd(int from) const {
    // The mirror of WordStart: in "foo, bar", going on from 3 skips the comma and the space and
    // stops at 8.
    int n = int(_text.size()), i = from;
    while (i < n && !IsWordChar(_text[size_t(i)])) ++i;
    while (i < n && IsWordChar(_text[size_t(i)])) ++i;
    return i;
}

CursorShape LineEdit::GetCursorShape(Vector2 position) const {
    if (_clearButton && !_text.empty() && ClearButtonRect().HasPoint(position)) return CursorShape::Arrow;
    return Control::GetCursorShape(position);
}

void LineEdit::GuiInputInternal(const Ref<InputEvent>& event) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(event.get())) {
        if (mb->ButtonIndex() != MouseButton::Left) return;
        if (_clearButton && !_text.empty() && ClearButtonRect().HasPoint(mb->Position())) {
            // A press only arms the button; the text is cleared on a release over it. A release
            // elsewhere reaches the reset further down and disarms it.
            if (mb->Pressed()) _clearPressed = true;
            else if (_clearPressed && _editable) {
                _clearPressed = false;
                _text.clear();
                _caret = _selFrom = _selTo = 0;
                UserChanged();
            }
            AcceptEvent();
            return;
        }
        _clearPressed = false;
        if (mb->Pressed()) {
            int col = ColumnAt(mb->Position().X);
            if (mb->DoubleClick()) {
                // WordStart looks at the character before its argument, so col + 1 makes it begin
                // with the one clicked. In "foo bar" at column 4, WordStart(5) gives 4 and
                // WordEnd(4) gives 7, selecting "bar"; WordStart(4) would skip the space and give
                // 0.
                Select(WordStart(std::min(col + 1, int(_text.size()))), WordEnd(col));
                _caret = _selTo;
            } else {
                MoveCaret(col, mb->ShiftPressed());
                _selecting = true;
            }
        } else {
            _selecting = false;
        }
        AcceptEvent();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(event.get())) {
        // The button mask is checked as well, so a drag whose release never arrived stops
        // extending the selection.
        if (_selecting && (mm->ButtonMask() & int(MouseButtonMask::Left))) {
            MoveCaret(ColumnAt(mm->Position().X), true);
            AcceptEvent();
        }
        return;
    }
    auto* k = dynamic_cast<InputEventKey*>(event.get());
    if (!k || !k->Pressed()) return;
    // Meta counts as Ctrl, which covers the Command key on macOS.
    bool ctrl = k->CtrlPressed() || k->MetaPressed();
    bool shift = k->ShiftPressed();
    Key key = k->Keycode();
    if (key == Key::Enter || key == Key::KpEnter) {
        // Enter submits even in a read-only field, and the text is left as it is.
        TextSubmitted.Emit(Text());
        AcceptEvent();
        return;
    }
    if (ctrl && key == Key::A) {
        SelectAll();
        _caret = int(_text.size());
        AcceptEvent();
        return;
    }
    if (ctrl && (key == Key::C || key == Key::X)) {
        // A secret field never hands its text to the clipboard.
        if (HasSelection() && !_secret) Clipboard::Set(GetSelectedText());
        // Cutting needs an editable field; in a read-only one Ctrl+X only copies. The copy is made
        // first, since erasing loses the selection.
        if (key == Key::X && _editable && HasSelection() && !_secret) {
            EraseSelection();
            UserChanged();
        }
        AcceptEvent();
        return;
    }
    if (ctrl && key == Key::V) {
        if (_editable) {
            // One line: line breaks in the pasted text become spaces.
            std::u32string paste = Str::ToUtf32(Clipboard::Get());
            for (char32_t& c : paste)
                if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
            if (UserInsert(paste)) UserChanged();
        }
        AcceptEvent();
        return;
    }
    switch (key) {
    case Key::Backspace:
        if (_editable) {
            if (HasSelection()) EraseSelection();
            else if (_caret > 0) {
                // With Ctrl the deletion reaches back to the start of the word; otherwise it takes
                // one code point.
                int from = ctrl ? WordStart(_caret) : _caret - 1;
                _text.erase(size_t(from), size_t(_caret - from));
                _caret = from;
                _selFrom = _selTo = _caret;
            } else {
                // At column 0 nothing changes, so the key is consumed without raising TextChanged.
                AcceptEvent();
                return;
            }
            UserChanged();
        }
        AcceptEvent();
        return;
    case Key::Delete:
        if (_editable) {
            if (HasSelection()) EraseSelection();
            else if (_caret < int(_text.size())) {
                int to = ctrl ? WordEnd(_caret) : _caret + 1;
                _text.erase(size_t(_caret), size_t(to - _caret));
            } else {
                AcceptEvent();
                return;
            }
            UserChanged();
        }
        AcceptEvent();
        return;
    case Key::Left:
        // Without Shift, an arrow first collapses the selection to its edge and goes no further:
        // for 2 to 5, Left puts the caret at 2 and Right at 5.
        if (HasSelection() && !shift) MoveCaret(GetSelectionFromColumn(), false);
        else MoveCaret(ctrl ? WordStart(_caret) : _caret - 1, shift);
        AcceptEvent();
        return;
    case Key::Right:
        if (HasSelection() && !shift) MoveCaret(GetSelectionToColumn(), false);
        else MoveCaret(ctrl ? WordEnd(_caret) : _caret + 1, shift);
        AcceptEvent();
        return;
    // A single line: Up goes to the start and Down to the end, so the arrows stay in the field.
    case Key::Up:
    case Key::Home:
        MoveCaret(0, shift);
        AcceptEvent();
        return;
    case Key::Down:
    case Key::End:
        MoveCaret(int(_text.size()), shift);
        AcceptEvent();
        return;
    default: break;
    }
    // Typed characters (with Ctrl held they are shortcuts, not text).
    if (k->Unicode() >= 0x20 && k->Unicode() != 0x7F && !ctrl) {
        // Typing takes the same path as pasting, so it replaces the selection and obeys the length
        // limit. A read-only field consumes the key without changing anything.
        if (_editable && UserInsert(std::u32string(1, k->Unicode()))) UserChanged();
        AcceptEvent();
    }
}

void LineEdit::NotificationInternal(int what) {
    if (what == NotificationFocusEnter) {
        if (_selectAllOnFocus) {
            SelectAll();
            // SelectAll leaves the caret alone, so it is moved to the end to match the selection.
            _caret = int(_text.size());
        }
        QueueRedraw();
    } else if (what == NotificationFocusExit) {
        // Losing focus ends a drag but keeps the selection, which DrawInternal hides until focus
        // returns.
        _selecting = false;
        QueueRedraw();
    } else if (what == NotificationResized || what == NotificationThemeChanged) {
        // The scroll was worked out for the old width or font.
        EnsureCaretVisible();
    }
}

void LineEdit::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    if (auto style = GetThemeStylebox(_editable ? "normal" : "read_only")) style->Draw(this, rect);
    if (HasFocus())
        if (auto focus = GetThemeStylebox("focus")) focus->Draw(this, rect);
    Ref<Font> font = GetThemeFont("font");
    if (!font) return;
    int size = GetThemeFontSize("font_size");
    Rect2 c = ContentRect();
    float y = c.Position.Y + std::floor((c.Size.Y - font->GetHeight(size)) / 2);
    float baseline = y + font->GetAscent(size);
    float x = TextX();
    std::u32string shown = Shown();
    // Width of the first n shown characters, which is also the distance of column n from x.
    auto widthOf = [&](size_t n) { return font->GetStringSize(Str::ToUtf8(shown.substr(0, n)), HorizontalAlignment::Left, -1, size).X; };

    if (HasSelection() && HasFocus()) {
        float a = widthOf(size_t(GetSelectionFromColumn())), b = widthOf(size_t(GetSelectionToColumn()));
        Rect2 sel{x + a, y, b - a, font->GetHeight(size)};
        // Scrolled text can run past the content area, so the highlight is cut to it and dropped
        // when nothing remains.
        sel = sel.Intersection(c);
        if (sel.HasArea()) DrawRect(sel, GetThemeColor("selection_color"));
    }
    if (shown.empty()) {
        if (!_placeholder.empty()) {
            // TextX aligns the shown text, which is empty here, so the placeholder works out its
            // own position from its own width.
            float px = c.Position.X;
            float pw = font->GetStringSize(_placeholder, HorizontalAlignment::Left, -1, size).X;
            if (_alignment == HorizontalAlignment::Center) px += std::floor((c.Size.X - pw) / 2);
            else if (_alignment == HorizontalAlignment::Right) px += c.Size.X - pw;
            DrawString(font, {px, baseline}, _placeholder, HorizontalAlignment::Left, c.Size.X, size, GetThemeColor("font_placeholder_color"));
        }
    } else {
        Color color = GetThemeColor(_editable ? "font_color" : "font_uneditable_color");
        int outline = GetThemeConstant("outline_size");
        std::string text = Str::ToUtf8(shown);
        if (outline > 0) DrawStringOutline(font, {x, baseline}, text, HorizontalAlignment::Left, -1, size, outline, GetThemeColor("font_outline_color"));
        DrawString(font, {x, baseline}, text, HorizontalAlignment::Left, -1, size, color);
    }
    if (HasFocus() && _editable) {
        // The caret stands a pixel left of its column, so it never covers the letter after it (at column 0 it sits
        // in the box's margin, before the first letter or the placeholder).
        float w = float(std::max(1, GetThemeConstant("caret_width")));
        float cx = std::floor(x + widthOf(size_t(_caret)));
        cx = std::clamp(cx, c.Position.X, c.End().X);
        // For a column at 40 and a width of 1 the bar covers 38 to 39. The lower bound of 0 keeps
        // it inside the control when the margin is narrow.
        DrawRect({std::max(0.0f, cx - w - 1), y, w, font->GetHeight(size)}, GetThemeColor("caret_color"));
    }
    if (_clearButton && !_text.empty()) {
        Rect2 b = ClearButtonRect();
        Vector2 mid = b.GetCenter();
        // Half the length of the cross along each axis, with 2 pixels of margin: a button size of
        // 16 would give 6.
        float h = ClearButtonSize / 2 - 2;
        Color cc = GetThemeColor(_clearPressed ? "clear_button_color_pressed" : "clear_button_color");
        DrawLine(mid - Vector2(h, h), mid + Vector2(h, h), cc, 1.5f, true);
        DrawLine(mid + Vector2(-h, h), mid + Vector2(h, -h), cc, 1.5f, true);
    }
}

std::function<void()> LineEdit::ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner) {
    if (signal == "text_changed") return HookSignal(TextChanged, fn, owner);
    if (signal == "text_submitted") return HookSignal(TextSubmitted, fn, owner);
    if (signal == "text_change_rejected") return HookSignal(TextChangeRejected, fn, owner);
    if (signal == "editing_toggled") return HookSignal(EditingToggled, fn, owner);
    // Names not matched above are left to the base control.
    return Control::ConnectSignalInternal(signal, fn, owner);
}

} // namespace engine
