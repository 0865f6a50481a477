/*
 * Declares a button that shows its text as a link, with an underline that is permanent, shown on
 * hover or absent. The address is only stored and handed back here, while text and underline
 * changes also refresh the drawing.
 */
#pragma once
// A text drawn like a link: no box, underlined, a pointing hand over it.
#include <string>

#include "engine/scene/gui/BaseButton.h"

namespace engine {

class LinkButton : public BaseButton {
public:
    enum class UnderlineMode { Always = 0, OnHover = 1, Never = 2 };

    LinkButton();
    explicit LinkButton(const std::string& text);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    UnderlineMode Underline() const { return _underline; }
    // Redraws without a new minimum size, because the underline takes no part in measuring.
    void SetUnderline(UnderlineMode m) { _underline = m; QueueRedraw(); }
    const std::string& Uri() const { return _uri; }
    void SetUri(const std::string& uri) { _uri = uri; }

protected:
    Vector2 _GetMinimumSize() const override;
    void DrawInternal() override;

private:
    std::string _text, _uri;
    UnderlineMode _underline = UnderlineMode::Always;
};

} // namespace engine
