#pragma once
// A set of named theme items (colours, constants, fonts, font sizes, style boxes, icons) per type,
// with type variations and a default font. Shared: a change is seen by every control using it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class Font;
class StyleBox;
class Texture2D;

class Theme : public Resource {
public:
    enum class DataType { Color, Constant, Font, FontSize, Icon, Stylebox };

    Theme();

    // Used for any font item no theme in the chain defines; null falls through to the next theme.
    const Ref<engine::Font>& DefaultFont() const { return _defaultFont; }
    void SetDefaultFont(const Ref<engine::Font>& font);
    bool HasDefaultFont() const { return _defaultFont != nullptr; }
    // -1 when unset.
    int DefaultFontSize() const { return _defaultFontSize; }
    void SetDefaultFontSize(int size);
    bool HasDefaultFontSize() const { return _defaultFontSize > 0; }
    float DefaultBaseScale() const { return 1; }

    void SetColor(const std::string& name, const std::string& type, engine::Color color);
    engine::Color GetColor(const std::string& name, const std::string& type) const;
    bool HasColor(const std::string& name, const std::string& type) const;
    void ClearColor(const std::string& name, const std::string& type);

    void SetConstant(const std::string& name, const std::string& type, int value);
    int GetConstant(const std::string& name, const std::string& type) const;
    bool HasConstant(const std::string& name, const std::string& type) const;
    void ClearConstant(const std::string& name, const std::string& type);

    // A null font counts as not set.
    void SetFont(const std::string& name, const std::string& type, const Ref<engine::Font>& font);
    Ref<engine::Font> GetFont(const std::string& name, const std::string& type) const;
    bool HasFont(const std::string& name, const std::string& type) const;
    void ClearFont(const std::string& name, const std::string& type);

    // A size of 0 or less counts as not set.
    void SetFontSize(const std::string& name, const std::string& type, int size);
    int GetFontSize(const std::string& name, const std::string& type) const;
    bool HasFontSize(const std::string& name, const std::string& type) const;
    void ClearFontSize(const std::string& name, const std::string& type);

    void SetIcon(const std::string& name, const std::string& type, const Ref<Texture2D>& icon);
    Ref<Texture2D> GetIcon(const std::string& name, const std::string& type) const;
    bool HasIcon(const std::string& name, const std::string& type) const;
    void ClearIcon(const std::string& name, const std::string& type);

    void SetStylebox(const std::string& name, const std::string& type, const Ref<StyleBox>& box);
    Ref<StyleBox> GetStylebox(const std::string& name, const std::string& type) const;
    bool HasStylebox(const std::string& name, const std::string& type) const;
    void ClearStylebox(const std::string& name, const std::string& type);

    // `variation` looks like `baseType` for every item it does not define itself.
    void SetTypeVariation(const std::string& variation, const std::string& baseType);
    void ClearTypeVariation(const std::string& variation);
    bool IsTypeVariation(const std::string& variation, const std::string& baseType) const;
    // "" when `variation` is not a variation in this theme.
    std::string GetTypeVariationBase(const std::string& variation) const;

    // Copies every item of `other` over this theme's.
    void MergeWith(const Theme& other);
    Ref<Theme> Duplicate() const;

    // Raised on every change; controls that use the theme redraw and lay out again.
    Event<> Changed;
    // Bumped on every change of any theme (cheap staleness checks).
    static uint64_t GlobalVersion();

    // The engine's own theme: the last place any lookup reaches.
    static Ref<Theme> GetDefault();

private:
    void Touch();
    template <typename T> using Items = std::map<std::string, std::map<std::string, T>>;
    Items<engine::Color> _colors;
    Items<int> _constants;
    Items<Ref<engine::Font>> _fonts;
    Items<int> _fontSizes;
    Items<Ref<Texture2D>> _icons;
    Items<Ref<StyleBox>> _styles;
    std::map<std::string, std::string> _variations;
    Ref<engine::Font> _defaultFont;
    int _defaultFontSize = -1;
};

} // namespace engine
