/*
 * Finds the colours, fonts, styles and numbers a control is drawn with, and tells the tree when
 * they may have changed. A lookup without a type tries the control's own overrides first; then
 * BuildThemeTypes lists the type names to try, and ForEachTheme asks the themes from this control
 * up to the default one. Setters end in PropagateThemeChangedInternal, which drops the cached
 * minimum size, notifies this control and goes on to its children.
 */
#include "engine/scene/gui/Control.h"

#include <algorithm>

#include "engine/scene/gui/Theme.h"
#include "engine/scene/resources/Font.h"
#include "engine/scene/resources/ThemeDB.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Theme

const std::vector<std::string>& Control::ThemeTypeChainInternal() const {
    // The list is built once and shared. BuildThemeTypes reads its first entry, so a chain must
    // not be empty.
    static const std::vector<std::string> chain{"Control"};
    return chain;
}

void Control::ConnectTheme() {
    if (!_theme) return;
    // The weak reference lets the handler do nothing once the control is gone.
    WeakRef<Control> self(this);
    _themeConnection = _theme->Changed.Connect(
        [self] {
            if (Control* c = self.Get()) c->PropagateThemeChangedInternal();
        },
        this);
}

void Control::DisconnectTheme() {
    // A connection id of 0 stands for not connected.
    if (_theme && _themeConnection) _theme->Changed.Disconnect(_themeConnection);
    _themeConnection = 0;
}

void Control::SetTheme(const Ref<engine::Theme>& theme) {
    if (_theme == theme) return;
    // The old theme has to be disconnected while _theme still points to it.
    DisconnectTheme();
    _theme = theme;
    ConnectTheme();
    PropagateThemeChangedInternal();
}

void Control::SetThemeTypeVariation(const std::string& variation) {
    if (_themeTypeVariation == variation) return;
    _themeTypeVariation = variation;
    PropagateThemeChangedInternal();
}

void Control::PropagateThemeChangedInternal() {
    // Handlers may free the control, so both callbacks below are followed by a check before a
    // member is used.
    AliveInternal self(this);
    // Dropped even outside the tree, where no notification or queued update follows.
    _minCacheValid = false;
    if (IsInsideTree()) {
        Notify(NotificationThemeChanged);
        if (!self) return;
        ThemeChanged.Emit();
        if (!self) return;
        QueueRedraw();
        UpdateMinimumSize();
    }
    auto children = GetChildren();
    // Top-level children are included, unlike in layout, because theme lookups pass through them
    // to their parents.
    for (Node* c : children)
        if (auto* child = FromNodeInternal(c); child && child->GetParent() == this) child->PropagateThemeChangedInternal();
}

// Adding an override announces a change even for an equal value; removing one does so only if it
// was there. An override applies to this control alone, since lookups do not read a parent's maps.
#define MORVEK_OVERRIDE(Kind, Map, Type)                                                                               \
    void Control::AddTheme##Kind##Override(const std::string& name, Type value) {                                      \
        Map[name] = value;                                                                                             \
        PropagateThemeChangedInternal();                                                                               \
    }                                                                                                                  \
    void Control::RemoveTheme##Kind##Override(const std::string& name) {                                               \
        if (Map.erase(name)) PropagateThemeChangedInternal();                                                          \
    }
MORVEK_OVERRIDE(Color, _colorOverrides, Color)
MORVEK_OVERRIDE(Constant, _constantOverrides, int)
MORVEK_OVERRIDE(Font, _fontOverrides, const Ref<Font>&)
MORVEK_OVERRIDE(FontSize, _fontSizeOverrides, int)
MORVEK_OVERRIDE(Stylebox, _styleOverrides, const Ref<StyleBox>&)
MORVEK_OVERRIDE(Icon, _iconOverrides, const Ref<Texture2D>&)
#undef MORVEK_OVERRIDE

namespace {
// The themes a lookup visits: each control up the chain that has one, then the engine's.
template <typename Fn> bool ForEachTheme(const Control* from, Fn&& fn) {
    // The walk ends at the first ancestor that is not a control, so themes above it are not asked.
    // fn returns true to stop; a false result means that the default theme had no answer either.
    for (const Node* n = from; n; n = n->GetParent()) {
        auto* c = Control::FromNodeInternal(n);
        if (!c) break;
        if (c->Theme() && fn(*c->Theme())) return true;
        if (c->TopLevel()) {
            // A top-level control still inherits its parent's theme.
        }
    }
    return fn(*Theme::GetDefault());
}
} // namespace

void Control::BuildThemeTypes(const std::string& themeType, std::vector<std::string>& out) const {
    out.clear();
    const auto& chain = ThemeTypeChainInternal();
    // An empty type, the control's variation and its first chain name all mean the control itself.
    // With chain {Control} and variation Header, an empty type gives Header, its bases, then
    // Control, while Button gives Button and its bases alone.
    bool own = themeType.empty() || themeType == _themeTypeVariation || themeType == chain.front();
    std::string variation = own ? _themeTypeVariation : themeType;
    // A variation, then the base types it names in any theme of the chain.
    for (int guard = 0; !variation.empty() && guard < 16; ++guard) {
        // Two limits stop variations that name each other in a circle: a repeated name ends the
        // loop, and so does the sixteenth round.
        if (std::find(out.begin(), out.end(), variation) != out.end()) break;
        out.push_back(variation);
        std::string base;
        // The nearest theme that names a base wins; with none, base stays empty and the loop ends.
        ForEachTheme(this, [&](const engine::Theme& t) {
            base = t.GetTypeVariationBase(variation);
            return !base.empty();
        });
        variation = base;
    }
    if (own)
        for (const std::string& t : chain)
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}

// Each theme is asked for all the types in order before the next theme is tried, so a nearer
// theme's base type beats a farther theme's variation. Overrides count only when no type is given
// and are returned without the Post step. HasTheme ignores fallbacks, so it can be false where
// GetTheme still returns a value.
#define MORVEK_LOOKUP(Kind, Map, Ret, Fallback, Post)                                                                        \
    Ret Control::GetTheme##Kind(const std::string& name, const std::string& themeType) const {                         \
        if (themeType.empty()) {                                                                                       \
            auto it = Map.find(name);                                                                                  \
            if (it != Map.end()) return it->second;                                                                    \
        }                                                                                                              \
        std::vector<std::string> types;                                                                                \
        BuildThemeTypes(themeType, types);                                                                             \
        Ret result = Fallback;                                                                                         \
        ForEachTheme(this, [&](const engine::Theme& t) {                                                               \
            for (const std::string& type : types)                                                                      \
                if (t.Has##Kind(name, type)) {                                                                         \
                    result = t.Get##Kind(name, type);                                                                  \
                    return true;                                                                                       \
                }                                                                                                      \
            return false;                                                                                              \
        });                                                                                                            \
        return Post;                                                                                                   \
    }                                                                                                                  \
    bool Control::HasTheme##Kind(const std::string& name, const std::string& themeType) const {                        \
        if (themeType.empty() && Map.count(name)) return true;                                                         \
        std::vector<std::string> types;                                                                                \
        BuildThemeTypes(themeType, types);                                                                             \
        return ForEachTheme(this, [&](const engine::Theme& t) {                                                        \
            for (const std::string& type : types)                                                                      \
                if (t.Has##Kind(name, type)) return true;                                                              \
            return false;                                                                                              \
        });                                                                                                            \
    }
// A missing colour comes back as opaque black, a constant as 0, and a style or icon as null;
// HasTheme tells a real 0 from a missing one.
MORVEK_LOOKUP(Color, _colorOverrides, Color, Color(0, 0, 0, 1), result)
MORVEK_LOOKUP(Constant, _constantOverrides, int, 0, result)
MORVEK_LOOKUP(Stylebox, _styleOverrides, Ref<StyleBox>, nullptr, result)
MORVEK_LOOKUP(Icon, _iconOverrides, Ref<Texture2D>, nullptr, result)
// Fonts and sizes no theme item gives come from the nearest default font and size.
MORVEK_LOOKUP(Font, _fontOverrides, Ref<Font>, nullptr, result ? result : GetThemeDefaultFont())
MORVEK_LOOKUP(FontSize, _fontSizeOverrides, int, -1, result > 0 ? result : GetThemeDefaultFontSize())
#undef MORVEK_LOOKUP

Ref<Font> Control::GetThemeDefaultFont() const {
    Ref<Font> font;
    // Themes without a default font are passed over; the first one that has it wins, and ThemeDB
    // serves as the last resort.
    ForEachTheme(this, [&](const engine::Theme& t) {
        font = t.DefaultFont();
        return font != nullptr;
    });
    return font ? font : ThemeDB::FallbackFont();
}

int Control::GetThemeDefaultFontSize() const {
    // A size of 0 or less counts as unset, here and in the GetThemeFontSize lookup.
    int size = -1;
    ForEachTheme(this, [&](const engine::Theme& t) {
        size = t.DefaultFontSize();
        return size > 0;
    });
    return size > 0 ? size : ThemeDB::FallbackFontSize();
}

} // namespace engine
