/*
 * Checks for a newer client, downloads it and restarts into it, showing a window only once there
 * is work or a failure to show. Check starts a numbered run on a worker thread, and Run moves it
 * through manifest, version comparison, plan and download. The two threads meet only in the shared
 * State: the worker writes phase, progress and error under its lock, and _Process copies them each
 * frame and does all the work on the controls. Restarting is the last phase, and _Process leaves
 * it by relaunching the client and quitting.
 */
#include "UI/Screens/UpdateWindow.h"

#include <cmath>
#include <initializer_list>

#include "App/InstanceGuard.h"
#include "App/Main.h"
#include "App/UpdateBoot.h"
#include "Core/Platform/UpdateDownloader.h"
#include "Core/Platform/UpdatePlanner.h"
#include "Core/Platform/UpdateSite.h"
#include "UI/MorvekTheme.h"
#include "engine/core/GD.h"
#include "engine/core/WorkerThreadPool.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

namespace Update = Core::Update;
using Kind = Update::UpdateFailure::Kind;

namespace {
using F = MorvekTheme::Fonts;

// Guards both overrides, so a check never pairs the site of one call with the version of another.
// An unset value leaves the real one in use.
std::mutex gSourceLock;
std::optional<std::string> gSite, gVersion;
} // namespace

void UpdateWindow::SetSourceForTests(std::optional<std::string> site, std::optional<std::string> version) {
    std::lock_guard g(gSourceLock);
    gSite = std::move(site);
    gVersion = std::move(version);
}

Update::UpdateHttp& UpdateWindow::Http() {
    static Update::UpdateHttp http;
    return http;
}

// The parts are created here but join the window's body only in _Ready, which is why the
// destructor has to know whether that happened.
UpdateWindow::UpdateWindow(App::Main& main)
    : ParchmentWindow("Actualizando Morvek"),
      _main(main),
      _text(new engine::Label()),
      _bar(new StatBar("xp", "Actualización")),
      _buttons(new HBoxContainer()),
      _quit(new engine::Button()),
      _retry(new engine::Button()),
      _state(std::make_shared<State>()) {
    // libcurl and OpenSSL are set up once on the main thread, never first on a task's thread.
    Http();
    // The player cannot dismiss the window; it closes from _Process when the phase returns to
    // Idle.
    SetModal(true);
    SetClosable(false);
    SetDraggable(false);
    _text->SetName("Detail");
    _text->SetLabelSettings(MorvekTheme::Label(F::Body(), 16, Rgb(0xfed6a0)));
    _text->SetHorizontalAlignment(HorizontalAlignment::Center);
    _text->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    _text->SetCustomMinimumSize({TextMinWidth, 0});
    _bar->SetName("Bar");
    _bar->SetCustomMinimumSize(BarSize);
    _bar->SetMouseFilter(MouseFilterEnum::Pass);
    _bar->SetSizeFlagsHorizontal(ShrinkCenter);
    _bar->SetTextOverride(std::string());
    _bar->Set(0, 100);
    _buttons->SetName("Buttons");
    _buttons->SetAlignment(BoxContainer::AlignmentMode::Center);
    _buttons->Hide();
    _quit->SetName("Quit");
    _quit->SetText("Salir");
    _quit->SetThemeTypeVariation("ButtonSoft");
    _quit->SetCustomMinimumSize(QuitSize);
    _retry->SetName("Retry");
    _retry->SetText("Reintentar");
    _retry->SetThemeTypeVariation("ButtonPrimary");
    _retry->SetCustomMinimumSize(RetrySize);
    _buttons->AddChild(_quit);
    _buttons->AddChild(_retry);
}

UpdateWindow::~UpdateWindow() {
    // A client that quits mid-download must not wait at exit for a transfer nobody will show.
    _state->Abandoned = true;
    // Before _Ready the three parts have no parent to free them. The two buttons are already
    // children of _buttons and go with it.
    if (!_built)
        for (Node* part : std::initializer_list<Node*>{_text, _bar, _buttons}) delete part;
}

void UpdateWindow::_Ready() {
    ParchmentWindow::_Ready();
    if (_built) return;
    _built = true;
    Body()->AddThemeConstantOverride("separation", BodySeparation);
    for (Node* part : std::initializer_list<Node*>{_text, _bar, _buttons}) Body()->AddChild(part);
    _retry->Pressed.Connect([this] { Check(true); }, this);
    _quit->Pressed.Connect([this] {
        if (SceneTree* tree = GetTree()) tree->Quit(0);
    }, this);
    Check(false);
}

bool UpdateWindow::Checking() const {
    std::lock_guard g(_state->Lock);
    return _state->Now == Phase::Checking;
}

// Checking is left out on purpose of the result: a check in progress does not block, only a found
// update or a failure does.
bool UpdateWindow::Blocking() const {
    std::lock_guard g(_state->Lock);
    return _state->Now == Phase::Working || _state->Now == Phase::Restarting || _state->Now == Phase::Failed;
}

UpdateWindow::Phase UpdateWindow::PhaseForTests() const {
    std::lock_guard g(_state->Lock);
    return _state->Now;
}

int UpdateWindow::RunForTests() const {
    std::lock_guard g(_state->Lock);
    return _state->Run;
}

// Starts a run from Idle, or from Failed when forced; in the other phases it does nothing, so two
// runs never overlap. Repeated quiet calls therefore cannot wipe a failure off the screen, while
// the retry button can.
void UpdateWindow::Check(bool force) {
    int run = 0;
    {
        std::lock_guard g(_state->Lock);
        const Phase now = _state->Now;
        if (now == Phase::Checking || now == Phase::Working || now == Phase::Restarting) return;
        if (now == Phase::Failed && !force) return;
        _state->Now = Phase::Checking;
        _state->Progress = {};
        // The number is taken under the same lock as the phase change, so the task carries the run
        // that this call opened.
        run = ++_state->Run;
    }
    std::string site = Update::Site();
    std::string version = App::UpdateBoot::RunningVersion();
    {
        std::lock_guard g(gSourceLock);
        if (gSite) site = *gSite;
        if (gVersion) version = *gVersion;
    }
    // A quiet check that gets no manifest ends in Idle unseen. It is reported only if the player
    // asked for it or an earlier update could not be applied.
    const bool tell = force || App::UpdateBoot::ApplyFailed();
    // The task captures copies and a shared pointer to the state, never the window, so it can
    // outlive the window.
    WorkerThreadPool::Singleton().AddTask(
        [state = _state, run, site, version, key = App::UpdateBoot::PublicKey(), dir = App::UpdateBoot::InstallDir(), tell] {
            Run(state, run, site, version, key, dir, tell);
        },
        "update-check");
}

void UpdateWindow::SetOn(State& state, int run, Phase phase, const std::string& error) {
    std::lock_guard g(state.Lock);
    // Results of an older run are dropped: with Run at 3, a call carrying 2 changes nothing.
    if (run != state.Run) return;
    state.Now = phase;
    state.Error = error;
}

void UpdateWindow::Set(int run, Phase phase, const std::string& error) { SetOn(*_state, run, phase, error); }

void UpdateWindow::Report(int run, const Update::UpdateProgress& progress) {
    std::lock_guard g(_state->Lock);
    if (run == _state->Run) _state->Progress = progress;
}

// Runs on the worker thread and must not touch controls. Each way out sets a final phase for the
// run, since a run left in Checking or Working would make Check refuse to start another.
void UpdateWindow::Run(std::shared_ptr<State> state, int run, std::string site, std::string version, std::string publicKey,
                       std::string installDir, bool tellFailures) {
    auto report = [&](const Update::UpdateProgress& progress) {
        std::lock_guard g(state->Lock);
        if (run == state->Run) state->Progress = progress;
    };
    Update::UpdateSite updates(Http(), site, &state->Abandoned);
    auto manifest = updates.FetchManifest(publicKey);
    if (!manifest) {
        GD::Print("[actualizar] sin respuesta del sitio de actualizaciones: " + manifest.ErrorText());
        // The text is stored for Idle too, but _Process shows it only in Failed.
        SetOn(*state, run, tellFailures ? Phase::Failed : Phase::Idle, DownloadFailedText);
        return;
    }
    const Update::Manifest& published = manifest.Value().Parsed;
    if (!Update::NeedsUpdate(version, published.Version)) {
        SetOn(*state, run, Phase::Idle, "");
        return;
    }
    GD::Print("[actualizar] " + version + " -> " + published.Version);
    // From here the window opens, and later failures are shown even if the check was a quiet one.
    SetOn(*state, run, Phase::Working, "");

    auto fail = [&](const Update::UpdateFailure& failure) {
        GD::Print("[actualizar] " + failure.Text);
        SetOn(*state, run, Phase::Failed, failure.Which == Kind::AccessDenied ? FolderFailedText : DownloadFailedText);
    };
    auto plan = Update::PlanUpdate(installDir, published, report);
    if (!plan) return fail(plan.Fault());
    // The versions differ but there is nothing to fetch, so the run ends in Idle and the client
    // does not restart.
    if (plan.Value().Fetch.empty()) {
        GD::Print("[actualizar] los archivos ya son los publicados");
        SetOn(*state, run, Phase::Idle, "");
        return;
    }
    GD::Print("[actualizar] a descargar " + Update::SizeText(plan.Value().TotalBytes) + ", ya en disco " +
              Update::SizeText(plan.Value().OnDiskBytes));
    auto done = Update::DownloadUpdate(updates, manifest.Value(), plan.Value(), installDir, report);
    if (!done) return fail(done.Fault());
    // Progress is set before the phase, so the frame that first sees Restarting already finds a
    // full bar.
    report({"reiniciando", 1, 1});
    SetOn(*state, run, Phase::Restarting, "");
}

void UpdateWindow::_Process(double delta) {
    Phase phase;
    Update::UpdateProgress progress;
    std::string error;
    {
        // One locked copy keeps phase, progress and error consistent with each other, and the lock
        // is not held during the work on the controls.
        std::lock_guard g(_state->Lock);
        phase = _state->Now;
        progress = _state->Progress;
        error = _state->Error;
    }
    // Runs once per phase change. Checking neither opens nor closes the window, so after a retry
    // it stays open with its buttons hidden and the bar back.
    if (phase != _shown) {
        _shown = phase;
        if (phase == Phase::Working || phase == Phase::Restarting || phase == Phase::Failed) {
            if (!Visible()) Open();
        } else if (phase == Phase::Idle && Visible()) {
            Close();
        }
        _buttons->SetVisible(phase == Phase::Failed);
        _bar->SetVisible(phase != Phase::Failed);
        if (phase == Phase::Restarting) _restartIn = RestartSeconds;
    }
    if (phase == Phase::Working || phase == Phase::Restarting) {
        _text->SetText(Update::ProgressText(progress));
        // A ratio of 0.125 gives 12.5 and shows 12; 0.375 gives 37.5 and shows 38.
        const int percent = int(std::nearbyint(Update::ProgressRatio(progress) * 100)); // halves to even
        const bool downloading = progress.Stage == "descargando";
        _bar->SetTextOverride(downloading ? std::to_string(percent) + " %" : std::string());
        // Stages other than downloading and restarting keep the bar at 0 and show their progress
        // only in the text.
        _bar->Set(downloading || progress.Stage == "reiniciando" ? percent : 0, 100);
    }
    if (phase == Phase::Restarting) {
        _restartIn -= delta;
        if (_restartIn <= 0) Restart();
    }
    if (phase == Phase::Failed) _text->SetText(error);
}

void UpdateWindow::Restart() {
    // Processing stops first, because the countdown stays at or below zero and the next frame
    // would restart again. The connection and the instance guard are let go before the relaunch,
    // so the new client does not start while this one still holds them.
    SetProcess(false);
    _main.Net().Disconnect();
    App::InstanceGuard::Release();
    App::UpdateBoot::Relaunch(_main.Args());
    // 0 unless the new client could not be started (the player was told).
    if (SceneTree* tree = GetTree()) tree->Quit(App::UpdateBoot::ExitCode());
}

} // namespace Morvek::UI
