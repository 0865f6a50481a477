/*
 * Turns text into spans of uniform style, breaks them into lines of positioned pieces and draws
 * the lines in view. Parse appends to _spans; Relayout places whatever spans have no entry in
 * _starts yet, so adding text to a long log costs only the new part. Each _starts entry records
 * where the layout stood when its span began, which lets TruncateLayout rewind to it. Layout is
 * done on demand by the methods that read it, while the scroll bar is brought up to date by a
 * deferred UpdateScroll. Setting _dirty throws the whole layout away.
 */
#include "engine/scene/gui/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/resources/Font.h"

namespace engine {

RichTextLabel::RichTextLabel() {
    SetName("RichTextLabel");
    // DrawInternal also draws lines that are only partly in view, and clipping cuts off what
    // sticks out.
    SetClipContents(true);
    _scroll = new VScrollBar();
    _scroll->SetName("_v_scroll");
    AddChild(_scroll);
    _scroll->SetAnchorsPreset(LayoutPreset::RightWide);
    _scroll->SetVisible(false);
    _scroll->ValueChanged.Connect([this](double) { QueueRedraw(); }, this);
}

const std::vector<std::string>& RichTextLabel::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"RichTextLabel", "Control"};
    return chain;
}

// Returns the index of the first span added or altered, which the append methods hand to
// TruncateLayout. The style depths and the colour stack are members, so a tag left open in one
// append still applies to the next. For example, "a[b]c[/b]" gives a plain span "a" and a bold
// span "c".
size_t RichTextLabel::Parse(const std::string& text, bool markup) {
    size_t first = _spans.size();
    auto push = [&](const std::string& t) {
        if (t.empty()) return;
        Span s;
        s.Text = t;
        s.Bold = _boldDepth > 0;
        s.Italic = _italicDepth > 0;
        if (!_colorStack.empty()) {
            s.Color = _colorStack.back();
            s.HasColor = true;
        }
        if (!_spans.empty()) {
            Span& last = _spans.back();
            // Text in the style of the last span joins it. That span may already be laid out, so
            // first drops back to its index: with 3 spans, joining the last one returns 2.
            if (last.Bold == s.Bold && last.Italic == s.Italic && last.HasColor == s.HasColor && (!s.HasColor || last.Color == s.Color)) {
                last.Text += t;
                first = std::min(first, _spans.size() - 1);
                return;
            }
        }
        _spans.push_back(s);
    };
    if (!markup) {
        push(text);
        return first;
    }
    std::string run;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            run += text[i++];
            continue;
        }
        size_t close = text.find(']', i);
        // A bracket that is never closed is plain text up to the end.
        if (close == std::string::npos) {
            run += text.substr(i);
            break;
        }
        std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "lb") run += '[';
        else if (tag == "rb") run += ']';
        else {
            // The text so far is pushed before the tag takes effect, as it belongs to the old
            // style. After an unknown tag the style is unchanged, so push joins the two halves
            // again.
            push(run);
            run.clear();
            if (tag == "b") _boldDepth++;
            else if (tag == "/b") _boldDepth = std::max(0, _boldDepth - 1);
            else if (tag == "i") _italicDepth++;
            else if (tag == "/i") _italicDepth = std::max(0, _italicDepth - 1);
            else if (tag.rfind("color=", 0) == 0) _colorStack.push_back(Color::FromHtml(tag.substr(6), Color::White()));
            else if (tag == "/color") {
                if (!_colorStack.empty()) _colorStack.pop_back();
            } else known = false;
        }
        // Unknown tags show as typed.
        if (!known) run += text.substr(i, close - i + 1);
        i = close + 1;
    }
    push(run);
    return first;
}

// The bottom test uses the bar's old range, before UpdateScroll enlarges it, with 1 unit of slack:
// max 500 and page 100 count from 399 on. Replaced text goes to the bottom whenever _follow is
// set. Several changes before the deferred call share one UpdateScroll.
void RichTextLabel::Changed(bool appended) {
    // A view at the bottom stays at the bottom when text is added.
    _stickToBottom = _follow && (_scroll->Value() >= _scroll->MaxValue() - _scroll->Page() - 1 || !appended);
    QueueRedraw();
    if (_fit) UpdateMinimumSize();
    if (!_scrollQueued && IsInsideTree()) {
        _scrollQueued = true;
        CallDeferred([this] { UpdateScroll(); });
    }
}

void RichTextLabel::SetBbcodeEnabled(bool v) {
    if (_bbcode == v) return;
    _bbcode = v;
    SetText(std::string(_text));
}

void RichTextLabel::SetText(const std::string& text) {
    _text = text;
    // The old spans are kept aside for KeepLayout, which compares them with the new ones to reuse
    // finished lines.
    std::vector<Span> old = std::move(_spans);
    _spans.clear();
    _colorStack.clear();
    _boldDepth = _italicDepth = 0;
    Parse(text, _bbcode);
    KeepLayout(old);
    Changed(false);
}

void RichTextLabel::Clear() {
    _text.clear();
    _spans.clear();
    _colorStack.clear();
    _boldDepth = _italicDepth = 0;
    _scroll->SetValueNoSignal(0);
    // The laid out pieces refer to spans by index, and those spans are gone.
    _dirty = true;
    Changed(false);
}

void RichTextLabel::AppendText(const std::string& bbcode) {
    _text += bbcode;
    // Parsed as markup whatever _bbcode says, just as AddText is always taken literally.
    TruncateLayout(Parse(bbcode, true));
    Changed(true);
}

void RichTextLabel::AddText(const std::string& text) {
    _text += text;
    TruncateLayout(Parse(text, false));
    Changed(true);
}

std::string RichTextLabel::GetParsedText() const {
    std::string out;
    for (const Span& s : _spans) out += s.Text;
    return out;
}

void RichTextLabel::SetFitContent(bool v) {
    _fit = v;
    UpdateMinimumSize();
}

// Font and size fall back to the normal ones separately. The result can still be null, and callers
// then skip the span.
Ref<Font> RichTextLabel::FontFor(const Span& s, int& size) const {
    const char* font = s.Bold && s.Italic ? "bold_italics_font" : s.Bold ? "bold_font" : s.Italic ? "italics_font" : "normal_font";
    const char* fsize = s.Bold && s.Italic ? "bold_italics_font_size" : s.Bold ? "bold_font_size" : s.Italic ? "italics_font_size" : "normal_font_size";
    size = HasThemeFontSize(fsize) ? GetThemeFontSize(fsize) : GetThemeFontSize("normal_font_size");
    return HasThemeFont(font) ? GetThemeFont(font) : GetThemeFont("normal_font");
}

void RichTextLabel::TruncateLayout(size_t first) {
    if (_dirty || first >= _starts.size()) return;
    const SpanStart& at = _starts[first];
    _lines.resize(at.Line + 1);
    _lines.back().Pieces.resize(at.Pieces);
    _lines.back().Height = at.Height;
    _x = at.X;
    // Comes last because the reference above points into this vector.
    _starts.resize(first);
}

void RichTextLabel::KeepLayout(const std::vector<Span>& old) {
    if (_dirty) return;
    // Spans added since the last Relayout have no start recorded, so only the laid out part of the
    // old text can be reused.
    const size_t laid = std::min(old.size(), _starts.size());
    auto common = [&](size_t from) {
        size_t n = 0;
        while (from + n < laid && n < _spans.size() && old[from + n] == _spans[n]) ++n;
        return n;
    };
    // A span that began an empty line at the left, as the first line of a fresh layout does, can become the
    // first: the lines above it go. Taken only when the rest of the old text follows it (a log that lost its
    // oldest lines), else the old text's start is kept.
    size_t drop = 0, keep = common(0);
    // When at most the last laid out span differs, as after a plain append, the start already
    // matches and no search is needed.
    if (keep + 1 < laid && !_spans.empty()) {
        for (size_t j = 1; j < laid; ++j) {
            const SpanStart& s = _starts[j];
            if (s.Pieces != 0 || s.X != 0 || s.Height != _lineHeight || old[j] != _spans[0]) continue;
            const size_t n = common(j);
            // The match must reach the end of the old layout, except perhaps its last span, which
            // may have grown. With old spans A B C D and new ones C D E, j = 2 matches two spans,
            // so A and B are dropped and C and D keep their lines.
            if (j + n + 1 >= laid) {
                drop = j;
                keep = n;
                break;
            }
        }
    }
    TruncateLayout(drop + keep);
    if (drop == 0) return;
    // This entry survives the truncation above, because a found drop comes with a keep of at least
    // 1.
    const size_t firstLine = _starts[drop].Line;
    _lines.erase(_lines.begin(), _lines.begin() + ptrdiff_t(firstLine));
    _starts.erase(_starts.begin(), _starts.begin() + ptrdiff_t(drop));
    for (SpanStart& s : _starts) s.Line -= firstLine;
    // The same sums a fresh layout makes, from the top.
    float y = 0;
    for (Line& line : _lines) {
        line.Y = y;
        y = line.Y + line.Height + _separation;
        // Cannot go below zero: span drop began a line that had no pieces, so the lines left hold
        // pieces of that span and later ones only.
        for (Piece& p : line.Pieces) p.Span -= drop;
    }
}

// Resumes after the last placed span, or starts over when marked dirty or when the available width
// has changed. A visible scroll bar takes its share of the width, so showing or hiding it changes
// the line breaks.
void RichTextLabel::Relayout() const {
    float width = Size().X;
    if (auto style = GetThemeStylebox("normal")) width -= style->GetMinimumSize().X;
    if (_scroll->Visible()) width -= _scroll->GetCombinedMinimumSize().X;
    if (_dirty || width != _layoutWidth) {
        _dirty = false;
        _layoutWidth = width;
        Ref<Font> base = GetThemeFont("normal_font");
        const int baseSize = GetThemeFontSize("normal_font_size");
        _lineHeight = base ? base->GetHeight(baseSize) : 16;
        _separation = float(GetThemeConstant("line_separation"));
        // There is at least one line from here on, so _lines.back() is valid and an empty text
        // counts as one line.
        _lines.assign(1, Line{{}, 0, _lineHeight});
        _starts.clear();
        _x = 0;
    }
    const float lineH = _lineHeight, sep = _separation;
    float& x = _x;
    auto newline = [&] {
        const Line& done = _lines.back();
        _lines.push_back(Line{{}, done.Y + done.Height + sep, lineH});
        x = 0;
    };
    for (size_t si = _starts.size(); si < _spans.size(); ++si) {
        // Recorded before the span changes anything, and before the font check, so _starts matches
        // _spans index by index even for a span that is skipped.
        _starts.push_back({_lines.size() - 1, _lines.back().Pieces.size(), x, _lines.back().Height});
        const Span& s = _spans[si];
        int size;
        Ref<Font> font = FontFor(s, size);
        if (!font) continue;
        _lines.back().Height = std::max(_lines.back().Height, font->GetHeight(size));
        // Words with their trailing spaces, placed greedily; a word wider than a line is split.
        std::u32string text = Str::ToUtf32(s.Text);
        // Positions count code points, so splitting a word never cuts through a UTF-8 sequence.
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == U'\n') {
                newline();
                ++i;
                continue;
            }
            size_t j = i;
            while (j < text.size() && text[j] != U'\n' && text[j] != U' ') ++j;
            while (j < text.size() && text[j] == U' ') ++j;
            std::u32string word = text.substr(i, j - i);
            std::string w8 = Str::ToUtf8(word);
            float ww = font->GetStringSize(w8, HorizontalAlignment::Left, -1, size).X;
            std::string trimmed = Str::TrimEnd(w8);
            float tw = font->GetStringSize(trimmed, HorizontalAlignment::Left, -1, size).X;
            // Trailing spaces may hang over the edge. In a width of 100 at x 60, a word of 38 that
            // measures 42 with its space still fits, and the next one wraps. Requiring x > 0
            // avoids an empty line before a line's first word, and a width of 0 or less turns
            // wrapping off.
            if (width > 0 && x > 0 && x + tw > width) newline();
            if (width > 0 && tw > width) {
                // Split the long word by characters.
                std::u32string rest = word;
                while (!rest.empty()) {
                    // At least one character is taken even if it is too wide, or the loop would
                    // never end. With a width of 50 and characters of 10, a word of 12 becomes
                    // parts of 5, 5 and 2, and the next word follows at x 20.
                    size_t n = 1;
                    while (n < rest.size() && font->GetStringSize(Str::ToUtf8(rest.substr(0, n + 1)), HorizontalAlignment::Left, -1, size).X <= width - x) ++n;
                    std::string part = Str::ToUtf8(rest.substr(0, n));
                    float pw = font->GetStringSize(part, HorizontalAlignment::Left, -1, size).X;
                    _lines.back().Pieces.push_back({si, part, x, pw});
                    x += pw;
                    rest = rest.substr(n);
                    if (!rest.empty()) newline();
                }
            } else {
                _lines.back().Pieces.push_back({si, w8, x, ww});
                x += ww;
            }
            i = j;
        }
    }
    _contentHeight = _lines.back().Y + _lines.back().Height;
}

int RichTextLabel::GetLineCount() const {
    Relayout();
    return int(_lines.size());
}

int RichTextLabel::GetContentHeight() const {
    Relayout();
    return int(std::ceil(_contentHeight));
}

Vector2 RichTextLabel::_GetMinimumSize() const {
    Vector2 style = GetThemeStylebox("normal") ? GetThemeStylebox("normal")->GetMinimumSize() : Vector2();
    if (!_fit) return style;
    return {style.X, style.Y + float(GetContentHeight())};
}

// Lays out first to learn whether the content overflows the view. A change of the bar's visibility
// alters the width, so the text is then laid out again before its height is used.
void RichTextLabel::UpdateScroll() {
    _scrollQueued = false;
    Relayout();
    float view = Size().Y;
    if (auto style = GetThemeStylebox("normal")) view -= style->GetMinimumSize().Y;
    bool need = !_fit && _scrollActive && _contentHeight > view;
    if (need != _scroll->Visible()) {
        _scroll->SetVisible(need);
        _dirty = true;
        Relayout();
    }
    _scroll->SetMaxValue(_contentHeight);
    // Follows the maximum, because the page is limited to the bar's span. The bottom position
    // needs both: a height of 280 in a view of 200 scrolls to 80.
    _scroll->SetPage(std::max(0.0f, view));
    if (_stickToBottom) _scroll->SetValue(_scroll->MaxValue() - _scroll->Page());
    _stickToBottom = false;
    QueueRedraw();
}

void RichTextLabel::ScrollToLine(int line) {
    Relayout();
    // Lines are counted after wrapping, as in GetLineCount. The bar limits the value, so a line
    // near the end may not reach the top of the view.
    if (line >= 0 && line < int(_lines.size())) _scroll->SetValue(_lines[size_t(line)].Y);
}

void RichTextLabel::NotificationInternal(int what) {
    if (what == NotificationResized || what == NotificationThemeChanged) {
        // Taken before the new size or theme changes the layout. If an update is already queued,
        // the choice made for it stands.
        bool atBottom = _follow && _scroll->Value() >= _scroll->MaxValue() - _scroll->Page() - 1;
        _dirty = true;
        if (_fit) UpdateMinimumSize();
        if (IsInsideTree() && !_scrollQueued) {
            _stickToBottom = atBottom;
            _scrollQueued = true;
            CallDeferred([this] { UpdateScroll(); });
        }
    }
}

void RichTextLabel::GuiInputInternal(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->Pressed() || !_scroll->Visible()) return;
    if (mb->ButtonIndex() != MouseButton::WheelUp && mb->ButtonIndex() != MouseButton::WheelDown) return;
    double before = _scroll->Value();
    // One notch moves an eighth of the page but at least 1 unit, so a page of 200 with factor 1
    // moves 25.
    _scroll->Scroll((mb->ButtonIndex() == MouseButton::WheelUp ? -1 : 1) * std::max(1.0, _scroll->Page() / 8) * mb->Factor());
    // A wheel turn that moves nothing, as at either end, is left unaccepted.
    if (_scroll->Value() != before) AcceptEvent();
}

void RichTextLabel::DrawInternal() {
    Rect2 rect({0, 0}, Size());
    Vector2 ofs;
    if (auto style = GetThemeStylebox("normal")) {
        style->Draw(this, rect);
        ofs = style->GetOffset();
    }
    // Text or size may have changed since the deferred update ran, and the pieces must match
    // _spans before they are used as indices.
    Relayout();
    float scroll = float(_scroll->Value());
    Color defaultColor = GetThemeColor("default_color");
    Color shadow = GetThemeColor("font_shadow_color");
    Vector2 shadowOfs{float(GetThemeConstant("shadow_offset_x")), float(GetThemeConstant("shadow_offset_y"))};
    int outline = GetThemeConstant("outline_size");
    Color outlineColor = GetThemeColor("font_outline_color");
    for (const Line& line : _lines) {
        float top = ofs.Y + line.Y - scroll;
        // Lines wholly above or below the control are skipped, so no text is drawn for them.
        if (top + line.Height < 0 || top > Size().Y) continue;
        for (const Piece& p : line.Pieces) {
            const Span& s = _spans[p.Span];
            int size;
            Ref<Font> font = FontFor(s, size);
            if (!font) continue;
            // The baseline is measured up from the bottom of the line, so smaller text sits low in
            // a line made taller by a larger font. A line of 20 with a descent of 4 puts it 16
            // below the top.
            Vector2 base{ofs.X + p.X, top + line.Height - font->GetDescent(size)};
            // Shadow, outline and text are drawn in this order so that each covers the one before.
            if (shadow.A > 0) DrawString(font, base + shadowOfs, p.Text, HorizontalAlignment::Left, -1, size, shadow);
            if (outline > 0) DrawStringOutline(font, base, p.Text, HorizontalAlignment::Left, -1, size, outline, outlineColor);
            DrawString(font, base, p.Text, HorizontalAlignment::Left, -1, size, s.HasColor ? s.Color : defaultColor);
        }
    }
}

} // namespace engine
