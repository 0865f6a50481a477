/*
 * Checks how steps taken ahead of the server are reconciled with its answers. StepRequest moves
 * the tile at once and queues a numbered step; Ack removes steps up to a number without moving
 * anything. Correct restarts from the server's tile and replays the later steps, while Transfer
 * empties the queue and jumps the numbering ahead. Reset comes first in each test to set the
 * starting tile.
 */
#include "Core/Models/MovementPredictor.h"

#include <gtest/gtest.h>

#include <set>

using Morvek::Core::MovementPredictor;
using engine::Vector2i;

namespace {

// Y grows downward, so Down adds 1 to it. The values 0 and 5 used below lie just outside this
// range.
constexpr uint8_t Up = 1, Right = 2, Down = 3, Left = 4;

struct Fixture {
    std::set<std::pair<int, int>> blocked;
    // The test reads the set through this, so tiles blocked later count from the next step on. A
    // copied Fixture would still ask the original's set.
    MovementPredictor pred{[this](Vector2i t) { return !blocked.count({t.X, t.Y}); }};
};

} // namespace

TEST(MovementPredictor, StepsMoveAtOnceAndNumberInOrder) {
    Fixture f;
    f.pred.Reset({10, 10}, Down);
    auto a = f.pred.StepRequest(Right);
    auto b = f.pred.StepRequest(Down);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Heading, Right);
    EXPECT_EQ(a->Sequence, 1);
    EXPECT_EQ(b->Sequence, 2);
    EXPECT_EQ(f.pred.Tile(), Vector2i(11, 11));
    EXPECT_EQ(f.pred.Heading(), Down);
    EXPECT_EQ(f.pred.PendingCount(), 2u);

    // Blocked target or bad heading: none, nothing changes.
    f.blocked.insert({12, 11});
    EXPECT_FALSE(f.pred.StepRequest(Right));
    EXPECT_FALSE(f.pred.StepRequest(0));
    EXPECT_FALSE(f.pred.StepRequest(5));
    EXPECT_EQ(f.pred.Tile(), Vector2i(11, 11));
    EXPECT_EQ(f.pred.Sequence(), 2);
}

TEST(MovementPredictor, AckConfirmsUpToTheValueAndIgnoresStaleOnes) {
    Fixture f;
    f.pred.Reset({5, 5}, Down);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.pred.StepRequest(Right));
    EXPECT_TRUE(f.pred.Ack(2)); // confirms 1 and 2
    EXPECT_EQ(f.pred.PendingCount(), 1u);
    EXPECT_FALSE(f.pred.Ack(1)); // stale
    // The low 16 bits are 3, a pending step, so cutting the value down would confirm it by
    // mistake.
    EXPECT_FALSE(f.pred.Ack(0x10003)); // beyond 16 bits never matches
    EXPECT_EQ(f.pred.PendingCount(), 1u);
    EXPECT_EQ(f.pred.Tile(), Vector2i(8, 5)); // acks never move the character
    EXPECT_TRUE(f.pred.Ack(3));
    EXPECT_EQ(f.pred.PendingCount(), 0u);
}

TEST(MovementPredictor, CorrectionSnapsAndReplaysLaterSteps) {
    Fixture f;
    f.pred.Reset({5, 5}, Down);
    ASSERT_TRUE(f.pred.StepRequest(Right)); // 1 -> (6,5)
    ASSERT_TRUE(f.pred.StepRequest(Right)); // 2 -> (7,5)
    ASSERT_TRUE(f.pred.StepRequest(Down));  // 3 -> (7,6)
    // The server refused step 1: it has the character at (5,5) facing right; steps 2 and 3 are still on their way
    // and will be run from there.
    f.pred.Correct(1, {5, 5}, Right);
    EXPECT_EQ(f.pred.PendingCount(), 2u);
    // Replayed from (5,5), step 2 goes right to (6,5) and step 3 down to (6,6).
    EXPECT_EQ(f.pred.Tile(), Vector2i(6, 6));
    EXPECT_EQ(f.pred.Heading(), Down);
    EXPECT_TRUE(f.pred.Ack(3));
    EXPECT_EQ(f.pred.Tile(), Vector2i(6, 6));

    // A correction for no pending step (the server moved the character) drops everything.
    ASSERT_TRUE(f.pred.StepRequest(Left));
    f.pred.Correct(999, {20, 20}, Up);
    EXPECT_EQ(f.pred.PendingCount(), 0u);
    EXPECT_EQ(f.pred.Tile(), Vector2i(20, 20));
    EXPECT_EQ(f.pred.Heading(), Up);
}

TEST(MovementPredictor, TransferSkipsAheadAndWraps) {
    Fixture f;
    f.pred.Reset({5, 5}, Down);
    ASSERT_TRUE(f.pred.StepRequest(Up));
    f.pred.Transfer(1, {50, 60}, Left);
    EXPECT_EQ(f.pred.Tile(), Vector2i(50, 60));
    EXPECT_EQ(f.pred.Heading(), Left);
    EXPECT_EQ(f.pred.PendingCount(), 0u);
    // The number jumps by 255, from 1 to 256, which keeps late answers to old steps clear of the
    // new ones.
    EXPECT_EQ(f.pred.Sequence(), 256);
    EXPECT_FALSE(f.pred.Ack(1)); // an answer from the old map
    auto s = f.pred.StepRequest(Left);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Sequence, 257);

    f.pred.Transfer(65400, {1, 1}, Down);
    EXPECT_EQ(f.pred.Sequence(), (65400 + 255) % 65536);
    // The step after 65535 is number 0, so a plain less-than between numbers would treat its
    // answer as stale.
    f.pred.SetSequence(65535);
    s = f.pred.StepRequest(Down);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Sequence, 0);
    EXPECT_TRUE(f.pred.Ack(0));
}

TEST(MovementPredictor, TooManyUnansweredStepsAreRefused) {
    MovementPredictor pred([](Vector2i) { return true; });
    pred.Reset({0, 0}, Down);
    for (size_t i = 0; i < MovementPredictor::MaxPending; ++i) ASSERT_TRUE(pred.StepRequest(Down));
    EXPECT_FALSE(pred.StepRequest(Down));
    // Confirming the newest number empties the full queue in one go, which makes room for another
    // step.
    EXPECT_TRUE(pred.Ack(pred.Sequence()));
    EXPECT_TRUE(pred.StepRequest(Down));
}
