// The engine host `morvek`: reads its own options (before "--"), opens the game library, lets it register
// its classes, makes the main scene's root from the class "Main" and runs the frame loop until the game
// quits; the process exits with the code given to SceneTree::Quit.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ClassDB.h"
#include "engine/core/Deferred.h"
#include "engine/core/GD.h"
#include "engine/core/LibraryBoundary.h"
#include "engine/core/OS.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputScript.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Button.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/LineEdit.h"
#include "engine/scene/gui/LinkButton.h"
#include "engine/scene/gui/PopupMenu.h"
#include "engine/scene/audio/AudioFrameHook.h"
#include "engine/servers/DisplayServer.h"
#include "engine/scene/Image.h"
#include "engine/servers/RenderingServer.h"
#include "engine/servers/audio/AudioServer.h"

using namespace engine;

namespace {

// For a command line that Parse rejects, including an input script that does not load.
constexpr int ExitUsage = 2;
// Also the code for a wait that ran out of time, a screenshot not written, script steps left
// unplayed and an unhandled exception.
constexpr int ExitStartFailed = 1;
// Only paces the loop when --fps is absent; the step given to the tree is then still the measured
// time.
constexpr double DefaultFps = 60;
constexpr double MaxDelta = 0.25; // seconds: a stall (debugger, slow disk) does not become one huge step

// Filled by Parse and then used by Run, which also advances the script while it plays. A repeated
// option overwrites the earlier value, so the last one wins.
struct Options {
    DisplayMode display = DisplayMode::Window;
    long frames = 0; // 0: no limit
    long fps = 0;    // 0: real time
    std::string res;
    std::string lib;
    bool editor = false;
    std::string screenshot; // PNG written after frame screenshotFrame
    long screenshotFrame = 1;
    std::optional<InputScript> script; // a scripted player
    // Both lists go to OS in Run: hostArgs holds what stood before "--", option values included,
    // and userArgs what stood after it. Neither holds the program name or the "--" itself.
    std::vector<std::string> hostArgs, userArgs;
};

// The user arguments are listed for the reader only; Parse collects them without looking at them.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: morvek [options] [-- user arguments...]\n"
                 "options:\n"
                 "  --display MODE          window (default), offscreen (drawn but not shown) or null (nothing drawn)\n"
                 "  --frames N              end the run after N frames\n"
                 "  --fps N                 a fixed rate of N frames a second (1 to 1000); without it, real time\n"
                 "  --res DIR               the resource pack folder (default: pack beside the executable)\n"
                 "  --lib PATH              the game library (default: libMorvek.so beside the executable)\n"
                 "  --editor                run as from the editor (no self-update; the local server starter may run)\n"
                 "  --screenshot PATH       write a frame to this PNG file (user:// paths allowed)\n"
                 "  --screenshot-frame N    the frame --screenshot writes (default 1)\n"
                 "  --input-script PATH     play these keys, text, clicks and screenshots at their frames, one a line:\n"
                 "                          \"30 type hola\", \"31 key Enter\", \"40 press Up\", \"52 release Up\",\n"
                 "                          \"60 click 640 360\", \"61 move 10 20\", \"90 screenshot user://shot.png\";\n"
                 "                          \"95 wait 60 log TEXT\", \"wait 60 screen TEXT\", \"wait 60 file PATH TEXT\" hold\n"
                 "                          the later steps until a logged line holds TEXT, a label, button or field\n"
                 "                          shows it as its whole text, or a line of the file holds it, for at most\n"
                 "                          the seconds given; frames spent waiting count neither for them nor for --frames\n"
                 "  -h, --help              print this help and exit\n"
                 "  --version               print the version and exit\n"
                 "user arguments (after --, read by the game):\n"
                 "  --server HOST:PORT      the server of the automatic login (default 127.0.0.1:7666)\n"
                 "  --updated               set by the self-update relaunch: wait up to 6 s for the old client to end\n"
                 "  --ui-preview            load settings, key map and data only, build no screen; several clients allowed\n"
                 "  --autopilot             automated run: several clients allowed, screen mode not restored, no presence\n"
                 "  --no-local-server       never start the local development server\n"
                 "  --no-login-tour         the login screen without its tour of the world\n"
                 "  --account NAME          (debug builds) log in with this account at start\n"
                 "  --password TEXT         (debug builds) its password (default: $MRV_DEV_PASSWORD)\n"
                 "  --char NAME             the character to play, or the name offered for a new one\n"
                 "  --stay-in-list          the automatic login stops at the character list\n"
                 "Settings and the log (logs/morvek.log, the last five runs) live in the user data folder:\n"
                 "$MORVEK_USER_DIR, else $XDG_DATA_HOME/Morvek, else ~/.local/share/Morvek.\n");
}

void Version(std::FILE* out) {
    std::fprintf(out, "morvek %s (engine %s)\n",
                 ProjectSettings::GetSetting("application/config/version").AsString().c_str(), EngineVersion);
}

// Accepts a whole decimal number from 1 to max and leaves out untouched otherwise. With max 1000,
// "1000" passes while "0", "1001" and "60x" fail.
bool ParseCount(const std::string& text, long max, long& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // An empty text also ends at '\0', so it needs its own test. strtol clamps a number too large
    // for long to the largest long, which the comparison with max then rejects.
    if (text.empty() || *end != '\0' || v <= 0 || v > max) return false;
    out = v;
    return true;
}

// Returns -1 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Ends the host's options; stepping past it lets the last loop copy the rest unchanged,
        // even arguments that look like host options.
        if (a == "--") { ++i; break; }
        o.hostArgs.push_back(a);
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as an option. It fails only at the end of the command line.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            o.hostArgs.push_back(out);
            return true;
        };
        std::string v;
        // Help and version end the parse at once: options before them have been checked, those
        // after them are not read.
        if (a == "--help" || a == "-h") { Usage(stdout); return 0; }
        if (a == "--version") { Version(stdout); return 0; }
        if (a == "--editor") { o.editor = true; continue; }
        if (a == "--display") {
            if (!value(v) || !DisplayServer::ParseMode(v, o.display)) {
                std::fprintf(stderr, "morvek: --display takes window, offscreen or null\n");
                return ExitUsage;
            }
        } else if (a == "--frames") {
            if (!value(v) || !ParseCount(v, 1L << 40, o.frames)) {
                std::fprintf(stderr, "morvek: --frames takes a positive number\n");
                return ExitUsage;
            }
        } else if (a == "--fps") {
            if (!value(v) || !ParseCount(v, 1000, o.fps)) {
                std::fprintf(stderr, "morvek: --fps takes a number from 1 to 1000\n");
                return ExitUsage;
            }
        } else if (a == "--res") {
            if (!value(o.res)) { std::fprintf(stderr, "morvek: --res takes a folder\n"); return ExitUsage; }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) { std::fprintf(stderr, "morvek: --screenshot takes a PNG path\n"); return ExitUsage; }
        } else if (a == "--screenshot-frame") {
            if (!value(v) || !ParseCount(v, 1L << 40, o.screenshotFrame)) {
                std::fprintf(stderr, "morvek: --screenshot-frame takes a positive number\n");
                return ExitUsage;
            }
        } else if (a == "--input-script") {
            if (!value(v)) { std::fprintf(stderr, "morvek: --input-script takes a file\n"); return ExitUsage; }
            // Loaded while parsing, so a bad script stops the run before the game library or a
            // display is opened.
            auto script = InputScript::Load(v);
            if (!script) { std::fprintf(stderr, "morvek: --input-script: %s\n", script.ErrorText().c_str()); return ExitUsage; }
            o.script = std::move(script).Value();
        } else if (a == "--lib") {
            if (!value(o.lib)) { std::fprintf(stderr, "morvek: --lib takes a path\n"); return ExitUsage; }
        } else {
            std::fprintf(stderr, "morvek: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return ExitUsage;
        }
    }
    for (; i < argc; ++i) o.userArgs.push_back(argv[i]);
    return -1;
}

// The root viewport's last frame as a PNG; false (logged) when there are no pixels or no file.
bool SaveScreenshot(const std::string& path) {
    // Reads back viewport 0, so it has to run after Present for the frame it is meant to show.
    Ref<Image> img = RenderingServer::Backend()->ReadViewportImage(0);
    if (!img || img->IsEmpty()) {
        GD::PushError("[host] no screenshot: the '" + std::string(DisplayServer::ModeName(DisplayServer::Mode())) + "' display draws no pixels");
        return false;
    }
    // rfind with position 0 only matches at the start, which makes it a prefix test. Other paths
    // are used as given.
    std::string file = path.rfind("user://", 0) == 0 ? ProjectSettings::GlobalizePath(path) : path;
    if (file.empty() || img->SavePng(file) != Error::Ok) {
        GD::PushError("[host] cannot write the screenshot " + path);
        return false;
    }
    GD::Print("[host] screenshot " + file);
    return true;
}

// The texts of the visible labels, buttons, fields and menus under `node`, in tree order.
void ShownTexts(Node* node, std::vector<std::string>& out) {
    // A hidden item ends the walk for its whole subtree. Nodes that are no CanvasItem have no
    // visibility to test, so their children are still visited.
    if (auto* item = dynamic_cast<CanvasItem*>(node); item && !item->IsVisibleInTree()) return;
    // The first matching type supplies the text, so a node is counted under one type only. A menu
    // adds one entry per item, which lets a wait match a single item's text.
    if (auto* label = dynamic_cast<Label*>(node)) out.push_back(label->Text());
    else if (auto* button = dynamic_cast<Button*>(node)) out.push_back(button->Text());
    else if (auto* link = dynamic_cast<LinkButton*>(node)) out.push_back(link->Text());
    else if (auto* field = dynamic_cast<LineEdit*>(node)) out.push_back(field->Text());
    else if (auto* menu = dynamic_cast<PopupMenu*>(node))
        for (int i = 0; i < menu->ItemCount(); ++i) out.push_back(menu->GetItemText(i));
    // Children are visited whatever the node was, so a label inside a button is found too, after
    // the button's own text.
    for (Node* child : node->GetChildren()) ShownTexts(child, out);
}

// Reads the whole file anew on each call, so a wait notices text that is added later. A file that
// cannot be opened reads as empty, which lets a wait start before the file exists.
bool FileHolds(const std::string& path, const std::string& text) {
    std::string file = path.rfind("user://", 0) == 0 ? ProjectSettings::GlobalizePath(path) : path;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// What a wait step waits for, for the lines that tell it.
std::string WaitText(const InputScript::Step& step) {
    using Kind = InputScript::Step::Wait::Kind;
    const auto& until = step.Until;
    std::string what = until.What == Kind::Log ? "the log to say" : until.What == Kind::Screen ? "the screen to show" : until.Path + " to say";
    return "input-script line " + std::to_string(step.Line) + ": " + what + " \"" + until.Text + "\"";
}

// A scripted player's waits: log lines reach the script from any thread, the rest is looked for each frame.
struct ScriptWaits {
    std::mutex lock; // guards the script; never held while logging
    // Points into Run's Options. It is set before the log sink is installed, because the sink uses
    // it from then on.
    InputScript* script = nullptr;
    // The wait seen by the last Note, or null. It is compared by address and still read for the
    // message after the script has moved on, so steps must not move in memory during a run.
    const InputScript::Step* holding = nullptr;
    // When holding began. Look measures against it, so Note has to run first in each frame.
    std::chrono::steady_clock::time_point since;

    // Before a frame: whether the run goes on (false: a wait ran out of time, and said so).
    bool Look(Node* root) {
        using Kind = InputScript::Step::Wait::Kind;
        // A log wait is not tested here: the sink passes lines to the script, which moves on by
        // itself, and this method only watches the time. Screen and file waits are looked up and
        // confirmed through Met.
        const InputScript::Step* wait;
        {
            std::lock_guard g(lock);
            wait = script->Waiting();
        }
        if (!wait) return true;
        bool met = false;
        std::vector<std::string> shown;
        if (wait->Until.What == Kind::Screen) {
            ShownTexts(root, shown);
            // Compares whole texts: waiting for "Enter" is not met by a button that shows "Enter
            // world".
            met = std::find(shown.begin(), shown.end(), wait->Until.Text) != shown.end();
        } else if (wait->Until.What == Kind::File) {
            met = FileHolds(wait->Until.Path, wait->Until.Text);
        }
        // Tested before the time limit, so a text that turns up in the very last look still
        // counts.
        if (met) {
            std::lock_guard g(lock);
            script->Met();
            return true;
        }
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
        if (waited < double(wait->Until.Seconds)) return true;
        std::string failure = "[host] " + WaitText(*wait) + ": not in " + std::to_string(wait->Until.Seconds) + " s";
        if (wait->Until.What == Kind::Screen) {
            failure += "; it shows";
            size_t n = 0;
            // Lists at most 60 texts to keep the message readable; empty ones are skipped and do
            // not use up the count.
            for (const std::string& t : shown)
                if (!t.empty() && n++ < 60) failure += " \"" + t + "\"";
        }
        GD::PushError(failure);
        return false;
    }
    // After the frame's steps were taken: say when a wait was met, and time a new one.
    void Note() {
        // Compares the current wait with the one seen last time. If one wait follows another
        // directly, a single call reports the first as met and starts the clock for the second.
        const InputScript::Step* now;
        {
            std::lock_guard g(lock);
            now = script->Waiting();
        }
        // The message needs the old start time, so it is built before since is set again.
        if (holding && now != holding) {
            double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
            char took[32];
            std::snprintf(took, sizeof took, " after %.1f s", waited);
            GD::Print("[host] " + WaitText(*holding) + ": met" + took);
        }
        if (now && now != holding) since = std::chrono::steady_clock::now();
        holding = now;
    }
};

// Runs the game library's callbacks level by level, upwards from minimumLevel at the start and
// downwards at the end, so later levels can rely on earlier ones. With levels 1 to 3 the order is
// 1, 2, 3 and then 3, 2, 1.
struct Library {
    MorvekLibraryCallbacks callbacks{};
    // The highest level reached, or -1 for none; Deinitialize starts from it.
    int initializedUpTo = -1;

    void Initialize() {
        for (int level = callbacks.minimumLevel; level < MORVEK_INIT_LEVEL_COUNT; ++level) {
            // A library may leave the callback null; the level still counts as reached.
            if (callbacks.initialize) callbacks.initialize(callbacks.userdata, MorvekInitLevel(level));
            initializedUpTo = level;
        }
    }
    void Deinitialize() {
        for (int level = initializedUpTo; level >= callbacks.minimumLevel; --level)
            if (callbacks.deinitialize) callbacks.deinitialize(callbacks.userdata, MorvekInitLevel(level));
        initializedUpTo = -1;
    }
};

// Brings things up in the order they depend on each other: settings, game library, display, sound,
// scene tree. The end of the method takes them down again with the library's own teardown after
// the display. Once lib.Initialize has run, an early return has to call lib.Deinitialize itself.
int Run(Options& o) {
    OS::SetCmdlineArgsInternal(o.hostArgs, o.userArgs);
    OS::SetFeatureInternal("editor", o.editor);
    std::filesystem::path exeDir = std::filesystem::path(OS::GetExecutablePath()).parent_path();
    if (!o.res.empty()) ProjectSettings::SetResourcePathInternal(o.res);
    // With an error code is_directory does not throw, so a missing or unreadable folder leads to a
    // warning and the start goes on.
    std::error_code ec;
    if (!std::filesystem::is_directory(ProjectSettings::ResourcePath(), ec))
        GD::PushWarning("[host] the resource pack folder '" + ProjectSettings::ResourcePath() + "' does not exist");

    // The terminal output stays as it is; the file is what a player can send when something went wrong.
    GD::OpenLogFile(ProjectSettings::GlobalizePath("user://logs/morvek.log"));

    std::string libPath = o.lib.empty() ? (exeDir / "libMorvek.so").string() : o.lib;
    // RTLD_NOW resolves the functions at once, so a missing symbol fails here and not in the
    // middle of a game. RTLD_LOCAL keeps the library's symbols from being used to resolve
    // libraries loaded later.
    void* handle = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and its text is cleared by reading it, so it is fetched once
        // and kept.
        const char* why = dlerror();
        std::fprintf(stderr, "morvek: cannot open the game library '%s': %s\n", libPath.c_str(), why ? why : "unknown error");
        return ExitStartFailed;
    }
    // The library stays loaded until the process ends: its code may still sit in static tables.
    auto entry = reinterpret_cast<MorvekLibraryInitFn>(dlsym(handle, MORVEK_LIBRARY_ENTRY_NAME));
    if (!entry) {
        std::fprintf(stderr, "morvek: the game library '%s' has no entry '%s'\n", libPath.c_str(), MORVEK_LIBRARY_ENTRY_NAME);
        return ExitStartFailed;
    }

    // Carries the interface version, so that a library built for another one can refuse by
    // returning false from its entry.
    MorvekEngineInterface iface{MORVEK_LIBRARY_INTERFACE_VERSION, EngineVersion, &ClassDB::Singleton()};
    Library lib;
    if (!entry(&iface, &lib.callbacks)) {
        std::fprintf(stderr, "morvek: the game library '%s' refused to start (interface version %u)\n", libPath.c_str(),
                     MORVEK_LIBRARY_INTERFACE_VERSION);
        return ExitStartFailed;
    }
    // A minimum level outside the range falls back to the core level, which keeps the loops in
    // Library within the known levels.
    if (lib.callbacks.minimumLevel < MORVEK_INIT_LEVEL_CORE || lib.callbacks.minimumLevel >= MORVEK_INIT_LEVEL_COUNT)
        lib.callbacks.minimumLevel = MORVEK_INIT_LEVEL_CORE;
    lib.Initialize();

    // Checked after Initialize, by which time the library must have registered its classes, and
    // before a display is opened for nothing.
    if (!ClassDB::Singleton().ClassExists("Main")) {
        std::fprintf(stderr, "morvek: the game library '%s' registers no class 'Main'\n", libPath.c_str());
        lib.Deinitialize();
        return ExitStartFailed;
    }
    if (!DisplayServer::Initialize(o.display, "Morvek")) {
        std::fprintf(stderr, "morvek: cannot start the '%s' display\n", DisplayServer::ModeName(o.display));
        lib.Deinitialize();
        return ExitStartFailed;
    }
    // Sound: the real device with a window or offscreen display (the null driver when none opens).
    if (o.display != DisplayMode::Null) AudioServer::Get()->StartDevice();

    int exitCode = 0;
    {
        // Lives in its own block so that the tree and its nodes are destroyed before the display
        // is shut down and the library deinitialised; the nodes' code comes from that library.
        SceneTree tree;
        AttachAudioServer(&tree);
        Object* made = ClassDB::Singleton().Instantiate("Main");
        // Gives null both when nothing was made and when the object is no node; deleting a null
        // pointer below does nothing.
        auto* main = dynamic_cast<Node*>(made);
        if (!main) {
            std::fprintf(stderr, "morvek: the class 'Main' does not make a node\n");
            delete made;
            DisplayServer::Shutdown();
            lib.Deinitialize();
            return ExitStartFailed;
        }
        main->SetName("Main");
        tree.Root()->AddChild(main);

        using Clock = std::chrono::steady_clock;
        // Zero means that the step is measured. With --fps 50 it is 0.02 s, however long the frame
        // really took.
        const double fixedDelta = o.fps > 0 ? 1.0 / double(o.fps) : 0.0;
        // Under the null display with a fixed rate time is virtual: run as fast as the machine can.
        const bool pace = !(o.display == DisplayMode::Null && o.fps > 0);
        // The time one paced frame may take: 20 ms with --fps 50, about 16.7 ms without the
        // option.
        const auto frameBudget = std::chrono::duration<double>(1.0 / (o.fps > 0 ? double(o.fps) : DefaultFps));
        auto last = Clock::now();
        auto fpsWindowStart = last;
        long frames = 0, fpsFrames = 0, longestAt = 0;
        Clock::duration longest{};
        bool screenshotTaken = false, screenshotFailed = false, waitFailed = false;
        // Paths asked for by this frame's steps, held back until the frame has been presented.
        std::vector<std::string> scriptShots;
        ScriptWaits waits;
        if (o.script) {
            waits.script = &*o.script;
            // Logged lines may come from other threads, hence the lock. The sink refers to waits,
            // so it is taken out after the loop, before waits goes out of scope.
            GD::SetSink([&waits](LogLevel, const std::string& line) {
                std::lock_guard g(waits.lock);
                waits.script->Heard(line);
            });
        }

        while (true) {
            auto frameStart = Clock::now();
            // PollEvents stands first so that it runs on each frame. A quit that was already
            // requested keeps its exit code and is not replaced by 0.
            if (DisplayServer::PollEvents() && !tree.IsQuitRequested()) tree.Quit(0);
            // In real time a stall of 3 s gives a step of 0.25 s.
            double delta = fixedDelta > 0 ? fixedDelta : std::min(std::chrono::duration<double>(frameStart - last).count(), MaxDelta);
            last = frameStart;
            if (o.script) {
                waits.Note(); // a log wait met during the last frame
                if (!waits.Look(tree.Root())) {
                    waitFailed = true;
                    break;
                }
                std::vector<const InputScript::Step*> due;
                {
                    std::lock_guard g(waits.lock);
                    // Frames are counted from 1 and this one is not counted yet, hence the + 1.
                    due = o.script->TakeDue(frames + 1);
                }
                for (const InputScript::Step* step : due) {
                    // Fed in before ProcessFrame, so the game sees the scripted input within the
                    // same frame.
                    for (const Ref<InputEvent>& event : step->Events) Input::ParseInputEvent(event);
                    if (!step->Screenshot.empty()) scriptShots.push_back(step->Screenshot);
                }
                // Reports a wait that Look has just found met, and starts the clock for one that
                // the steps have just reached.
                waits.Note();
            }
            if (!tree.IsQuitRequested()) tree.ProcessFrame(delta);
            // Catches a quit from before the frame as well as one made during it; that last frame
            // is neither presented nor counted.
            if (tree.IsQuitRequested()) break;
            DisplayServer::Present();
            ++frames;
            ++fpsFrames;
            if (!o.screenshot.empty() && frames == o.screenshotFrame) {
                screenshotTaken = true;
                screenshotFailed = !SaveScreenshot(o.screenshot);
            }
            // The |= calls SaveScreenshot for each path, so one failure does not keep the others
            // from being written.
            for (const std::string& shot : scriptShots) screenshotFailed |= !SaveScreenshot(shot);
            scriptShots.clear();
            if (auto took = Clock::now() - frameStart; took > longest) longest = took, longestAt = frames;
            double window = std::chrono::duration<double>(Clock::now() - fpsWindowStart).count();
            // Averages over at least a second: 61 frames in 1.02 s are reported as 59.8.
            if (window >= 1.0) {
                Engine::SetFramesPerSecondInternal(double(fpsFrames) / window);
                fpsFrames = 0;
                fpsWindowStart = Clock::now();
            }
            // Frames the script spent waiting do not count: the limit is the script's own time.
            if (o.frames > 0 && frames - (o.script ? o.script->HeldFrames() : 0) >= o.frames) {
                // Automated runs end here: say what the window showed, for scripts without a display to read.
                GD::Print("[host] frame limit " + std::to_string(o.frames) + " reached; window title \"" +
                          DisplayServer::WindowGetTitle() + "\"");
                // For soak runs: the slowest frame's own work, the pacing sleep left out.
                char line[96];
                std::snprintf(line, sizeof line, "[host] longest frame %.1f ms (frame %ld)",
                              std::chrono::duration<double, std::milli>(longest).count(), longestAt);
                GD::Print(line);
                break;
            }
            if (pace) {
                auto spent = Clock::now() - frameStart;
                // Sleeps only for what is left of the budget: 5 ms of work in a 20 ms frame leaves
                // 15 ms. A frame that took longer is not made up for by shortening the next.
                if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
            }
        }
        if (o.script) GD::SetSink(nullptr);
        // Reaching the frame limit is a normal end and gives 0; a failed wait on the next line
        // overrides either value.
        exitCode = tree.IsQuitRequested() ? tree.ExitCode() : 0;
        if (waitFailed) exitCode = ExitStartFailed;
        if (!o.screenshot.empty() && !screenshotTaken) {
            GD::PushError("[host] no screenshot: the run ended before frame " + std::to_string(o.screenshotFrame));
            screenshotFailed = true;
        }
        // Steps left over fail the run through the same flag as a missing screenshot. After a
        // failed wait they are to be expected and that failure has been reported already.
        if (o.script && o.script->Left() > 0 && !waitFailed) {
            GD::PushError("[host] the run ended with " + std::to_string(o.script->Left()) + " input-script steps not played");
            screenshotFailed = true;
        }
        // Only a 0 is replaced, so an error code chosen by the game is kept.
        if (screenshotFailed && exitCode == 0) exitCode = ExitStartFailed;
    }
    // Calls queued during teardown target freed nodes or belong to the game: run what is left now,
    // while the library is still initialised.
    Deferred::Flush();
    AudioServer::Get()->UseNullDriver(); // closes the device; every playback is freed
    DisplayServer::Shutdown();
    // Comes after the tree, the deferred calls, sound and display, all of which may still run the
    // library's code. The log file is closed after it, so messages from the library's teardown can
    // still be written.
    lib.Deinitialize();
    GD::CloseLogFile();
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    int rc = Parse(argc, argv, o);
    // Zero and above are exit codes, as after --help or a usage error; -1 means that the options
    // are complete.
    if (rc >= 0) return rc;
    // An exception that leaves Run ends up as a line on stderr and the exit code 1; the second
    // handler covers those not derived from std::exception.
    try {
        return Run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvek: stopped by an unhandled error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "morvek: stopped by an unhandled error\n");
    }
    return ExitStartFailed;
}
