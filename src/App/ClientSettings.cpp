/*
 * Holds the client options in one process-wide Values, loads them from the options file and writes
 * them back when they change. The Options table drives loading, setting and saving alike, so a new
 * plain option needs a field, a row and a getter. Set, KeysChanged, SheetsChanged and
 * ApplyServerSheets end in SaveAndNotify, which rewrites the file and raises Changed. The values
 * have no lock; only the subscriber list of Changed is built for use from several threads.
 */
#include "App/ClientSettings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "App/InputSetup.h"
#include "App/UserFile.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileAccess.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/StringUtil.h"

namespace Morvek::App {

namespace {

// These initializers are also the defaults that Load uses for absent keys and ResetForTests
// restores, so changing one changes all three.
struct Values {
    bool ShowFps = true;
    bool ShowNames = true;
    float UiScale = 1.0f;
    bool DayNight = true;
    bool Particles = true;
    bool Shaders = true;
    bool TreeFade = true;
    bool QuestTrackerFolded = false;
    bool SfxOn = true;
    float SfxVolume = 0.8f;
    bool Spatial = true;
    bool UiSounds = true;
    bool MusicOn = true;
    float MusicVolume = 0.55f;
    Core::KeyBindings Keys;
    Core::KeySheets Sheets{std::string(), ""};
    bool SheetsDirty = false;
    bool SheetsFromServer = false;
};

// Built on first use, so it doesn't depend on the order in which other statics are initialized.
Values& V() {
    static Values values;
    return values;
}

const Values& Defaults() {
    static const Values defaults;
    return defaults;
}

// One option: its file place (the bare key of Set is the file key) and how a value is kept.
struct Option {
    const char* Section;
    const char* Key;
    // Each row sets exactly one of Flag and Number and leaves the other null; Store and FileValue
    // choose by Flag.
    bool Values::*Flag;
    float Values::*Number;
    // Inclusive limits, read only for Number options; flag rows leave them at 0.
    float Min, Max;
};

// In file order.
constexpr Option Options[] = {
    {"ui", "fps", &Values::ShowFps, nullptr, 0, 0},
    {"ui", "names", &Values::ShowNames, nullptr, 0, 0},
    {"ui", "scale", nullptr, &Values::UiScale, ClientSettings::UiScaleMin, ClientSettings::UiScaleMax},
    {"ui", "day_night", &Values::DayNight, nullptr, 0, 0},
    {"ui", "particles", &Values::Particles, nullptr, 0, 0},
    {"ui", "shaders", &Values::Shaders, nullptr, 0, 0},
    {"ui", "tree_fade", &Values::TreeFade, nullptr, 0, 0},
    {"ui", "quest_tracker_folded", &Values::QuestTrackerFolded, nullptr, 0, 0},
    {"audio", "sfx", &Values::SfxOn, nullptr, 0, 0},
    {"audio", "sfx_volume", nullptr, &Values::SfxVolume, 0, 1},
    {"audio", "spatial", &Values::Spatial, nullptr, 0, 0},
    {"audio", "ui", &Values::UiSounds, nullptr, 0, 0},
    {"audio", "music", &Values::MusicOn, nullptr, 0, 0},
    {"audio", "music_volume", nullptr, &Values::MusicVolume, 0, 1},
};

// Keys older versions wrote; removed on every save.
constexpr const char* ObsoleteUiKeys[] = {"tree_outline", "meditation", "spells"};

// Clamped in double before narrowing, so no value is out of float range; a value that is not a number
// gives the option's default.
float Clamped(const Variant& value, const Option& o) {
    const double d = value.AsFloat();
    // NaN compares false with both limits, so without this test it would pass through unclamped.
    if (std::isnan(d)) return Defaults().*o.Number;
    // With the UI scale limits, 0.1 becomes 0.75 and 9 becomes 1.5; infinities end at a limit too.
    if (d < o.Min) return o.Min;
    if (d > o.Max) return o.Max;
    return float(d);
}

// Both Load and Set come through here, so a value edited by hand in the file is clamped like one
// from the options screen.
void Store(Values& v, const Option& o, const Variant& value) {
    if (o.Flag) v.*o.Flag = value.AsBool();
    else v.*o.Number = Clamped(value, o);
}

// The float's shortest decimal form read back as a double, so the file says 0.8 and not 0.800000011920929.
Variant FileValue(const Values& v, const Option& o) {
    if (o.Flag) return Variant(v.*o.Flag);
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, v.*o.Number);
    // The plain widened value stays in place if from_chars fails, since it leaves its output
    // untouched then.
    double d = v.*o.Number;
    std::from_chars(buf, written.ptr, d);
    return Variant(d);
}

} // namespace

// ---- Changed ----

ClientSettings::ChangedEvent ClientSettings::Changed;

// Starts with an empty list, not null, so the other methods can use the loaded pointer unchecked.
ClientSettings::ChangedEvent::ChangedEvent() : _slots(std::make_shared<const List>()), _nextId(0) {}

// Copies the current list, adds the slot and swaps the copy in. A published list is never
// modified, so an Emit walking an older one is not disturbed.
int ClientSettings::ChangedEvent::Connect(Handler handler, const Object* owner) {
    auto slot = std::make_shared<Slot>();
    slot->Id = ++_nextId;
    slot->Fn = std::move(handler);
    // Keeps the id and not the pointer, so Emit can ask whether the owner still lives without
    // touching freed memory; 0 means no owner.
    slot->Owner = owner ? owner->GetInstanceId() : 0;
    auto current = _slots.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back(slot);
        // When another thread published first, the failed exchange puts the newest list in current
        // and the loop rebuilds from it, so neither change is lost.
        if (_slots.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return slot->Id;
    }
}

void ClientSettings::ChangedEvent::Disconnect(int id) {
    auto current = _slots.load();
    for (;;) {
        auto next = std::make_shared<List>();
        for (const auto& s : *current) {
            // The slot is shared between lists, so clearing its flag also stops an Emit that is
            // walking an older snapshot. Doing it again on a retry changes nothing.
            if (s->Id == id) s->Connected = false;
            else next->push_back(s);
        }
        // Equal sizes mean the id was not in the list, so there is nothing to publish.
        if (next->size() == current->size()) return;
        if (_slots.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

size_t ClientSettings::ChangedEvent::Count() const { return _slots.load()->size(); }

// Walks a snapshot without holding a lock, so a handler may connect or disconnect, even itself,
// without breaking the loop.
void ClientSettings::ChangedEvent::Emit() {
    const auto snapshot = _slots.load();
    for (const auto& s : *snapshot) {
        if (!s->Connected) continue;
        // Slots of freed owners are removed only here, so Count may include them until the next
        // emission.
        if (s->Owner != 0 && !IsInstanceValid(s->Owner)) {
            Disconnect(s->Id);
            continue;
        }
        s->Fn();
    }
}

// ---- Properties ----

bool ClientSettings::ShowFps() { return V().ShowFps; }
bool ClientSettings::ShowNames() { return V().ShowNames; }
float ClientSettings::UiScale() { return V().UiScale; }
bool ClientSettings::DayNight() { return V().DayNight; }
bool ClientSettings::Particles() { return V().Particles; }
bool ClientSettings::Shaders() { return V().Shaders; }
bool ClientSettings::TreeFade() { return V().TreeFade; }
bool ClientSettings::QuestTrackerFolded() { return V().QuestTrackerFolded; }
bool ClientSettings::SfxOn() { return V().SfxOn; }
float ClientSettings::SfxVolume() { return V().SfxVolume; }
bool ClientSettings::Spatial() { return V().Spatial; }
bool ClientSettings::UiSounds() { return V().UiSounds; }
bool ClientSettings::MusicOn() { return V().MusicOn; }
float ClientSettings::MusicVolume() { return V().MusicVolume; }
Core::KeyBindings& ClientSettings::Keys() { return V().Keys; }
Core::KeySheets& ClientSettings::Sheets() { return V().Sheets; }
void ClientSettings::SetSheets(Core::KeySheets sheets) { V().Sheets = std::move(sheets); }
bool ClientSettings::SheetsDirty() { return V().SheetsDirty; }
void ClientSettings::SetSheetsDirty(bool dirty) { V().SheetsDirty = dirty; }
bool ClientSettings::SheetsFromServer() { return V().SheetsFromServer; }
void ClientSettings::SetSheetsFromServer(bool fromServer) { V().SheetsFromServer = fromServer; }

// Also resets the key bindings, the sheets and both sheet flags, but neither writes the file nor
// raises Changed.
void ClientSettings::ResetForTests() { V() = Values{}; }

// ---- File ----

namespace {
constexpr const char* Tag = "[settings]";
}

void ClientSettings::Load() {
    ConfigFile cfg;
    if (UserFile::Load(cfg, Path, Tag, "se usan las opciones por defecto") != Error::Ok) return;
    Values& v = V();
    for (const Option& o : Options) {
        // A key absent from a readable file goes back to its default; it does not keep the current
        // value, as a failed load does.
        Store(v, o, cfg.GetValue(o.Section, o.Key, FileValue(Defaults(), o)));
    }
    // Only the bindings are read here, not the sheets. Load neither calls InputSetup::Apply nor
    // raises Changed.
    v.Keys.Load(cfg.GetValue("keys", "bindings", "").AsString());
}

// Keys are matched without their section, so they must be unique across the whole table: "ui" here
// is the sound option in the "audio" section. An unchanged value still saves and notifies.
void ClientSettings::Set(std::string_view key, const Variant& value) {
    for (const Option& o : Options) {
        if (key != o.Key) continue;
        Store(V(), o, value);
        SaveAndNotify();
        return;
    }
}

bool ClientSettings::LoadForRewrite(ConfigFile& cfg) {
    const Error loaded = UserFile::Load(cfg, Path, Tag, "se usan las opciones por defecto");
    if (loaded == Error::Ok || loaded == Error::FileNotFound) return true;
    // A pipe, a folder or a device in its place is not ours to replace.
    if (UserFile::HoldsNoFile(Path)) return false;
    // Rewriting it would drop whatever this class does not own; keep the old file aside instead.
    std::error_code ec;
    std::filesystem::rename(ProjectSettings::GlobalizePath(Path), ProjectSettings::GlobalizePath(BrokenPath), ec);
    if (ec) GD::PushWarning(std::string("[settings] cannot keep the unreadable options file aside: ") + ec.message());
    else GD::PushWarning(std::string("[settings] the unreadable options file was kept as ") + BrokenPath);
    return true;
}

// Starts from the file's present content and overlays the options, so sections written by other
// classes survive the save.
void ClientSettings::SaveAndNotify() {
    ConfigFile cfg;
    const bool writable = LoadForRewrite(cfg);
    const Values& v = V();
    for (const Option& o : Options) cfg.SetValue(o.Section, o.Key, FileValue(v, o));
    for (const char* obsolete : ObsoleteUiKeys)
        if (cfg.HasSectionKey("ui", obsolete)) cfg.EraseSectionKey("ui", obsolete);
    cfg.SetValue("keys", "bindings", Variant(v.Keys.ToText()));
    // When the path holds something that is no file, the save is not even tried.
    if (!writable || cfg.Save(Path) != Error::Ok) GD::PushWarning(SaveFailedText);
    // Raised even after a failed save, because the values in memory have already changed.
    Changed.Emit();
}

// ---- Key bindings and sheets ----

void ClientSettings::KeysChanged() {
    Values& v = V();
    // The live bindings are the source here and go into the sheets; SheetsChanged copies nothing.
    v.Sheets.CopyFrom(v.Keys);
    // Until the server has sent its sheets this stays false, so an early edit does not mark local
    // sheets for upload.
    v.SheetsDirty = v.SheetsFromServer;
    InputSetup::Apply(v.Keys);
    SaveAndNotify();
}

void ClientSettings::SheetsChanged() {
    Values& v = V();
    v.SheetsDirty = v.SheetsFromServer;
    InputSetup::Apply(v.Keys);
    SaveAndNotify();
}

void ClientSettings::ApplyServerSheets(const std::optional<std::string>& text) {
    Values& v = V();
    // The bindings text is taken before Use is given v.Keys below, so it reflects the bindings as
    // they were when the server's text arrived.
    v.Sheets = Core::KeySheets(text, v.Keys.ToText());
    v.SheetsFromServer = true;
    // Nothing from the server: upload the local sheets.
    v.SheetsDirty = !text || Str::Trim(*text).empty();
    const std::string active = v.Sheets.ActiveName();
    v.Sheets.Use(active, v.Keys);
    InputSetup::Apply(v.Keys);
    SaveAndNotify();
}

void ClientSettings::UseSheetFor(std::string_view character) {
    Values& v = V();
    const std::string sheet = v.Sheets.SheetFor(character);
    // Already active, compared without case: returning here avoids a needless save and an upload
    // mark.
    if (Str::EqualsIgnoreCase(sheet, v.Sheets.ActiveName())) return;
    v.Sheets.Use(sheet, v.Keys);
    SheetsChanged();
}

} // namespace Morvek::App
