/*
 * Breaks a text into lines for the width inside its "normal" stylebox, then measures and draws
 * them. Setters that affect the layout go through Changed, which marks the cached lines stale
 * instead of breaking them at once; Reshape rebuilds them when a size query, a line count or a
 * draw next needs them. GetLook collects font, colours and spacing from the shared settings object
 * or the theme, and measuring and drawing both read it, so they agree. A wrapped height depends on
 * the width, so a resize also asks for a new minimum size.
 */
#include "engine/scene/gui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StringUtil.h"
#include "engine/scene/resources/Font.h"

namespace engine {

namespace {
const char* Ellipsis = "\xE2\x80\xA6"; // "…"

// The longest prefix of `line` that fits `width` (with `suffix` after it); at word ends when asked.
std::string Trim(const Ref<Font>& font, int size, const std::string& line, float width, const std::string& suffix, bool atWords) {
    // Cutting happens on code points rather than bytes, so a multi-byte UTF-8 character is not
    // split.
    std::u32string cps = Str::ToUtf32(line);
    float suffixW = suffix.empty() ? 0 : font->GetStringSize(suffix, HorizontalAlignment::Left, -1, size).X;
    // Binary search on the number of code points kept.
    size_t lo = 0, hi = cps.size();
    // lo is the longest length known to fit and hi the longest still possible. Rounding mid up is
    // needed: with lo 0 and hi 1, rounding down would give 0 again and the loop would not end. If
    // no character fits beside the suffix, lo stays 0 and the result is the suffix alone.
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        float w = font->GetStringSize(Str::ToUtf8(cps.substr(0, mid)), HorizontalAlignment::Left, -1, size).X;
        if (w + suffixW <= width) lo = mid;
        else hi = mid - 1;
    }
    size_t keep = lo;
    if (atWords) {
        // Step back to the space that ends the last whole word. For "hello world" with 8 kept, k
        // goes from 8 to 5 and "hello" remains. If k reaches 0 the first word itself is too long,
        // and the cut stays inside it.
        size_t k = keep;
        while (k > 0 && !Str::IsWhiteSpace(cps[k])) --k;
        if (k > 0) keep = k;
    }
    while (keep > 0 && Str::IsWhiteSpace(cps[keep - 1])) --keep;
    // Trailing spaces are gone by now, so the suffix sits directly against the last kept letter.
    return Str::ToUtf8(cps.substr(0, keep)) + suffix;
}
} // namespace

Label::Label() {
    SetName("Label");
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetSizeFlagsVertical(ShrinkCenter);
}

Label::Label(const std::string& text) : Label() { SetText(text); }

Label::~Label() {
    // The settings are shared and may outlive this label, so its callback is taken off their event
    // here.
    if (_settings && _settingsConnection) _settings->Changed.Disconnect(_settingsConnection);
}

const std::vector<std::string>& Label::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"Label", "Control"};
    return chain;
}

void Label::Changed() {
    // The lines are not rebuilt here, so several setters in a row cost one Reshape. Setters that
    // only move finished lines, such as the alignments, queue a redraw and leave the cache valid.
    _dirty = true;
    QueueRedraw();
    UpdateMinimumSize();
}

void Label::SetText(const std::string& text) {
    if (_text == text) return;
    _text = text;
    Changed();
}

void Label::SetLabelSettings(const Ref<engine::LabelSettings>& settings) {
    if (_settings == settings) return;
    // Must come before _settings is replaced, because the connection number belongs to the old
    // object's event. Zero stands for no connection.
    if (_settings && _settingsConnection) _settings->Changed.Disconnect(_settingsConnection);
    _settings = settings;
    _settingsConnection = 0;
    if (_settings) {
        // The callback holds the label weakly: it neither keeps it alive nor touches it once it is
        // gone.
        WeakRef<Label> self(this);
        _settingsConnection = _settings->Changed.Connect(
            [self] {
                if (Label* l = self.Get()) l->Changed();
            },
            this);
    }
    Changed();
}

void Label::SetHorizontalAlignment(engine::HorizontalAlignment a) {
    if (_hAlign == a) return;
    _hAlign = a;
    QueueRedraw();
}

void Label::SetVerticalAlignment(engine::VerticalAlignment a) {
    if (_vAlign == a) return;
    _vAlign = a;
    QueueRedraw();
}

void Label::SetAutowrapMode(AutowrapMode mode) {
    if (_autowrap == mode) return;
    _autowrap = mode;
    Changed();
}

void Label::SetClipText(bool clip) {
    if (_clipText == clip) return;
    _clipText = clip;
    Changed();
}

void Label::SetTextOverrunBehavior(OverrunBehavior b) {
    if (_overrun == b) return;
    _overrun = b;
    Changed();
}

void Label::SetUppercase(bool v) {
    if (_uppercase == v) return;
    _uppercase = v;
    Changed();
}

void Label::SetMaxLinesVisible(int lines) {
    if (_maxLines == lines) return;
    _maxLines = lines;
    Changed();
}

void Label::SetLinesSkipped(int lines) {
    if (_linesSkipped == lines) return;
    _linesSkipped = std::max(0, lines);
    Changed();
}

void Label::SetVisibleCharacters(int count) {
    if (_visibleChars == count) return;
    _visibleChars = count;
    // Before shaping, the count decides which text is broken into lines, so the layout is stale.
    // After shaping, the lines stay as they are and DrawInternal alone applies the count.
    if (_visibleBehavior == VisibleCharactersBehavior::CharsBeforeShaping) Changed();
    else QueueRedraw();
}

int Label::GetTotalCharacterCount() const { return int(Str::CodePointCount(_text)); }

float Label::VisibleRatio() const {
    int total = GetTotalCharacterCount();
    // A negative count means everything is shown. The test for an empty text also keeps the
    // division below from dividing by zero.
    if (_visibleChars < 0 || total == 0) return 1;
    return std::min(1.0f, float(_visibleChars) / float(total));
}

void Label::SetVisibleRatio(float ratio) {
    // The ratio is turned into a fixed count, rounded down: 0.5 of 9 characters stores 4, and
    // VisibleRatio then gives 4/9. A later text keeps that count, not the ratio. From 1 up, -1 is
    // stored, so longer texts set later still show whole.
    SetVisibleCharacters(ratio >= 1 ? -1 : int(float(GetTotalCharacterCount()) * std::max(0.0f, ratio)));
}

void Label::SetVisibleCharactersBehavior(VisibleCharactersBehavior b) {
    if (_visibleBehavior == b) return;
    _visibleBehavior = b;
    Changed();
}

Label::Look Label::GetLook() const {
    Look l;
    // A settings object replaces the theme for the whole look, its default values included; the
    // font is the one field that falls back to the theme, when it is null.
    if (_settings) {
        l.F = _settings->Font() ? _settings->Font() : GetThemeFont("font");
        l.Size = _settings->FontSize();
        l.FontColor = _settings->FontColor();
        l.OutlineColor = _settings->OutlineColor();
        l.OutlineSize = _settings->OutlineSize();
        l.ShadowColor = _settings->ShadowColor();
        l.ShadowOutline = _settings->ShadowSize();
        l.ShadowOffset = _settings->ShadowOffset();
        l.LineSpacing = _settings->LineSpacing();
    } else {
        l.F = GetThemeFont("font");
        l.Size = GetThemeFontSize("font_size");
        l.FontColor = GetThemeColor("font_color");
        l.OutlineColor = GetThemeColor("font_outline_color");
        l.OutlineSize = GetThemeConstant("outline_size");
        l.ShadowColor = GetThemeColor("font_shadow_color");
        l.ShadowOutline = GetThemeConstant("shadow_outline_size");
        l.ShadowOffset = {float(GetThemeConstant("shadow_offset_x")), float(GetThemeConstant("shadow_offset_y"))};
        l.LineSpacing = float(GetThemeConstant("line_spacing"));
    }
    return l;
}

std::string Label::ShownText() const {
    // Uppercasing comes first, so the visible count applies to the text as it will be shown.
    std::string text = _uppercase ? Str::ToUpper(_text) : _text;
    if (_visibleChars >= 0 && _visibleBehavior == VisibleCharactersBehavior::CharsBeforeShaping)
        text = Str::Substr(text, 0, size_t(_visibleChars));
    return text;
}

void Label::Reshape() const {
    float width = Size().X;
    if (auto style = GetThemeStylebox("normal")) width -= style->GetMinimumSize().X;
    // The cache is good for one width. Comparing it here catches a size or stylebox change even
    // when nothing set _dirty.
    if (!_dirty && width == _shapedWidth) return;
    _dirty = false;
    _shapedWidth = width;
    _lines.clear();
    Look look = GetLook();
    std::string text = ShownText();
    if (!look.F) {
        _lines.push_back(text);
        return;
    }
    // Without a positive width, as before the first layout, the text is broken only as if wrapping
    // were off.
    bool wrap = _autowrap != AutowrapMode::Off && width > 0;
    for (const LineRange& r : look.F->BreakLines(text, wrap ? width : -1, look.Size, wrap ? _autowrap : AutowrapMode::Off))
        _lines.push_back(text.substr(r.Start, r.Length));
    // There is at least one line after a reshape, so an empty label still counts as one line high.
    if (_lines.empty()) _lines.push_back("");
    // Lines wider than the label are cut when trimming is asked for (not when wrapping).
    if (_overrun != OverrunBehavior::NoTrimming && width > 0) {
        // The two choices are independent: TrimWordEllipsis sets both, and a mode that sets
        // neither cuts between characters with nothing added.
        bool ellipsis = _overrun == OverrunBehavior::TrimEllipsis || _overrun == OverrunBehavior::TrimWordEllipsis;
        bool words = _overrun == OverrunBehavior::TrimWord || _overrun == OverrunBehavior::TrimWordEllipsis;
        for (std::string& line : _lines)
            if (look.F->GetStringSize(line, engine::HorizontalAlignment::Left, -1, look.Size).X > width)
                line = Trim(look.F, look.Size, line, width, ellipsis ? Ellipsis : "", words);
    }
}

int Label::GetLineCount() const {
    Reshape();
    return int(_lines.size());
}

int Label::GetVisibleLineCount() const {
    // With 5 lines, 2 skipped and a limit of 2, min(3, 2) gives 2; with a limit of 4 it gives 3.
    // Skipping more lines than there are gives a negative number, which becomes 0.
    int lines = GetLineCount() - _linesSkipped;
    if (_maxLines >= 0) lines = std::min(lines, _maxLines);
    return std::max(0, lines);
}

int Label::GetLineHeight(int) const {
    Look look = GetLook();
    return look.F ? int(std::ceil(look.F->GetHeight(look.Size))) : 0;
}

Vector2 Label::_GetMinimumSize() const {
    Look look = GetLook();
    Vector2 style;
    if (auto s = GetThemeStylebox("normal")) style = s->GetMinimumSize();
    if (!look.F) return style;
    Reshape();
    float lineH = look.F->GetHeight(look.Size);
    // At least one line of height is kept, even when skipping hides them all, so the label does
    // not collapse.
    int lines = std::max(1, GetVisibleLineCount());
    // Spacing goes between lines only: 3 lines of height 20 with spacing 3 need 60 + 6 = 66.
    float height = lineH * float(lines) + look.LineSpacing * float(lines - 1);
    float width = 0;
    for (const std::string& l : _lines) width = std::max(width, look.F->GetStringSize(l, engine::HorizontalAlignment::Left, -1, look.Size).X);
    bool trims = _clipText || _overrun != OverrunBehavior::NoTrimming;
    // A wrapping label asks for almost no width, so its parent can make it narrow; the height then
    // follows from the line breaks at the current width.
    if (_autowrap != AutowrapMode::Off) return Vector2(1, trims ? lineH : height) + style;
    // Text that may be cut must not force the label to be as wide as its longest line.
    if (trims) width = 1;
    return Vector2(std::ceil(width), std::ceil(height)) + style;
}

void Label::NotificationInternal(int what) {
    if (what == NotificationThemeChanged) _dirty = true;
    if (what == NotificationResized && _autowrap != AutowrapMode::Off) {
        // The wrapped height follows the width.
        _dirty = true;
        UpdateMinimumSize();
    }
    // Trimmed lines depend on the width too, but without wrapping their number does not, so no new
    // minimum size is needed.
    if (what == NotificationResized && _overrun != OverrunBehavior::NoTrimming) _dirty = true;
}

bool Label::GetClipRectInternal(Rect2& localRect) const {
    // False means no clipping, and localRect is left untouched.
    if (!_clipText && !ClipContents()) return false;
    localRect = {{0, 0}, Size()};
    return true;
}

void Label::DrawInternal() {
    Look look = GetLook();
    Rect2 area({0, 0}, Size());
    if (auto style = GetThemeStylebox("normal")) {
        // The box is drawn over the full size first; only then does area shrink to the part left
        // for text.
        style->Draw(this, area);
        area.Position += style->GetOffset();
        area.Size -= style->GetMinimumSize();
    }
    if (!look.F) return;
    Reshape();
    float lineH = look.F->GetHeight(look.Size);
    float ascent = look.F->GetAscent(look.Size);
    int first = std::min(_linesSkipped, int(_lines.size()));
    int count = GetVisibleLineCount();
    // Only the lines that will be drawn count towards the block that is aligned vertically.
    float total = lineH * float(count) + look.LineSpacing * float(std::max(0, count - 1));
    float y = area.Position.Y;
    // Rounding down keeps the offset on whole pixels. A block taller than the area gets a negative
    // offset and sticks out at both ends: 50 - 66 gives -8.
    if (_vAlign == engine::VerticalAlignment::Center) y += std::floor((area.Size.Y - total) / 2);
    else if (_vAlign == engine::VerticalAlignment::Bottom) y += area.Size.Y - total;

    // After shaping, the layout is of the whole text and only drawing stops early.
    int budget = (_visibleChars >= 0 && _visibleBehavior == VisibleCharactersBehavior::CharsAfterShaping) ? _visibleChars : -1;
    for (int i = first; i < first + count; ++i) {
        std::string line = _lines[size_t(i)];
        // Measured before the budget cuts the line, so centred or right-aligned text doesn't shift
        // while its characters appear one by one.
        float w = look.F->GetStringSize(line, engine::HorizontalAlignment::Left, -1, look.Size).X;
        float x = area.Position.X;
        if (_hAlign == engine::HorizontalAlignment::Center) x += std::floor((area.Size.X - w) / 2);
        else if (_hAlign == engine::HorizontalAlignment::Right) x += area.Size.X - w;
        if (budget >= 0) {
            // With a budget of 7 and lines of 5 and 4 characters, the first is drawn whole and
            // leaves 2, and the second shows its first 2.
            int n = int(Str::CodePointCount(line));
            if (budget < n) line = Str::Substr(line, 0, size_t(budget));
            budget = std::max(0, budget - n);
        }
        Vector2 base{x, y + ascent};
        if (!line.empty()) {
            // Painted from back to front: shadow, outline, then the letters, so neither effect
            // covers the text.
            if (look.ShadowColor.A > 0) {
                if (look.ShadowOutline > 0)
                    DrawStringOutline(look.F, base + look.ShadowOffset, line, engine::HorizontalAlignment::Left, -1, look.Size, look.ShadowOutline, look.ShadowColor);
                DrawString(look.F, base + look.ShadowOffset, line, engine::HorizontalAlignment::Left, -1, look.Size, look.ShadowColor);
            }
            if (look.OutlineSize > 0 && look.OutlineColor.A > 0)
                DrawStringOutline(look.F, base, line, engine::HorizontalAlignment::Left, -1, look.Size, look.OutlineSize, look.OutlineColor);
            DrawString(look.F, base, line, engine::HorizontalAlignment::Left, -1, look.Size, look.FontColor);
        }
        // Empty or fully hidden lines still take their height, so the lines below keep their
        // place.
        y += lineH + look.LineSpacing;
    }
}

} // namespace engine
