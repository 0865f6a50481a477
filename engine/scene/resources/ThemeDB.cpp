#include "engine/scene/resources/ThemeDB.h"

#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/resources/FontFile.h"

namespace engine {

namespace {
struct State {
    Ref<Font> font;
    bool tried = false;
    int size = ThemeDB::DefaultFallbackFontSize;
    std::string packPath;
    bool explicitFont = false;
};
State& S() {
    static State s;
    return s;
}

// What readers see of the state, swapped whole under the text lock: every text call reads the fallback font,
// and it changes only when set or looked up again, so readers take no lock. Null until the font is looked up.
struct Published {
    Ref<Font> font;
};
std::atomic<std::shared_ptr<const Published>> gPublished;

void Publish(const State& s) {
    gPublished.store(s.tried ? std::make_shared<const Published>(Published{s.font}) : nullptr, std::memory_order_release);
}
} // namespace

Ref<Font> ThemeDB::FallbackFont() {
    if (auto p = gPublished.load(std::memory_order_acquire)) return p->font;
    std::lock_guard g(text::TextLock());
    auto& s = S();
    if (s.font || s.tried) return s.font;
    s.tried = true;
    std::error_code ec;
    std::string pack = s.packPath.empty() ? ProjectSettings::GlobalizePath(PackFallbackFontPath) : s.packPath;
    if (!pack.empty() && std::filesystem::is_regular_file(pack, ec)) s.font = FontFile::LoadFromFile(pack);
    for (const char* path : SystemFontPaths) {
        if (s.font) break;
        if (std::filesystem::is_regular_file(path, ec)) s.font = FontFile::LoadFromFile(path);
    }
    if (!s.font) GD::PushError("[font] no fallback font found (install fonts-dejavu-core)");
    Publish(s);
    return s.font;
}

void ThemeDB::SetFallbackFont(Ref<Font> font) {
    std::lock_guard g(text::TextLock());
    S().font = std::move(font);
    S().tried = true;
    S().explicitFont = S().font != nullptr;
    Publish(S());
    Font::NoteEditInternal();
}

int ThemeDB::FallbackFontSize() { return S().size; }
void ThemeDB::SetFallbackFontSize(int size) { S().size = size > 0 ? size : DefaultFallbackFontSize; }

void ThemeDB::SetPackFontPath(const std::string& path) {
    std::lock_guard g(text::TextLock());
    auto& s = S();
    s.packPath = path;
    // A font set by code stays; one loaded from the system is looked up again.
    if (!s.explicitFont) {
        s.font.reset();
        s.tried = false;
        Publish(s);
        Font::NoteEditInternal();
    }
}

} // namespace engine
