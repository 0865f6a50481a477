#pragma once
// A toggle button with a check box before its text; the icons come from the theme ("checked",
// "unchecked"), or a drawn box when the theme has none.
#include "engine/scene/gui/Button.h"

namespace engine {

class CheckBox : public Button {
public:
    static constexpr float DrawnBoxSize = 16; // pixels, when the theme has no icons

    CheckBox();
    explicit CheckBox(const std::string& text);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

protected:
    float LeadingWidthInternal() const override;
    void DrawInternal() override;

private:
    Vector2 IconSize() const;
};

} // namespace engine
