/*
 * Stores theme items in one two-level map per kind, keyed by type and then by name, and answers
 * lookups from this theme alone. Getters fall back to a fixed value or to the theme's default font
 * or size; walking type variations or other themes is left to the caller. Public setters, clears
 * and merges end in Touch, which moves a version shared by all themes and then raises the theme's
 * own event. The built-in default theme is created on first request and shared from then on.
 */
#include "engine/scene/gui/Theme.h"

#include <atomic>

#include "engine/scene/gui/DefaultTheme.h"

namespace engine {

namespace {
// Shared by all themes and atomic, so it can be read without a lock. It starts at 1, which leaves
// 0 free to mean a version not seen yet.
std::atomic<uint64_t> gVersion{1};

// Looks up without inserting, unlike operator[], so a failed query leaves the maps unchanged. The
// pointer refers into the map and holds only until that entry is erased.
template <typename M> auto Find(const M& items, const std::string& name, const std::string& type) -> decltype(&items.begin()->second.begin()->second) {
    auto t = items.find(type);
    if (t == items.end()) return nullptr;
    auto n = t->second.find(name);
    return n == t->second.end() ? nullptr : &n->second;
}

// An absent type or name is ignored. A type whose last name goes keeps its empty inner map, which
// lookups treat as a miss.
template <typename M> void Erase(M& items, const std::string& name, const std::string& type) {
    auto t = items.find(type);
    if (t != items.end()) t->second.erase(name);
}

// Entries only in the target survive; on a clash the source wins, even when its value is a null
// reference.
template <typename M> void MergeItems(M& into, const M& from) {
    for (auto& [type, names] : from)
        for (auto& [name, value] : names) into[type][name] = value;
}
} // namespace

Theme::Theme() = default;

uint64_t Theme::GlobalVersion() { return gVersion.load(); }

// The version moves before the event is raised, so a listener that compares versions already sees
// the new one. Setting an equal value or clearing an absent one still counts as a change.
void Theme::Touch() {
    gVersion++;
    Changed.Emit();
}

void Theme::SetDefaultFont(const Ref<engine::Font>& font) {
    _defaultFont = font;
    Touch();
}

void Theme::SetDefaultFontSize(int size) {
    // Zero and negative sizes all collapse to -1, the single unset value.
    _defaultFontSize = size > 0 ? size : -1;
    Touch();
}

void Theme::SetColor(const std::string& name, const std::string& type, engine::Color color) {
    _colors[type][name] = color;
    Touch();
}
engine::Color Theme::GetColor(const std::string& name, const std::string& type) const {
    auto* c = Find(_colors, name, type);
    return c ? *c : engine::Color(0, 0, 0, 1);
}
bool Theme::HasColor(const std::string& name, const std::string& type) const { return Find(_colors, name, type) != nullptr; }
void Theme::ClearColor(const std::string& name, const std::string& type) { Erase(_colors, name, type); Touch(); }

void Theme::SetConstant(const std::string& name, const std::string& type, int value) {
    _constants[type][name] = value;
    Touch();
}
int Theme::GetConstant(const std::string& name, const std::string& type) const {
    auto* c = Find(_constants, name, type);
    return c ? *c : 0;
}
bool Theme::HasConstant(const std::string& name, const std::string& type) const { return Find(_constants, name, type) != nullptr; }
void Theme::ClearConstant(const std::string& name, const std::string& type) { Erase(_constants, name, type); Touch(); }

void Theme::SetFont(const std::string& name, const std::string& type, const Ref<engine::Font>& font) {
    _fonts[type][name] = font;
    Touch();
}
Ref<engine::Font> Theme::GetFont(const std::string& name, const std::string& type) const {
    auto* f = Find(_fonts, name, type);
    if (f && *f) return *f;
    // A stored null is treated like a missing entry, so the default font is returned; that may
    // itself be null.
    return _defaultFont;
}
bool Theme::HasFont(const std::string& name, const std::string& type) const {
    auto* f = Find(_fonts, name, type);
    return f && *f;
}
void Theme::ClearFont(const std::string& name, const std::string& type) { Erase(_fonts, name, type); Touch(); }

void Theme::SetFontSize(const std::string& name, const std::string& type, int size) {
    _fontSizes[type][name] = size;
    Touch();
}
int Theme::GetFontSize(const std::string& name, const std::string& type) const {
    auto* s = Find(_fontSizes, name, type);
    if (s && *s > 0) return *s;
    // Can be -1 when neither the item nor the default is set, so callers need HasFontSize or
    // HasDefaultFontSize before using it.
    return _defaultFontSize;
}
bool Theme::HasFontSize(const std::string& name, const std::string& type) const {
    auto* s = Find(_fontSizes, name, type);
    return s && *s > 0;
}
void Theme::ClearFontSize(const std::string& name, const std::string& type) { Erase(_fontSizes, name, type); Touch(); }

void Theme::SetIcon(const std::string& name, const std::string& type, const Ref<Texture2D>& icon) {
    _icons[type][name] = icon;
    Touch();
}
Ref<Texture2D> Theme::GetIcon(const std::string& name, const std::string& type) const {
    auto* i = Find(_icons, name, type);
    // There is no default icon to fall back on: a missing entry and a stored null both give null.
    return i ? *i : nullptr;
}
bool Theme::HasIcon(const std::string& name, const std::string& type) const {
    auto* i = Find(_icons, name, type);
    return i && *i;
}
void Theme::ClearIcon(const std::string& name, const std::string& type) { Erase(_icons, name, type); Touch(); }

void Theme::SetStylebox(const std::string& name, const std::string& type, const Ref<StyleBox>& box) {
    _styles[type][name] = box;
    Touch();
}
Ref<StyleBox> Theme::GetStylebox(const std::string& name, const std::string& type) const {
    auto* s = Find(_styles, name, type);
    return s ? *s : nullptr;
}
bool Theme::HasStylebox(const std::string& name, const std::string& type) const {
    auto* s = Find(_styles, name, type);
    return s && *s;
}
void Theme::ClearStylebox(const std::string& name, const std::string& type) { Erase(_styles, name, type); Touch(); }

void Theme::SetTypeVariation(const std::string& variation, const std::string& baseType) {
    _variations[variation] = baseType;
    Touch();
}
void Theme::ClearTypeVariation(const std::string& variation) {
    _variations.erase(variation);
    Touch();
}
bool Theme::IsTypeVariation(const std::string& variation, const std::string& baseType) const {
    auto it = _variations.find(variation);
    return it != _variations.end() && it->second == baseType;
}
// Goes up one step only; a variation of a variation needs another call with the result.
std::string Theme::GetTypeVariationBase(const std::string& variation) const {
    auto it = _variations.find(variation);
    return it == _variations.end() ? std::string() : it->second;
}

void Theme::MergeWith(const Theme& other) {
    MergeItems(_colors, other._colors);
    MergeItems(_constants, other._constants);
    MergeItems(_fonts, other._fonts);
    MergeItems(_fontSizes, other._fontSizes);
    MergeItems(_icons, other._icons);
    MergeItems(_styles, other._styles);
    for (auto& [v, b] : other._variations) _variations[v] = b;
    // The other theme's defaults replace these only when set, so merging a theme without a font
    // keeps the present one. Touch runs once, after everything is in place, so listeners never see
    // a half-merged theme.
    if (other._defaultFont) _defaultFont = other._defaultFont;
    if (other._defaultFontSize > 0) _defaultFontSize = other._defaultFontSize;
    Touch();
}

// The maps are separate, but fonts, icons and style boxes are references to the same objects, so
// editing one of those shows in both themes. Listeners of Changed are not carried over.
Ref<Theme> Theme::Duplicate() const {
    auto copy = MakeRef<Theme>();
    copy->MergeWith(*this);
    copy->_defaultFont = _defaultFont;
    copy->_defaultFontSize = _defaultFontSize;
    return copy;
}

Ref<Theme> Theme::GetDefault() {
    // A function-local static is initialised once, even with several threads calling, and the
    // theme is filled before anyone can get hold of it. Callers share the one instance, so a
    // change to it is seen everywhere.
    static Ref<Theme> theme = [] {
        auto t = MakeRef<Theme>();
        FillDefaultTheme(*t);
        return t;
    }();
    return theme;
}

} // namespace engine
