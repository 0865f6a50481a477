#include "Core/Models/ChatWalk.h"
#include "Core/Models/InventoryModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Morvek::Core;

namespace {
struct Keys {
    std::set<std::string, std::less<>> Held;
    ChatWalk::IsAction Test() const {
        return [this](std::string_view a) { return Held.count(a) != 0; };
    }
};
ChatWalk::IsAction Is(std::string_view name) {
    return [name](std::string_view a) { return a == name; };
}
} // namespace

TEST(ChatWalk, NewestHeldActionWins) {
    ChatWalk w;
    Keys k;
    EXPECT_FALSE(w.Direction(false, k.Test()));
    k.Held = {"move_up"};
    EXPECT_EQ(w.Direction(false, k.Test()), 1);
    k.Held.insert("move_left");
    EXPECT_EQ(w.Direction(false, k.Test()), 4); // pressed later
    k.Held.erase("move_left");
    EXPECT_EQ(w.Direction(false, k.Test()), 1); // back to the one still held
    k.Held.clear();
    EXPECT_FALSE(w.Direction(false, k.Test()));
    EXPECT_FALSE(w.Direction(false, nullptr));
}

TEST(ChatWalk, TypingNeverWalksButAHeldWalkGoesOn) {
    ChatWalk w;
    Keys k;
    k.Held = {"move_right"};
    EXPECT_EQ(w.Direction(false, k.Test()), 2);
    // The chat opens while walking right; then "a" (bound to move_left) is typed.
    k.Held.insert("move_left");
    EXPECT_FALSE(w.Filter(Is("move_left"), false)); // the letter reaches the text field
    EXPECT_TRUE(w.Filter(Is("move_right"), false)); // the held key's repeats do not
    EXPECT_EQ(w.Direction(true, k.Test()), 2);
    EXPECT_FALSE(w.Filter(Is("chat"), false));
    // Releasing the walking key ends the walk.
    EXPECT_TRUE(w.Filter(Is("move_right"), true));
    k.Held.erase("move_right");
    EXPECT_FALSE(w.Direction(true, k.Test()));
    EXPECT_FALSE(w.Filter(Is("move_right"), false)); // now it types
    EXPECT_FALSE(w.Filter(nullptr, true));
    // Chat closed: the key still held walks again.
    EXPECT_EQ(w.Direction(false, k.Test()), 4);
}

TEST(InventoryModel, EquippedToolAndAutoHit) {
    Data::WorkCatalog work;
    work.Tools = {{900, 1}, {901, 2}};
    InventoryModel inv;
    Protocol::Inventory msg;
    msg.Slots.resize(4);
    msg.Slots[0].ItemId = 900; // a tool, not worn
    msg.Slots[0].Amount = 1;
    msg.Slots[2].ItemId = 901;
    msg.Slots[2].Amount = 1;
    msg.Slots[2].Equipped = true;
    msg.Slots[3].ItemId = 50; // a bow
    msg.Slots[3].Amount = 1;
    msg.Slots[3].Ranged = true;
    inv.Take(msg);
    EXPECT_EQ(inv.EquippedToolObject(work), 901);
    EXPECT_EQ(inv.EquippedToolObject(Data::WorkCatalog::Empty()), 0);
    EXPECT_TRUE(inv.AutoHitAllowed()); // the bow is not worn
    msg.Slots[3].Equipped = true;
    msg.Slots[2].Equipped = false;
    inv.Take(msg);
    EXPECT_FALSE(inv.AutoHitAllowed());
    EXPECT_EQ(inv.EquippedToolObject(work), 0);
}
