// The window models and effect objects take whatever the server sends: thousands of random messages with extreme
// field values, mixed with the windows' own calls on random slots and amounts, must change the version on every
// update, never build a request the wire cannot carry, and keep every answer in range (and the sanitizers quiet).
#include "Core/Models/CommerceModel.h"
#include "Core/Models/DayNightClock.h"
#include "Core/Models/FactionModel.h"
#include "Core/Models/FriendsModel.h"
#include "Core/Models/GameTexts.h"
#include "Core/Models/GmPanelModel.h"
#include "Core/Models/GoldTransferModel.h"
#include "Core/Models/GuildModel.h"
#include "Core/Models/ItemRules.h"
#include "Core/Models/PartyModel.h"
#include "Core/Models/QuestModel.h"
#include "Core/Models/RainState.h"
#include "Core/Models/StatusTimer.h"
#include "Core/Models/TrainerModel.h"
#include "Core/Models/UserTradeModel.h"
#include "Core/Models/VaultModel.h"
#include "Core/Models/VoiceTable.h"
#include "Core/Models/WorkshopModel.h"
#include "Core/Protocol/MessageSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvek::Core;
using Protocol::Testing::Fill;
using Protocol::Testing::SampleRandom;
namespace P = Morvek::Core::Protocol;

namespace {

// The braces zero plain members first, so a field that Fill leaves alone still has a defined
// value.
template <class T> T Sample(SampleRandom& rng) {
    T v{};
    Fill(rng, v);
    return v;
}

// Two cases in five give the ends of the 64-bit range, where a negation or a product overflows.
// One gives raw random bits, and the remaining two give -100 to 69899, which reaches past both
// zero and the largest 16-bit amount.
int64_t Amount(SampleRandom& rng) {
    switch (rng.Below(5)) {
    case 0: return std::numeric_limits<int64_t>::min();
    case 1: return std::numeric_limits<int64_t>::max();
    case 2: return static_cast<int64_t>(rng.Next());
    default: return static_cast<int64_t>(rng.Below(70000)) - 100;
    }
}

// Gives -5 to 44, so zero, negative numbers and slots beyond the end come up next to real ones.
int SlotNumber(SampleRandom& rng) { return static_cast<int>(rng.Below(50)) - 5; }

// Compares for difference and not for growth, because an unsigned counter may wrap to 0 and the
// change still has to be noticed.
template <class M, class Msg> void ExpectBump(M& model, const Msg& msg) {
    uint32_t before = model.Version();
    model.Take(msg);
    EXPECT_NE(model.Version(), before);
}

constexpr int Rounds = 3000;

} // namespace

TEST(WindowModelRobustness, ShopVaultAndTransfer) {
    // The fixed seed lets a failing round be run again. An added or removed draw shifts what the
    // following rounds receive. The models live outside the loop, so messages meet whatever state
    // earlier ones left.
    SampleRandom rng(11);
    CommerceModel shop;
    VaultModel vault;
    GoldTransferModel transfer;
    InventoryModel inv;
    for (int i = 0; i < Rounds; ++i) {
        switch (rng.Below(9)) {
        case 0: shop.Load(Sample<P::CommerceStart>(rng)); break;
        case 1: ExpectBump(shop, Sample<P::CommerceUpdate>(rng)); break;
        case 2: inv.Take(Sample<P::Inventory>(rng)); break;
        case 3: vault.Load(Sample<P::VaultOpen>(rng)); break;
        case 4: ExpectBump(vault, Sample<P::VaultUpdate>(rng)); break;
        case 5: ExpectBump(transfer, Sample<P::GoldTransferResult>(rng)); break;
        case 6: transfer.Load(Sample<P::GoldTransferInfo>(rng)); break;
        // Comes up in about one round in 90, which leaves a loaded shop in place long enough for
        // the checks below to work on it.
        case 7: if (rng.Below(10) == 0) shop.Reset(); break;
        default: ExpectBump(vault, Sample<P::VaultGold>(rng)); break;
        }
        int slot = SlotNumber(rng);
        int64_t amount = Amount(rng);
        EXPECT_GE(shop.UnitPrice(slot), 0);
        // A price multiplied by the largest amount would overflow and could turn negative; this
        // catches such a result.
        EXPECT_GE(shop.Cost(slot, amount), 0);
        EXPECT_GE(ItemRules::SellValue(inv.Slot(slot), amount), 0);
        if (auto r = shop.BuyRequest(slot, amount)) {
            EXPECT_TRUE(r->Slot >= 1 && r->Slot <= CommerceModel::SlotCount);
            // The amount asked for is 64 bits wide. If it were cut to fit the request instead of
            // refused, the two values would differ; the casts in the vault checks below serve the
            // same comparison.
            EXPECT_EQ(r->Amount, amount);
            EXPECT_LE(r->Amount, shop.Slot(slot).Amount);
        }
        if (auto r = shop.SellRequest(inv, slot, amount)) {
            EXPECT_EQ(r->Amount, amount);
            EXPECT_FALSE(inv.Slot(slot).Equipped);
        }
        if (auto r = vault.GoldRequest(rng.Below(2) == 1, static_cast<uint32_t>(rng.Next()), amount)) {
            EXPECT_EQ(static_cast<int64_t>(r->Amount), amount);
        }
        if (auto r = vault.WithdrawRequest(slot, amount)) {
            EXPECT_EQ(static_cast<int64_t>(r->Amount), amount);
        }
        if (auto r = vault.DepositRequest(inv, slot, amount)) {
            EXPECT_EQ(static_cast<int64_t>(r->Amount), amount);
        }
        std::string text = Sample<P::Str>(rng);
        (void)GoldTransferModel::NameCheck(text);
        // The amount is passed as text, as typed input would be, so minus signs and numbers far
        // too long reach the parser. A request that comes out must have a positive amount covered
        // by the vault's gold.
        if (auto r = transfer.Begin(text, std::to_string(amount), "Yo", rng.Next())) {
            EXPECT_GT(r->Amount, 0u);
            EXPECT_LE(r->Amount, transfer.VaultGold());
        }
    }
}

TEST(WindowModelRobustness, PlayerTrade) {
    SampleRandom rng(12);
    UserTradeModel trade;
    InventoryModel inv;
    for (int i = 0; i < Rounds; ++i) {
        switch (rng.Below(7)) {
        case 0: trade.Start(Sample<P::TradeStart>(rng)); break;
        case 1: ExpectBump(trade, Sample<P::TradeOffers>(rng)); break;
        case 2: ExpectBump(trade, Sample<P::TradeFlags>(rng)); break;
        case 3: ExpectBump(trade, Sample<P::TradeChat>(rng)); break;
        case 4: inv.Take(Sample<P::Inventory>(rng)); break;
        case 5: trade.RecordInvite(Sample<P::TradeInvitation>(rng)); break;
        // Ends the trade in about one round in 56, so most rounds act on a trade that has had time
        // to gather offers, flags and chat.
        default: if (rng.Below(8) == 0) trade.Take(P::TradeEnd{}); break;
        }
        EXPECT_LE(trade.Chat().size(), UserTradeModel::ChatLimit);
        int slot = SlotNumber(rng);
        int64_t amount = Amount(rng);
        int offered = trade.OfferedUnits(inv, slot);
        EXPECT_GE(offered, 0);
        // The slot may lie outside the bag, and then both sides must agree on an empty slot.
        // Offers in the random messages need not match the bag either, so the units counted for a
        // slot are capped by what it holds.
        EXPECT_LE(offered, inv.Slot(slot).Amount);
        EXPECT_GE(trade.OfferableCount(inv, slot), 0);
        EXPECT_LE(trade.InventoryView(inv, slot).Amount, inv.Slot(slot).Amount);
        if (auto r = trade.OfferItemRequest(inv, slot, amount)) {
            // Nothing is taken between the request and this check, so OfferableCount answers for
            // the same state that the request was built from.
            EXPECT_LE(r->Amount, trade.OfferableCount(inv, slot));
        }
        if (auto r = trade.RemoveItemRequest(slot, amount)) {
            EXPECT_LE(r->Amount, trade.OwnSlot(slot).Amount);
        }
        uint32_t onHand = static_cast<uint32_t>(rng.Next());
        if (auto r = trade.OfferGoldRequest(onHand, amount)) {
            EXPECT_LE(r->Amount, onHand);
        }
        // The two permissions exclude each other: what a player accepts must no longer be open to
        // change by that same player.
        if (trade.MayAccept()) {
            EXPECT_FALSE(trade.MayEdit());
        }
    }
}

TEST(WindowModelRobustness, SocialWorkshopAndQuests) {
    SampleRandom rng(13);
    PartyModel party;
    GuildModel guild;
    FactionModel faction;
    FriendsModel friends;
    TrainerModel trainer;
    WorkshopModel workshop;
    QuestModel quests;
    for (int i = 0; i < Rounds; ++i) {
        switch (rng.Below(11)) {
        case 0: ExpectBump(party, Sample<P::PartyState>(rng)); break;
        case 1: ExpectBump(guild, Sample<P::GuildList>(rng)); break;
        case 2: ExpectBump(guild, Sample<P::GuildDetails>(rng)); break;
        case 3: guild.SetOwnClanName(Sample<P::Str>(rng)); break;
        case 4: ExpectBump(faction, Sample<P::FactionStatus>(rng)); break;
        case 5: ExpectBump(friends, Sample<P::FriendsData>(rng)); break;
        case 6: friends.Record(Sample<P::FriendMessage>(rng), "Yo"); break;
        case 7: trainer.Copy(Sample<P::TrainerList>(rng)); break;
        case 8: workshop.Load(Sample<P::Workshop>(rng)); break;
        case 9: ExpectBump(quests, Sample<P::QuestList>(rng)); break;
        default: ExpectBump(quests, Sample<P::QuestDetails>(rng)); break;
        }
        for (const auto& m : party.Members()) {
            int s = PartyModel::State(m);
            EXPECT_TRUE(s >= 0 && s <= 3);
            // The text must not be empty even if the random member has an empty name.
            EXPECT_FALSE(PartyModel::Tooltip(m, rng.Below(2) == 1, "Mago").empty());
        }
        EXPECT_GE(guild.ConnectedCount(), 0);
        if (faction.Status()) {
            EXPECT_FALSE(FactionModel::Heading(*faction.Status()).empty());
        }
        EXPECT_LE(friends.Log().size(), FriendsModel::LogLimit);
        // The three lists split the entries between them: one dropped or listed twice would change
        // the sum.
        EXPECT_EQ(friends.Friends().size() + friends.ReceivedRequests().size() + friends.SentRequests().size(),
                  friends.Entries().size());
        // Answers between -5 and 34, so negative stock occurs. The extra draw of 0 to 2 means that
        // asking twice for the same id can give different counts, and MaxMakeable has to stay in
        // range even then.
        auto held = [&](uint16_t id) { return static_cast<int>((id * 7919u + rng.Below(3)) % 40) - 5; };
        for (const auto& r : workshop.Query(0, Sample<P::Str>(rng), rng.Below(2) == 1, held)) {
            int most = WorkshopModel::MaxMakeable(r, held);
            EXPECT_GE(most, 0);
            EXPECT_LE(most, WorkshopModel::MaxBatch);
            (void)WorkshopModel::FitsInInventory(r, most, {{r.Id, 5}, {0, 0}});
        }
        if (auto d = quests.Details()) {
            for (const auto& l : d->Objectives) {
                float p = QuestModel::Progress(l);
                // A division by zero would fail here too: NaN fails both comparisons and infinity
                // the upper one.
                EXPECT_TRUE(p >= 0 && p <= 1);
            }
            (void)QuestModel::Subtitle(*d, "");
        }
    }
}

TEST(WindowModelRobustness, StaffPanel) {
    SampleRandom rng(14);
    GmPanelModel gm;
    for (int i = 0; i < Rounds; ++i) {
        // Drawn anew each round, so the time handed to the model jumps forwards and backwards.
        uint64_t now = rng.Next();
        switch (rng.Below(8)) {
        case 0: ExpectBump(gm, Sample<P::GmRank>(rng)); break;
        case 1: ExpectBump(gm, Sample<P::GmNpcCatalog>(rng)); break;
        case 2: ExpectBump(gm, Sample<P::GmBots>(rng)); break;
        case 3: {
            // Written out because the boss list is taken together with a time, while ExpectBump
            // passes a message alone.
            uint32_t before = gm.Version();
            gm.Take(Sample<P::GmBosses>(rng), now);
            EXPECT_NE(gm.Version(), before);
            break;
        }
        case 4: gm.Take(Sample<P::WorldStatus>(rng), now); break;
        case 5: ExpectBump(gm, Sample<P::ItemSearchPage>(rng)); break;
        case 6: ExpectBump(gm, Sample<P::CharacterSearchPage>(rng)); break;
        default: ExpectBump(gm, Sample<P::CharacterSheet>(rng)); break;
        }
        uint64_t elapsed = rng.Next();
        // Has no relation to the times given to Take, so the state line must cope with an elapsed
        // time far beyond any countdown.
        for (const auto& b : gm.Bosses()) EXPECT_FALSE(GmPanelModel::BossStateLine(b, elapsed).empty());
        if (gm.World()) {
            (void)GmPanelModel::LastSaveLine(*gm.World(), elapsed);
            (void)GmPanelModel::NextSaveLine(*gm.World(), elapsed);
        }
        // Levels run up to 299, past what a byte holds, and the lower one may exceed the upper; a
        // filter may then find nothing but never more than there is.
        BotFilter f{static_cast<int>(rng.Below(5)), static_cast<int>(rng.Below(5)), static_cast<int>(rng.Below(300)),
                    static_cast<int>(rng.Below(300)), static_cast<int>(rng.Below(6))};
        EXPECT_LE(gm.FilterBots(f).size(), gm.Bots().size());
        auto [lo, hi] = gm.Levels();
        EXPECT_LE(lo, hi);
        // The first pair is random and may be reversed, such as 250 and 10, or lie outside the
        // limits. The result must come back in order and inside lo to hi.
        auto d = GmPanelModel::DeriveLevels({static_cast<int>(rng.Below(300)), static_cast<int>(rng.Below(300))},
                                            {lo, hi}, static_cast<int>(rng.Below(300)), static_cast<int>(rng.Below(300)));
        EXPECT_LE(d.first, d.second);
        EXPECT_GE(d.first, lo);
        EXPECT_LE(d.second, hi);
        if (auto s = gm.OpenSheet()) {
            double f2 = GmPanelModel::ExperienceFraction(*s);
            EXPECT_TRUE(f2 >= 0 && f2 <= 1);
            // Amounts below 0 or above MaxGold may give no request or a limited one; the check
            // allows both, but no value outside the range.
            if (auto r = GmPanelModel::SetGold(*s, Amount(rng))) {
                EXPECT_TRUE(r->Amount >= 0 && r->Amount <= GmPanelModel::MaxGold);
            }
        }
        (void)GmPanelModel::SplitPair(Sample<P::Str>(rng));
        (void)GmPanelModel::SplitInventoryValue(Sample<P::Str>(rng));
    }
}

TEST(WindowModelRobustness, EffectObjectsOnWildClocks) {
    SampleRandom rng(15);
    RainState rain;
    DayNightClock clock;
    VoiceTable voices;
    StatusTimer timer;
    for (int i = 0; i < Rounds; ++i) {
        rain.Take(Sample<P::Weather>(rng));
        // Reading the bits as signed gives steps from about -2147 to 2147, so time runs backwards
        // in about half the rounds.
        float dt = static_cast<float>(static_cast<int32_t>(rng.Next())) / 1e6f;
        rain.Step(dt, rng.Below(2) == 1, static_cast<uint8_t>(rng.Next()));
        EXPECT_TRUE(rain.Intensity() >= 0 && rain.Intensity() <= 1);
        EXPECT_TRUE(rain.IndoorLevel() >= 0 && rain.IndoorLevel() <= 1);
        // Synced in about a third of the rounds, so Phase also has to work before the first sync,
        // from an old one, and for times earlier than the sync itself.
        if (rng.Below(3) == 0) clock.Sync(Sample<P::DayNightClock>(rng), rng.Next());
        double phase = clock.Phase(rng.Next());
        // The upper end is excluded because a full day is the start of the next one; a remainder
        // rounded up to 1 would fail.
        EXPECT_TRUE(phase >= 0 && phase < 1);
        for (float c : DayNightClock::DayColour(phase, clock.Tint(), 1.0f)) EXPECT_TRUE(c >= 0 && c <= 1);
        int v = voices.Pick(rng.Below(2) ? std::optional<std::string_view>("step") : std::nullopt,
                            static_cast<int>(rng.Below(6)), static_cast<int>(rng.Below(4)), 0.5f, rng.Next(),
                            rng.Next(), rng.Below(2) == 1);
        // The result is -1 or an index below Voices, so it has to be tested before it is used as
        // an index.
        EXPECT_TRUE(v >= -1 && v < VoiceTable::Voices);
        // Indices from -3 to 26 include negative ones, which Clear has to withstand. Clearing in a
        // quarter of the rounds lets the table fill up in between.
        if (rng.Below(4) == 0) voices.Clear(static_cast<int>(rng.Below(30)) - 3);
        timer.Set(static_cast<int32_t>(rng.Next()));
        // Steps reach about two million either way, so the timer is run far past its end and also
        // backwards, yet neither answer may leave its range.
        timer.Advance(static_cast<double>(static_cast<int32_t>(rng.Next())) / 1e3);
        EXPECT_TRUE(timer.Strength() >= 0 && timer.Strength() <= 1);
        EXPECT_GE(timer.Remaining(), 0);
        auto damage = Sample<P::Damage>(rng);
        // ReadDamage is called for messages that DamageValid accepts; the check ties the two
        // together, since an accepted message must also have a text.
        if (GameTexts::DamageValid(damage)) {
            EXPECT_FALSE(GameTexts::ReadDamage(damage).Text.empty());
        }
    }
}
