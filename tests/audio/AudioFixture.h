#pragma once
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/AudioStream.h"
#include "engine/scene/audio/AudioStreamPlayer.h"
#include "engine/servers/audio/AudioStreamWav.h"
#include "audio/AudioTestUtil.h"

// Every audio test starts from a fresh server on the null driver with only Master, and a tree to
// hold players.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioServer::Get()->ResetForTests(); }
    void TearDown() override { engine::AudioServer::Get()->ResetForTests(); }

    engine::AudioServer* Server() { return engine::AudioServer::Get(); }

    // A player in the tree on `bus` with a stream.
    engine::AudioStreamPlayer* AddPlayer(engine::Ref<engine::AudioStream> stream, const std::string& bus = "Master") {
        auto* p = new engine::AudioStreamPlayer();
        p->SetStream(std::move(stream));
        p->SetBus(bus);
        tree.Root()->AddChild(p);
        return p;
    }

    // A bus at the end with a send.
    int AddBus(const std::string& name, const std::string& send = "Master") {
        Server()->AddBus();
        int i = Server()->BusCount() - 1;
        Server()->SetBusName(i, name);
        Server()->SetBusSend(i, send);
        return i;
    }

    static engine::Ref<engine::AudioStreamWav> Wav(const std::vector<uint8_t>& bytes) {
        auto wav = engine::AudioStreamWav::LoadFromBuffer(bytes.data(), bytes.size());
        EXPECT_TRUE(wav) << wav.ErrorText();
        return wav ? *wav : nullptr;
    }
    // A mono 16-bit constant signal of `value` (0..1) lasting `frames` frames.
    static engine::Ref<engine::AudioStreamWav> Constant(float value, int frames, int rate = 44100) {
        return Wav(audiotest::Wav16(std::vector<int16_t>(size_t(frames), int16_t(std::lround(value * 32768))), 1, rate));
    }

    engine::SceneTree tree;
};
