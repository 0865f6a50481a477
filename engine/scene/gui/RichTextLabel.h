#pragma once
// Wrapped text with a small BBCode subset: [color=#rrggbb], [b], [i], [lb] (a literal "[") and
// [rb]. Scrolls; with ScrollFollowing, new text keeps a bottom-scrolled view at the bottom.
// A new text keeps the layout of what it shares with the old one: a log that drops its oldest lines and
// gains a new one lays out only the new line.
#include <string>
#include <vector>

#include "engine/scene/gui/Control.h"

namespace engine {

class VScrollBar;

class RichTextLabel : public Control {
public:
    RichTextLabel();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    bool BbcodeEnabled() const { return _bbcode; }
    void SetBbcodeEnabled(bool v);
    // The whole text (with markup when BBCode is enabled).
    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    void Clear();
    void AppendText(const std::string& bbcode);
    // Plain text, never parsed.
    void AddText(const std::string& text);
    void Newline() { AddText("\n"); }
    // The text without markup.
    std::string GetParsedText() const;
    bool ScrollFollowing() const { return _follow; }
    void SetScrollFollowing(bool v) { _follow = v; }
    // Grows to the height of its text instead of scrolling.
    bool FitContent() const { return _fit; }
    void SetFitContent(bool v);
    bool SelectionEnabled() const { return _selection; }
    void SetSelectionEnabled(bool v) { _selection = v; }
    bool ScrollActive() const { return _scrollActive; }
    void SetScrollActive(bool v) { _scrollActive = v; }
    int GetLineCount() const;
    int GetContentHeight() const;
    VScrollBar* GetVScrollBar() const { return _scroll; }
    void ScrollToLine(int line);

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void GuiInputInternal(const Ref<InputEvent>& event) override;
    void NotificationInternal(int what) override;

private:
    struct Span {
        std::string Text;
        engine::Color Color;
        bool HasColor = false;
        bool Bold = false, Italic = false;
        bool operator==(const Span&) const = default;
    };
    struct Piece {
        size_t Span;
        std::string Text;
        float X, Width;
    };
    struct Line {
        std::vector<Piece> Pieces;
        float Y, Height;
    };
    // Where the layout stood when a span began: the open line, its pieces and height then, and the pen.
    struct SpanStart {
        size_t Line, Pieces;
        float X, Height;
    };
    // Returns the first span the parse added or extended.
    size_t Parse(const std::string& text, bool markup);
    void Relayout() const;
    // Forgets the layout from span `first` on, back to where that span began.
    void TruncateLayout(size_t first);
    // After a new text: keeps the layout of the old spans the new text still has (those after dropped
    // paragraphs at the top, before the first span that differs), so only what is new is laid out.
    void KeepLayout(const std::vector<Span>& old);
    Ref<Font> FontFor(const Span& s, int& size) const;
    void Changed(bool appended);
    void UpdateScroll();

    std::string _text;
    std::vector<Span> _spans;
    // Markup state carried between appends.
    std::vector<Color> _colorStack;
    int _boldDepth = 0, _italicDepth = 0;
    // The last line stays open: spans laid out later continue it at the pen `_x`.
    mutable std::vector<Line> _lines;
    mutable std::vector<SpanStart> _starts; // one per span laid out
    mutable float _layoutWidth = -1;
    mutable float _lineHeight = 0;
    mutable float _separation = 0;
    mutable float _x = 0;
    mutable float _contentHeight = 0;
    mutable bool _dirty = true; // the whole text is laid out again
    VScrollBar* _scroll;
    bool _bbcode = false;
    bool _follow = false;
    bool _fit = false;
    bool _selection = false;
    bool _scrollActive = true;
    bool _scrollQueued = false;
    bool _stickToBottom = false;
};

} // namespace engine
