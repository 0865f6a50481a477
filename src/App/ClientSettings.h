#pragma once
// The player's client options (interface, sound, key bindings) kept in user://options.cfg, and the named
// key-binding sheets the server keeps per account. Any screen changes one option by its bare key name; every
// save raises Changed so the views and audio nodes read again what they use.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Models/KeyBindings.h"
#include "Core/Models/KeySheets.h"
#include "Morvek.h"
#include "engine/core/ConfigFile.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"

namespace Morvek::App {

class ClientSettings {
public:
    static constexpr const char* Path = "user://options.cfg";
    // Where an options file that cannot be read is moved before it is rewritten, so nothing in it is lost.
    static constexpr const char* BrokenPath = "user://options.cfg.broken";
    static constexpr float UiScaleMin = 0.75f;
    static constexpr float UiScaleMax = 1.5f;
    static constexpr const char* SaveFailedText = "No se pudieron guardar las opciones";

    // A parameterless event whose subscribers may be added and removed from any thread; it is raised on the
    // main thread. A handler bound to an object is dropped once that object is freed.
    class ChangedEvent {
    public:
        using Handler = std::function<void()>;
        ChangedEvent();
        // Returns the handle for Disconnect.
        int Connect(Handler handler, const Object* owner = nullptr);
        void Disconnect(int id);
        size_t Count() const;
        // Handlers connected meanwhile wait for the next emission; handlers disconnected meanwhile are not called.
        void Emit();

    private:
        struct Slot {
            int Id;
            Handler Fn;
            ObjectId Owner;
            std::atomic<bool> Connected{true};
        };
        using List = std::vector<std::shared_ptr<Slot>>;
        std::atomic<std::shared_ptr<const List>> _slots;
        std::atomic<int> _nextId;
    };

    static ChangedEvent Changed;

    static bool ShowFps();
    static bool ShowNames();
    static float UiScale();
    static bool DayNight();
    static bool Particles();
    static bool Shaders();
    static bool TreeFade();
    static bool QuestTrackerFolded();
    static bool SfxOn();
    static float SfxVolume();
    static bool Spatial();
    static bool UiSounds();
    static bool MusicOn();
    static float MusicVolume();

    // The options screen edits these directly, then calls KeysChanged or SheetsChanged.
    static Core::KeyBindings& Keys();
    static Core::KeySheets& Sheets();
    static void SetSheets(Core::KeySheets sheets);
    // The sheets must be uploaded to the server.
    static bool SheetsDirty();
    static void SetSheetsDirty(bool dirty);
    // The server has sent its sheets in this run.
    static bool SheetsFromServer();
    static void SetSheetsFromServer(bool fromServer);

    // Reads the file into the properties; a missing or unreadable file keeps every current value.
    static void Load();
    // Sets one option by its bare key ("fps", "scale", "ui", ...), then saves and notifies; an unknown key does nothing.
    static void Set(std::string_view key, const Variant& value);
    static void SaveAndNotify();
    // The file as it stands, for a writer that keeps what it does not own (sections of other classes): false
    // when something that is no file stands in its place (the file is then never replaced); an unreadable
    // file is first kept aside as BrokenPath.
    static bool LoadForRewrite(ConfigFile& cfg);
    static void KeysChanged();
    static void SheetsChanged();
    // The server's sheets text arrived (none when it sent nothing).
    static void ApplyServerSheets(const std::optional<std::string>& text);
    // The game entered the world with that character.
    static void UseSheetFor(std::string_view character);

    // Back to the built-in defaults (the values at start-up); subscribers stay.
    static void ResetForTests();
};

} // namespace Morvek::App
