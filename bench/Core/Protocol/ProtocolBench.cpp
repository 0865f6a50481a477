// Protocol hot paths: decoding a recorded stream of mixed in-game messages as the read thread does (16 KB reads
// through the frame assembler, one reused message), and encoding the same messages as frames.
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Morvek::Core::Protocol;

namespace {

// Passed to reserve as well as to the loop, so the vector of messages never reallocates while it
// is being filled.
constexpr std::size_t StreamMessages = 20000;
// Reads are cut at fixed offsets, not at message boundaries, so a frame may begin in one read and
// end in the next.
constexpr std::size_t ReadSize = 16384;

// Varies the slot by its index so that the items of one inventory differ: index 0 gives 500, 1 and
// a true flag, while index 4 gives 504, 5 and false. The flag is true for every third index.
ItemSlot Item(std::uint32_t i) {
    return ItemSlot{"Espada de hierro", static_cast<i32>(500 + i), 120, static_cast<u16>(i + 1), 1, i % 3 == 0,
                    2, false, false, false, ItemWear{80, 1, ""}};
}

// A busy town: mostly steps and turns, some chat, appearances, vitals, effects and an occasional inventory.
std::vector<ServerMessage> RecordedMix() {
    std::vector<ServerMessage> out;
    out.reserve(StreamMessages);
    // A fixed seed makes each call build the same list, so decoding and encoding are measured on
    // the same messages.
    std::uint32_t s = 12345;
    // The state is captured by reference and carries on from call to call. Unsigned arithmetic
    // wraps at 32 bits, which is well defined and is what the generator relies on.
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    for (std::size_t i = 0; i < StreamMessages; ++i) {
        // A roll from 0 to 99, tested below against cumulative limits, so a kind's share is the
        // gap between two limits. A roll of 60 passes 45 and 55 and stops at 63, the chat line,
        // which therefore gets 8 in 100.
        const std::uint32_t r = next() % 100;
        // Id, place and heading are drawn for each message, even for kinds that use none of them.
        // Moving or removing a draw changes the rest of the stream.
        const i32 id = static_cast<i32>(next() % 400 + 1);
        const Pos place = PackedMapPos::Make(1, static_cast<u8>(next() % 100 + 1), static_cast<u8>(next() % 100 + 1));
        const Facing heading{static_cast<u8>(next() % 4 + 1)};
        if (r < 45) out.emplace_back(CharacterMove{id, place, heading});
        else if (r < 55) out.emplace_back(CharacterTurn{id, heading});
        else if (r < 63) out.emplace_back(ChatLine{id, "¿Alguien vende pociones rojas cerca del banco?", 1});
        else if (r < 68)
            out.emplace_back(CharacterAppear{id, 1, "Aldana la Brava", place, heading, 21, 4, 0, 12, 3, 0, "Lobos", 100,
                                             0, false, false});
        else if (r < 72) out.emplace_back(CharacterRemove{id});
        else if (r < 78) out.emplace_back(CharacterHp{id, static_cast<u8>(next() % 101)});
        else if (r < 84) out.emplace_back(Damage{id, static_cast<i32>(next() % 300), static_cast<u8>(next() % 3)});
        else if (r < 88) out.emplace_back(Sound{static_cast<u16>(next() % 200), place});
        else if (r < 91) out.emplace_back(CharacterEffect{id, 7, 1});
        else if (r < 94) out.emplace_back(Stats{12, 4500, 9000, 180, 200, 50, 120, 90, 100, 70, 65});
        else if (r < 97) out.emplace_back(FloorObject{place, 4, 511, 1, 250});
        else if (r < 99) out.emplace_back(SystemLine{"Has ganado 120 puntos de experiencia."});
        else {
            // Only a roll of 99 gets here, about one message in a hundred, but its twenty slots
            // make it far larger than a step.
            Inventory inv;
            for (std::uint32_t k = 0; k < 20; ++k) inv.Slots.push_back(Item(k));
            out.emplace_back(std::move(inv));
        }
    }
    return out;
}

// The writer is not reset between messages, so their frames pile up back to back in one buffer. A
// message that cannot be encoded stops the program, as a shortened stream would give misleading
// figures.
std::vector<u8> Stream(const std::vector<ServerMessage>& messages) {
    MessageWriter w;
    for (const auto& m : messages)
        if (!w.Write(m)) std::abort();
    return {w.Bytes().begin(), w.Bytes().end()};
}

void BM_DecodeMixedStream(benchmark::State& state) {
    const auto messages = RecordedMix();
    const auto stream = Stream(messages);
    ServerMessage message;
    std::size_t decoded = 0;
    for (auto _ : state) {
        // A new assembler for each pass, so nothing left in the buffer by one pass can reach the
        // next.
        FrameAssembler assembler;
        for (std::size_t at = 0; at < stream.size(); at += ReadSize) {
            // The last read is cut to what remains: a stream of 40000 bytes would arrive as 16384,
            // 16384 and 7232.
            assembler.Append(std::span(stream.data() + at, std::min(ReadSize, stream.size() - at)));
            // One read can complete many frames or none, so the assembler is drained before the
            // next read is appended.
            while (auto frame = assembler.NextFrame()) {
                if (!DecodeServerMessage(*frame, message)) std::abort();
                ++decoded;
            }
        }
        benchmark::DoNotOptimize(message);
    }
    // The counter already runs over all the passes, so it is not multiplied by the iterations as
    // the byte count is.
    state.SetItemsProcessed(static_cast<std::int64_t>(decoded));
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
}
BENCHMARK(BM_DecodeMixedStream)->Unit(benchmark::kMillisecond);

// As the network client sends: reset the writer, encode one frame, copy it out.
void BM_EncodeMixedMessages(benchmark::State& state) {
    const auto messages = RecordedMix();
    // Encoding the list once gives the byte total and also proves that each message can be
    // written, which the timed loop does not check.
    const std::size_t bytes = Stream(messages).size();
    MessageWriter w;
    for (auto _ : state) {
        for (const auto& m : messages) {
            w.Reset();
            w.Write(m);
            // The allocation and the copy are part of the measured cost.
            std::vector<u8> copy(w.Bytes().begin(), w.Bytes().end());
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(messages.size() * state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_EncodeMixedMessages)->Unit(benchmark::kMillisecond);

void BM_EncodeStepRequest(benchmark::State& state) {
    MessageWriter w;
    StepRequest step{Facing{Facing::Right}, 0};
    for (auto _ : state) {
        w.Reset();
        // Changes the message on each pass, so the same bytes are not encoded over and over.
        ++step.Sequence;
        w.Write(step);
        benchmark::DoNotOptimize(w.Bytes().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeStepRequest);

} // namespace

BENCHMARK_MAIN();
