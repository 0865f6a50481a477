#pragma once
// A fixture for the sound nodes: a resource folder of its own (sound files written by the test), a fresh user
// folder for the settings, the audio server on the null driver, a driven clock and the log collected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/ClientSettings.h"
#include "audio/AudioTestUtil.h"
#include "engine/core/GD.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/audio/AudioServer.h"

namespace Morvek::Tests {

class SoundWorld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tree) tree = new engine::SceneTree();
        Log.clear();
        _dir = std::filesystem::temp_directory_path() /
               ("morvek-sound-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir / "res" / "assets" / "sfx");
        std::filesystem::create_directories(_dir / "res" / "assets" / "music");
        std::filesystem::create_directories(_dir / "res" / "data");
        std::filesystem::create_directories(_dir / "user");
        setenv("MORVEK_USER_DIR", (_dir / "user").c_str(), 1);
        engine::ProjectSettings::SetResourcePathInternal((_dir / "res").string());
        engine::GD::SetSink([this](engine::LogLevel level, const std::string& line) { Log.push_back({level, line}); });
        engine::GD::SetQuiet(true);
        engine::AudioServer::Get()->ResetForTests();
        App::ClientSettings::ResetForTests();
        engine::Time::SetTicksUsecForTests(10'000'000);
    }
    void TearDown() override {
        delete tree; // frees the nodes while the server and settings still stand
        tree = nullptr;
        engine::ResourceLoader::WaitForAllInternal();
        engine::AudioServer::Get()->ResetForTests();
        App::ClientSettings::ResetForTests();
        engine::Time::ClearTicksOverrideForTests();
        engine::GD::SetQuiet(false);
        engine::GD::SetSink({});
        unsetenv("MORVEK_USER_DIR");
        std::filesystem::remove_all(_dir);
    }

    // A file under the resource folder.
    void WriteRes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(_dir / "res" / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteRes(const std::string& name, const std::string& text) const {
        std::ofstream(_dir / "res" / name, std::ios::binary) << text;
    }
    // A mono 16-bit tone of `ms` milliseconds at 22050 Hz.
    static std::vector<uint8_t> Tone(int ms, double amplitude = 0.5) {
        const int rate = 22050;
        return audiotest::Wav16(audiotest::Sine16(rate * ms / 1000, rate, 440, amplitude), 1, rate);
    }
    static std::vector<uint8_t> Ogg(int ms) {
        const int rate = 22050;
        return audiotest::OggBytes(rate * ms / 1000, rate, 1, 330, 0.5);
    }

    // Lets the background loads end, then runs one frame so the nodes collect them.
    void FinishLoads(double delta = 0) {
        engine::ResourceLoader::WaitForAllInternal();
        tree->ProcessFrame(delta);
    }
    // Frames of `delta` seconds, the clock moving with them.
    void Run(int frames, double delta) {
        for (int i = 0; i < frames; ++i) {
            engine::Time::AdvanceForTests(uint64_t(delta * 1e6));
            tree->ProcessFrame(delta);
        }
    }

    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& [level, line] : Log) n += line.find(part) != std::string::npos;
        return n;
    }

    struct Line {
        engine::LogLevel Level;
        std::string Text;
    };
    std::vector<Line> Log;
    engine::SceneTree* tree = new engine::SceneTree();

private:
    std::filesystem::path _dir;
};

} // namespace Morvek::Tests
