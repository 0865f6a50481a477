#pragma once
// Text in a rectangle: alignment, word wrap, clipping and ellipsis, visible characters, and the
// look of LabelSettings (or the theme). Ignores the mouse by default; sits vertically centred in rows.
#include <string>
#include <vector>

#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/LabelSettings.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

class Label : public Control {
public:
    using AutowrapMode = TextServer::AutowrapMode;
    using OverrunBehavior = TextServer::OverrunBehavior;
    using VisibleCharactersBehavior = TextServer::VisibleCharactersBehavior;

    Label();
    explicit Label(const std::string& text);
    ~Label() override;
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    const Ref<engine::LabelSettings>& LabelSettings() const { return _settings; }
    void SetLabelSettings(const Ref<engine::LabelSettings>& settings);
    engine::HorizontalAlignment HorizontalAlignment() const { return _hAlign; }
    void SetHorizontalAlignment(engine::HorizontalAlignment a);
    engine::VerticalAlignment VerticalAlignment() const { return _vAlign; }
    void SetVerticalAlignment(engine::VerticalAlignment a);
    AutowrapMode Autowrap() const { return _autowrap; }
    AutowrapMode AutowrapModeValue() const { return _autowrap; }
    void SetAutowrapMode(AutowrapMode mode);
    bool ClipText() const { return _clipText; }
    void SetClipText(bool clip);
    OverrunBehavior TextOverrunBehavior() const { return _overrun; }
    void SetTextOverrunBehavior(OverrunBehavior b);
    bool Uppercase() const { return _uppercase; }
    void SetUppercase(bool v);
    // -1: every line.
    int MaxLinesVisible() const { return _maxLines; }
    void SetMaxLinesVisible(int lines);
    int LinesSkipped() const { return _linesSkipped; }
    void SetLinesSkipped(int lines);
    // -1: all. Before shaping, the layout is of the visible part only; after shaping, the layout is
    // of the whole text and only drawing stops early.
    int VisibleCharacters() const { return _visibleChars; }
    void SetVisibleCharacters(int count);
    float VisibleRatio() const;
    void SetVisibleRatio(float ratio);
    VisibleCharactersBehavior VisibleCharactersBehaviorValue() const { return _visibleBehavior; }
    void SetVisibleCharactersBehavior(VisibleCharactersBehavior b);
    int GetTotalCharacterCount() const;

    int GetLineCount() const;
    int GetVisibleLineCount() const;
    // One line's height including the line spacing.
    int GetLineHeight(int line = -1) const;

    bool GetClipRectInternal(Rect2& localRect) const override;

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    void NotificationInternal(int what) override;

private:
    struct Look {
        Ref<Font> F;
        int Size;
        Color FontColor, OutlineColor, ShadowColor;
        int OutlineSize, ShadowOutline;
        Vector2 ShadowOffset;
        float LineSpacing;
    };
    Look GetLook() const;
    std::string ShownText() const;
    void Reshape() const;
    void Changed();

    std::string _text;
    Ref<engine::LabelSettings> _settings;
    int _settingsConnection = 0;
    engine::HorizontalAlignment _hAlign = engine::HorizontalAlignment::Left;
    engine::VerticalAlignment _vAlign = engine::VerticalAlignment::Top;
    AutowrapMode _autowrap = AutowrapMode::Off;
    OverrunBehavior _overrun = OverrunBehavior::NoTrimming;
    VisibleCharactersBehavior _visibleBehavior = VisibleCharactersBehavior::CharsBeforeShaping;
    int _maxLines = -1;
    int _linesSkipped = 0;
    int _visibleChars = -1;
    bool _clipText = false;
    bool _uppercase = false;

    // Lines of the last shaping, for the width they were broken at.
    mutable std::vector<std::string> _lines;
    mutable float _shapedWidth = -1;
    mutable uint64_t _shapedVersion = 0;
    mutable bool _dirty = true;
};

} // namespace engine
