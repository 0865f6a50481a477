#pragma once
// The sound-effect system: two mixing buses ("Sfx" for the world, "Ui" for the interface), 24 voices with a
// bus, a player and a panner each, the loaded streams and the voice table. Every sound starts through Start.
// The spatial half (listener, positional mix, re-mix and the looping sounds of tiles) lives here too.
// Streams load on the resource loader's workers at start-up and are collected each frame; playing never loads.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Data/SoundTable.h"
#include "Core/Models/EffectMath.h"
#include "Core/Models/VoiceTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/RandomNumberGenerator.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class AudioStream;
class AudioStreamPlayer;
class AudioEffectPanner;
}

namespace Morvek::Audio {

// Where a sound sits: a world tile (in tiles) or nowhere, which mixes as at the listener.
struct SoundPos {
    bool Positional = false;
    float X = 0, Y = 0;
    static SoundPos Tile(int32_t wx, int32_t wy) { return {true, float(wx), float(wy)}; }
    bool operator==(const SoundPos&) const = default;
};

class AudioSystem : public Node {
public:
    static constexpr int Voices = Core::VoiceTable::Voices;
    static constexpr const char* Root = "res://assets/sfx/";
    static constexpr const char* SfxBus = "Sfx";
    static constexpr const char* UiBus = "Ui";
    static constexpr int StepCap = 4;
    static constexpr int PrioStep = 1;
    static constexpr int PrioWorld = 2;
    static constexpr int PrioUi = 3;
    static constexpr size_t RecentCap = 32;
    // Meta on a button whose press already plays the click; "no_click" keeps a button out of the hook.
    static constexpr const char* ClickHooked = "_sfx_click";
    static constexpr const char* NoClick = "no_click";

    struct RecentSound {
        std::string Key;
        bool Positional = false;
        bool operator==(const RecentSound&) const = default;
    };

    explicit AudioSystem(Core::Data::SoundTable sounds = {});
    ~AudioSystem() override;

    // The running audio system, or null when none has been started; callers skip their sound then.
    static AudioSystem* Instance() { return _instance; }

    void _Ready() override;
    void _ExitTree() override;
    void _Process(double delta) override;

    const Core::Data::SoundTable& Catalog() const { return _cat; }
    bool AllLoaded() const { return _pending.empty(); }

    // Playing. PlayAt and PlayFlat answer whether a voice started.
    bool PlayAt(const std::string& key, int32_t wx, int32_t wy, int priority, bool step, float pitch);
    bool PlayFlat(const std::string& key, int priority);
    void Heartbeat();
    void QuestChime(bool ready);
    // Plays "spectate_interlude" once, without position, on the "Sfx" bus.
    virtual void CurtainSound();
    void CriticalHit(int32_t wx, int32_t wy);
    // Plays an interface sound once, without position, on the "Ui" bus; no key means "ui_click".
    virtual void Ui(std::optional<std::string> key = std::nullopt);
    // A step at the tile; the foot flag belongs to the walking character, so its steps may alternate.
    void Footstep(bool& foot, int32_t wx, int32_t wy, bool sailing);

    // The one road by which every sound starts: the voice index, or -1 when nothing plays.
    int Start(const std::string& key, SoundPos at, int priority, std::optional<std::string_view> group, int groupCap,
              float pitch, bool loop, bool ui);
    Ref<engine::AudioStream> Stream(const std::string& key) const;
    // Clears the voice's slot and position without stopping its player.
    void Free(int voice);
    // Removes every tile sound, then stops every voice.
    void StopAll();

    // The bus named `name` (added at the end when missing), sent to `send`.
    static int EnsureBus(const std::string& name, const std::string& send);
    // The bus named `name`, added at the end (sending to Master) when missing; an existing bus keeps its send.
    static int FindOrAddBus(const std::string& name);
    void ApplyOptions();
    void PollLoads();

    // ---- Positional sound ----
    // The listener in world tiles, written by the game view as the camera follows.
    Vector2 Listener;
    Core::EffectMath::Mix Mix(SoundPos at) const;
    void Apply(int voice, const Core::EffectMath::Mix& mix);
    // Re-mixes the playing positional voices and the tile sounds; without force only when something moved.
    void Remix(bool force);
    // The looping sound of a tile, replacing what the tile had; an empty key only removes. It starts at the next
    // re-mix when audible.
    void SetEmitter(int32_t wx, int32_t wy, const std::string& key);
    void RemoveEmitter(int32_t wx, int32_t wy);
    void UpdateEmitters();
    void ClearEmitters();
    // x in the low 32 bits, y in the high 32 bits.
    static int64_t TileKey(int32_t wx, int32_t wy);

    // ---- Read access (diagnostics and tests) ----
    engine::AudioStreamPlayer* Player(int voice) const;
    engine::AudioEffectPanner* Panner(int voice) const;
    const Core::VoiceTable& Pool() const { return _pool; }
    SoundPos At(int voice) const;
    const std::deque<RecentSound>& Recent() const { return _recent; }
    // The voice that plays a tile's sound: -1 while silent, nullopt when the tile has no sound.
    std::optional<int> EmitterVoice(int32_t wx, int32_t wy) const;
    size_t EmitterCount() const { return _emitters.size(); }

protected:
    static inline AudioSystem* _instance = nullptr;

private:
    struct Emitter {
        std::string Key;
        int32_t Voice = -1;
        uint32_t Token = 0; // the voice table's token of the sound it started
    };

    void Request(const Core::Data::SoundRecord& record);
    void Release(int voice);
    void OnNodeAdded(Node* node);
    // Stops the emitter's sound when its voice still plays it; in any case the emitter holds no voice after.
    void Silence(Emitter& emitter);
    void StopVoice(int voice);
    std::optional<std::string> Named(std::string_view name) const;

    Core::Data::SoundTable _cat;
    std::unordered_map<std::string, Ref<engine::AudioStream>> _streams;
    std::set<std::string> _pending;
    std::vector<std::string> _done;
    std::set<std::string> _loggedFailures;
    Core::VoiceTable _pool;
    std::array<engine::AudioStreamPlayer*, Voices> _players{};
    std::array<Ref<engine::AudioEffectPanner>, Voices> _panners{};
    std::array<SoundPos, Voices> _at{};
    std::map<int64_t, Emitter> _emitters;
    RandomNumberGenerator _rng;
    Vector2 _lastListener;
    std::deque<RecentSound> _recent;
    bool _emittersDirty = false;
    int _changedId = -1;
};

} // namespace Morvek::Audio
