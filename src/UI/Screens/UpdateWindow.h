#pragma once
// "Actualizando Morvek": checks the update site in the background as soon as it is built. Finding nothing it
// stays hidden; finding a newer build it takes over the screen with a progress bar, stages the changed files
// and restarts the client, which installs them at its next start. A failure offers "Salir" and "Reintentar".
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Core/Platform/UpdateHttp.h"
#include "Core/Platform/UpdateProgress.h"
#include "Morvek.h"
#include "UI/Kit/ParchmentWindow.h"
#include "UI/Kit/StatBar.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"

namespace Morvek::App {
class Main;
}

namespace Morvek::UI {

class UpdateWindow : public ParchmentWindow {
public:
    enum class Phase { Idle = 0, Checking = 1, Working = 2, Restarting = 3, Failed = 4 };

    static constexpr const char* DownloadFailedText = "No se pudo descargar la actualización. Revisá tu conexión y volvé a intentar.";
    static constexpr const char* FolderFailedText =
        "No se pudo instalar la actualización en la carpeta del juego. Cerrá el juego, comprobá que la carpeta se pueda "
        "modificar (no dentro de \"Archivos de programa\") y volvé a abrirlo.";
    static constexpr double RestartSeconds = 0.8;
    static constexpr float TextMinWidth = 380;
    static constexpr int BodySeparation = 12;
    static constexpr Vector2 BarSize{380, 24};
    static constexpr Vector2 RetrySize{140, 38};
    static constexpr Vector2 QuitSize{120, 38};

    // The one client of all update traffic.
    static Core::Update::UpdateHttp& Http();

    explicit UpdateWindow(App::Main& main);
    ~UpdateWindow() override;

    bool Checking() const;
    bool Blocking() const;
    // Starts a check unless one runs; a failed one is left alone unless forced.
    void Check(bool force);
    // From the task: ignored unless `run` is the current one.
    void Set(int run, Phase phase, const std::string& error);
    void Report(int run, const Core::Update::UpdateProgress& progress);

    // Test seams: another update site and running version than the configured ones (none: configured).
    static void SetSourceForTests(std::optional<std::string> site, std::optional<std::string> version);

    // Probes.
    Phase PhaseForTests() const;
    int RunForTests() const;
    engine::Label* TextForTests() const { return _text; }
    StatBar* BarForTests() const { return _bar; }
    HBoxContainer* ButtonsForTests() const { return _buttons; }
    engine::Button* RetryForTests() const { return _retry; }
    engine::Button* QuitForTests() const { return _quit; }

protected:
    void _Ready() override;
    void _Process(double delta) override;

private:
    // What the task and the main thread share; the task keeps it alive when the window goes first.
    struct State {
        std::mutex Lock;
        Phase Now = Phase::Idle;
        Core::Update::UpdateProgress Progress;
        std::string Error;
        int Run = 0;
        std::atomic<bool> Abandoned{false}; // the window is gone: a running task stops its transfers
    };
    static void Run(std::shared_ptr<State> state, int run, std::string site, std::string version, std::string publicKey,
                    std::string installDir, bool tellFailures);
    static void SetOn(State& state, int run, Phase phase, const std::string& error);
    void Restart();

    App::Main& _main;
    engine::Label* _text;
    StatBar* _bar;
    HBoxContainer* _buttons;
    engine::Button* _quit;
    engine::Button* _retry;
    std::shared_ptr<State> _state;
    Phase _shown = Phase::Idle;
    double _restartIn = 0;
    bool _built = false;
};

} // namespace Morvek::UI
