#pragma once
// A push or toggle button with a text and an optional icon, drawn with the style box of its state.
#include <string>

#include "engine/scene/gui/BaseButton.h"
#include "engine/servers/text/TextTypes.h"

namespace engine {

class Texture2D;

class Button : public BaseButton {
public:
    Button();
    explicit Button(const std::string& text);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    const Ref<Texture2D>& Icon() const { return _icon; }
    void SetIcon(const Ref<Texture2D>& icon);
    bool Flat() const { return _flat; }
    void SetFlat(bool flat);
    // Where the text sits inside the button.
    HorizontalAlignment Alignment() const { return _alignment; }
    void SetAlignment(HorizontalAlignment a);
    bool ExpandIcon() const { return _expandIcon; }
    void SetExpandIcon(bool v);
    bool ClipText() const { return _clipText; }
    void SetClipText(bool v);
    TextServer::OverrunBehavior TextOverrunBehavior() const { return _overrun; }
    void SetTextOverrunBehavior(TextServer::OverrunBehavior b);

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;
    // The style box of the current state ("normal", "hover", "pressed", "hover_pressed", "disabled").
    Ref<StyleBox> CurrentStyle() const;
    Color CurrentFontColor() const;
    // Space a subclass reserves at the left of the content (a check box's box).
    virtual float LeadingWidthInternal() const { return 0; }
    // The minimum size of the text and icon inside the style box.
    Vector2 ContentMinimumSize(const std::string& text) const;
    void DrawTextAndIcon(Rect2 content, const std::string& text);

private:
    std::string _text;
    Ref<Texture2D> _icon;
    HorizontalAlignment _alignment = HorizontalAlignment::Center;
    TextServer::OverrunBehavior _overrun = TextServer::OverrunBehavior::NoTrimming;
    bool _flat = false;
    bool _expandIcon = false;
    bool _clipText = false;
};

} // namespace engine
