/*
 * Checks on a scene tree that the sound nodes made by ShellParts come up and that one call stops
 * all they play. The fixture points resources at the pack folder and resets the audio server
 * around the test, which adds the nodes to the tree, sets sounds going, stops them and looks at
 * every voice.
 */
#include <gtest/gtest.h>

#include <memory>

#include "App/ShellParts.h"
#include "Audio/AudioSystem.h"
#include "Audio/MusicPlayer.h"
#include "Core/Data/SoundTable.h"
#include "engine/scene/Viewport.h"
#include "engine/core/FileAccess.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/scene/audio/AudioStreamPlayer.h"

namespace Morvek::Tests {
namespace {

class ShellPartsSound : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProjectSettings::SetResourcePathInternal(MORVEK_PACK_DIR);
        engine::AudioServer::Get()->ResetForTests();
    }
    // The tree goes first, then loads still under way are waited for, and the audio server is
    // reset last, when the test's nodes no longer need it.
    void TearDown() override {
        tree.reset();
        engine::ResourceLoader::WaitForAllInternal();
        engine::AudioServer::Get()->ResetForTests();
    }
    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
    App::ShellParts parts;
};

TEST_F(ShellPartsSound, MakesTheSoundNodesAndStopsEverySoundWhenAsked) {
    parts.StopAllSounds(); // no audio system yet: nothing to do
    auto table = Core::Data::SoundTable::Parse(engine::FileAccess::GetFileAsString("res://data/sounds.json"));
    ASSERT_TRUE(table) << table.ErrorText();
    auto* audio = dynamic_cast<Audio::AudioSystem*>(parts.MakeAudioSystem(*table));
    ASSERT_NE(audio, nullptr);
    Node* music = parts.MakeMusicPlayer();
    ASSERT_NE(dynamic_cast<App::MusicHooks*>(music), nullptr);
    EXPECT_EQ(music->Name(), "Music");
    tree->Root()->AddChild(audio);
    tree->Root()->AddChild(music);
    engine::ResourceLoader::WaitForAllInternal();
    tree->ProcessFrame(0);
    ASSERT_EQ(Audio::AudioSystem::Instance(), audio);

    // Both an emitter and a directly started voice are set going, so the stop has two kinds of
    // sound to clear.
    audio->SetEmitter(0, 0, table->Records().back().Key);
    const int flat = audio->Start(table->Records().front().Key, {}, 3, std::nullopt, 0, 1, true, false);
    ASSERT_GE(flat, 0);
    tree->ProcessFrame(0);
    parts.StopAllSounds();
    EXPECT_EQ(audio->EmitterCount(), 0u);
    for (int v = 0; v < Audio::AudioSystem::Voices; ++v) EXPECT_FALSE(audio->Player(v)->Playing()) << v;
}

} // namespace
} // namespace Morvek::Tests
