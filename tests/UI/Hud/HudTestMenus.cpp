/*
 * Runs a whole HUD over a game fixture and checks what the context menus list and what choosing an
 * entry does. A test feeds messages in through game->OnMessage, opens a menu on real, compares
 * MenuEntries with strings of the form text:id, and then hands ids to OnMenuId as a choice would.
 * The outcome is read from callback counters, from the dialogs or from the list of sent messages.
 * That list keeps growing during a test, so the expected sizes depend on the order of the steps.
 */
#include "UI/Hud/HudTestFixture.h"

#include <algorithm>

#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/Toasts.h"
#include "UI/Kit/AmountField.h"
#include "UI/Windows/AmountDialog.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/PopupMenu.h"

namespace hudtest {
namespace {

using Strings = std::vector<std::string>;

class HudMenusTest : public HudGame {
protected:
    void SetUp() override { EnterHud(); }
    // Builds a new list on each call, holding the messages of type M sent so far. A size of 2
    // therefore counts earlier steps of the same test as well, unless sent was cleared in between.
    template <class M> std::vector<M> Sent() const { return GameWorld::Sent<M>(); }
    // Types `n` into the amount dialog (the field keeps it within the dialog's maximum) and confirms.
    void Amount(int32_t n) {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // check of the sent count comes next.
        ASSERT_TRUE(real->AmountForTests()->Visible());
        auto* field = real->AmountForTests()->AmountForTests();
        field->SetValue(n);
        // Confirms the value read back from the field and not n, so a number the field has cut
        // down is the one that reaches the request.
        real->AmountForTests()->Finish(field->Value());
    }
};

// Every case puts its item in slot 4 and opens the same menu. Putting on and taking off share id 2
// and differ only in their text, and the shot, id 5, appears for the bow only while it is worn.
TEST_F(HudMenusTest, AnItemMenuListsWhatTheItemAllows) {
    struct Case {
        const char* what;
        ItemSlot item;
        bool shop, trade;
        Strings entries;
    } cases[] = {
        {"a potion", Item("Poción roja", 36, 5, 11), false, false, {"Usar:1", "Tirar:3"}},
        {"a sword not worn", Item("Espada", 2, 1, 2), false, false, {"Equipar:2", "Tirar:3"}},
        {"a worn helmet", Item("Casco", 5, 1, 17, true), false, false, {"Desequipar:2", "Tirar:3"}},
        {"a worn bow", Item("Arco", 7, 1, 2, true, true), false, false, {"Desequipar:2", "Disparar:5", "Tirar:3"}},
        {"a bow in the bag", Item("Arco", 7, 1, 2, false, true), false, false, {"Equipar:2", "Tirar:3"}},
        {"a potion at a shop that buys potions", Item("Poción roja", 36, 5, 11), true, false,
         {"Usar:1", "Tirar:3", "-", "Vender:4"}},
        {"a worn helmet at the shop", Item("Casco", 5, 1, 17, true), true, false,
         {"Desequipar:2", "Tirar:3", "-", "!Vender:4"}},
        {"a potion while trading", Item("Poción roja", 36, 5, 11), false, true, {"Usar:1", "Tirar:3", "-", "Ofrecer:6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bag({{4, c.item}});
        if (c.shop) {
            CommerceStart shop{"Tendero", {}};
            // Only the first slot is stocked, with an item of kind 11 like the red potion. The
            // helmet is of kind 17 and worn, and its sale entry is expected with the "!" mark.
            shop.Slots.resize(35);
            shop.Slots[0] = ShopSlot{Item("Poción azul", 37, 10, 11), 12};
            game->OnMessage(shop);
        }
        if (c.trade) {
            game->OnMessage(TradeStart{"Ana"});
            game->OnMessage(TradeFlags{true, false, false, false, false});
        }
        real->OpenItemMenu(4, {100, 100});
        EXPECT_EQ(MenuEntries(), c.entries);
        EXPECT_EQ(real->OpenMenu(), Hud::MenuKind::Item);
        real->Menu()->Hide();
        EXPECT_EQ(real->OpenMenu(), Hud::MenuKind::None) << "hiding forgets the kind";
        // Both endings are sent in every case, even where no shop or trade was started, so the
        // next case begins without either.
        game->OnMessage(CommerceEnd{});
        game->OnMessage(TradeEnd{});
    }
    Bag({});
    real->OpenItemMenu(4, {100, 100});
    EXPECT_FALSE(real->Menu()->Visible()) << "an empty slot opens nothing";
    // Slot 21 is one past the twenty slots that the inventory grid numbers, so an out-of-range
    // slot must be as harmless as an empty one.
    real->OpenItemMenu(21, {100, 100});
    EXPECT_FALSE(real->Menu()->Visible());
}

// Goes through both menus on one HUD. OnMenuId acts for the menu opened last, so the order of
// opening decides which NPC or player a request names.
TEST_F(HudMenusTest, NpcAndPlayerMenusFollowTheirFactsAndTheIdsSendTheirRequests) {
    int interacted = 0, removed = 0;
    EXPECT_FALSE(real->OpenNpcMenu({5, 5}, 90, 0, [&] { ++interacted; }, false, nullptr)) << "no entry: no menu";
    EXPECT_FALSE(real->Menu()->Visible());
    // Two separate flag bits, 3 together. They give three entries between them: 10, 12 and 20.
    const uint8_t merchantBanker = 1 | 2;
    ASSERT_TRUE(real->OpenNpcMenu({5, 5}, 90, merchantBanker, [&] { ++interacted; }, false, [&] { ++removed; }));
    EXPECT_EQ(MenuEntries(), (Strings{"Comerciar:10", "Bóveda:12", "Transferir oro:20"})) << "removal needs rank 6 or 7";
    // Trading and the vault both run the same interaction callback, so two ids raise one counter
    // to 2, whereas id 20 sends a request of its own.
    real->OnMenuId(10);
    real->OnMenuId(12);
    EXPECT_EQ(interacted, 2);
    real->OnMenuId(20);
    ASSERT_EQ(Sent<GoldTransferInfoRequest>().size(), 1u);
    EXPECT_EQ(Sent<GoldTransferInfoRequest>()[0].NpcId, 90);

    SetStatus(6);
    // The flags are the same as before and only the rank has changed, so the added last entry
    // comes from the rank. The menu has to be opened again for its list to show it.
    ASSERT_TRUE(real->OpenNpcMenu({5, 5}, 91, merchantBanker, [&] { ++interacted; }, false, [&] { ++removed; }));
    EXPECT_EQ(MenuEntries().back(), "Eliminar:24");
    real->OnMenuId(24);
    EXPECT_EQ(removed, 1);
    // Ids 14 and 15 were not among the entries these flags gave at the first opening, yet OnMenuId
    // handles them. Id 14 becomes a quest request of kind 5 for NPC 91, the one opened last, and
    // id 15 travels as its own number.
    real->OnMenuId(14);
    ASSERT_EQ(Sent<QuestRequest>().size(), 1u);
    EXPECT_EQ(Sent<QuestRequest>()[0].Kind, 5);
    EXPECT_EQ(Sent<QuestRequest>()[0].Npc, 91);
    real->OnMenuId(15);
    ASSERT_EQ(Sent<NpcMenuRequest>().size(), 1u);
    EXPECT_EQ(Sent<NpcMenuRequest>()[0].MenuId, 15);
    // Back to rank 0, so the player menu below is checked without staff rank.
    SetStatus(0);

    int traded = 0;
    // The heading keeps the spaces as given, while the requests further down carry "Ana Luz": the
    // outer spaces are gone and the inner pair has become one.
    real->OpenPlayerMenu({5, 5}, "  Ana  Luz ", [&] { ++traded; });
    EXPECT_EQ(MenuEntries(), (Strings{"-  Ana  Luz ", "Comerciar:10", "Saludar:23", "Invitar al grupo:13",
                                      "Pedir unirme a su grupo:25", "Agregar a amigos:18"}));
    EXPECT_EQ(real->OpenMenu(), Hud::MenuKind::Player);
    // The same id 10 ran the interaction callback for an NPC; with a player menu open it runs the
    // trade callback.
    real->OnMenuId(10);
    EXPECT_EQ(traded, 1);
    real->OnMenuId(13);
    real->OnMenuId(18);
    ASSERT_EQ(Sent<PartyRequest>().size(), 1u);
    EXPECT_EQ(Sent<PartyRequest>()[0].Code, 2);
    EXPECT_EQ(Sent<PartyRequest>()[0].Name, "Ana Luz") << "names go out prepared";
    ASSERT_EQ(Sent<FriendAddRequest>().size(), 1u);
    EXPECT_EQ(Sent<FriendAddRequest>()[0].Name, "Ana Luz");

    // In someone else's party: no invitation, no asking to join.
    PartyState party;
    party.Leader = "Bruno";
    // Eva is the player's own name, so the player is a member here but not the leader, and entries
    // 13 and 25 disappear.
    party.Members = {PartyMember{"Bruno"}, PartyMember{"Eva"}};
    game->OnMessage(party);
    real->OpenPlayerMenu({5, 5}, "Ana", [] {});
    EXPECT_EQ(MenuEntries(), (Strings{"-Ana", "Comerciar:10", "Saludar:23", "Agregar a amigos:18"}));
    // An empty name: nothing that needs one acts.
    real->OpenPlayerMenu({5, 5}, "", [] {});
    // The heading and the friend entry go with the name. The greeting stays listed, but id 23
    // sends nothing in the loop below.
    EXPECT_EQ(MenuEntries(), (Strings{"Comerciar:10", "Saludar:23"}));
    sent.clear();
    for (int id : {13, 18, 22, 23, 25}) real->OnMenuId(id);
    EXPECT_TRUE(sent.empty());
    // These lie outside the ids used by the menus here, some of them right at the edge: 32 follows
    // the pet entry 31, and 299 and 305 enclose the party entries 300 to 304.
    for (int id : {0, 32, 299, 305, -1}) real->OnMenuId(id);
    EXPECT_TRUE(sent.empty());
}

TEST_F(HudMenusTest, ThePlayerMenuTakesTheAdministratorFactFromTheController) {
    // Opens the menu anew on each call, so each answer reflects the rank at that moment and not an
    // earlier list.
    auto spectates = [&] {
        real->OpenPlayerMenu({5, 5}, "Ana", [] {});
        const auto entries = MenuEntries();
        return std::find(entries.begin(), entries.end(), "Espectar:22") != entries.end();
    };
    // The controller reads the staff rank from the display's model, as the game binds it.
    Game::HudModels models;
    models.GmPanel = &real->GmPanel();
    game->BindHudModels(models);
    EXPECT_FALSE(spectates());
    // A rank that controls access is an administrator whatever the status byte says.
    game->OnMessage(GmRank{true, "Administrador", {"personajes"}, true, true, true});
    ASSERT_TRUE(game->IsAdmin());
    EXPECT_TRUE(spectates());
    // Still a rank message with the same permission, but its last three flags are false. It
    // replaces the administrator rank, and the entry must go again.
    game->OnMessage(GmRank{true, "Consejero", {"personajes"}, false, false, false});
    EXPECT_FALSE(spectates());
}

TEST_F(HudMenusTest, PetAndMemberMenusSitAboveTheirDiscAndKeepFourPixelsFromTheEdges) {
    const PetEntry lobo{40, "Lobo", 1, 1, 10, 100, 0};
    Pets pets;
    pets.Entries.push_back(lobo);
    game->OnMessage(pets);
    real->OpenPetMenu(lobo, engine::Rect2(600, 500, 37, 37));
    EXPECT_EQ(MenuEntries(), (Strings{"-Lobo", "Invocar:30", "Liberar:31"}));
    const auto size = real->Menu()->Size();
    EXPECT_EQ(real->Menu()->Position().Y, 500 - size.Y - 6);
    // The menu is centred on the disc with both halves rounded down: half of 37 counts as 18, and
    // a menu 101 wide would start at 600 + 18 - 50 = 568.
    EXPECT_EQ(real->Menu()->Position().X, 600 + 18 - float(int(size.X) / 2));
    real->OnMenuId(30);
    real->OnMenuId(31);
    ASSERT_EQ(Sent<PetCallRequest>().size(), 1u);
    EXPECT_EQ(Sent<PetCallRequest>()[0].PetId, 40);
    ASSERT_EQ(Sent<PetReleaseRequest>().size(), 1u);

    PartyState party;
    party.Leader = "eva"; // the own name, another case
    party.Members = {PartyMember{"Eva"}, PartyMember{"Bruno", 1, 1, 100, 100, 1, 1, 30, 40}};
    game->OnMessage(party);
    const auto bruno = party.Members[1];
    // Centring alone would put a wide menu off the screen at both discs. With a width of 200 the
    // left one would start at 0 + 20 - 100 = -80 and is held at 4; the right one would start at
    // 1190 and is held at 1280 - 200 - 4 = 1076.
    for (auto [discX, expectLeft] : {std::pair{0.0f, true}, std::pair{1270.0f, false}}) {
        real->OpenMateMenu(bruno, engine::Rect2(discX, 600, 40, 40));
        const float x = real->Menu()->Position().X, w = real->Menu()->Size().X;
        if (expectLeft) EXPECT_EQ(x, 4);
        else EXPECT_EQ(x, 1280 - w - 4);
    }
    // The entries for handing over, expelling and disbanding show that "eva" and "Eva" count as
    // the same leader.
    EXPECT_EQ(MenuEntries(), (Strings{"-Bruno", "Cederle el liderazgo:300", "Echar del grupo:301", "Ubicar en el mapa:302",
                                      "Salir del grupo:303", "Disolver el grupo:304"}));
    // Handing over the leadership is sent at once, as code 9, unlike the expulsion below, which
    // opens a dialog first.
    real->OnMenuId(300);
    ASSERT_EQ(Sent<PartyRequest>().size(), 1u);
    EXPECT_EQ(Sent<PartyRequest>()[0].Code, 9);
    real->OnMenuId(301);
    ASSERT_TRUE(real->ConfirmForTests()->Visible());
    EXPECT_TRUE(Sent<PartyRequest>().size() == 1u) << "expelling waits for the yes";
}

TEST_F(HudMenusTest, AnOpenItemMenuOutlivesAPetsMessageButAPetMenuGoesWithItsPet) {
    const PetEntry lobo{40, "Lobo", 1, 1, 10, 100, 0};
    Pets pets;
    pets.Entries.push_back(lobo);
    game->OnMessage(pets);
    Bag({{1, Item("Poción roja", 36, 5, 11)}});
    real->OpenItemMenu(1, {50, 50});
    game->OnMessage(Pets{});
    EXPECT_TRUE(real->Menu()->Visible()) << "the pet is gone, but this is no pet menu";
    // The pet has to be back in the list before its menu opens; the messages after that decide
    // whether the menu stays.
    game->OnMessage(pets);
    real->OpenPetMenu(lobo, engine::Rect2(600, 500, 37, 37));
    game->OnMessage(pets);
    EXPECT_TRUE(real->Menu()->Visible()) << "the pet is still there";
    game->OnMessage(Pets{});
    EXPECT_FALSE(real->Menu()->Visible());
}

TEST_F(HudMenusTest, UsingEquippingAndDroppingFollowTheItemRules) {
    Bag({{1, Item("Poción roja", 36, 5, 11)},
         {2, Item("Espada", 2, 1, 2)},
         {3, Item("Flechas", 9, 300, 4)},
         {4, Item("Arco", 7, 1, 2, true, true)},
         {5, Item("Trampa", 70, 2, 101)},
         {6, Item("Casco", 5, 1, 17, true)}});
    // Of the three flags, the second stands for a double click and the third for a key, as the two
    // uses of the bow below show.
    real->UseOrEquip(2, false, true, false);
    ASSERT_EQ(Sent<EquipItemRequest>().size(), 1u) << "using an equippable item puts it on";
    EXPECT_EQ(Sent<EquipItemRequest>()[0].ItemId, 2);
    real->UseOrEquip(1, false, true, false);
    ASSERT_EQ(Sent<UseItemRequest>().size(), 1u);
    EXPECT_EQ(Sent<UseItemRequest>()[0].Slot, 1);
    // A second potion too soon waits and says so.
    real->UseOrEquip(1, false, true, false);
    EXPECT_EQ(Sent<UseItemRequest>().size(), 1u);
    ASSERT_FALSE(real->ConsoleLog().Log(0).empty());
    EXPECT_EQ(real->ConsoleLog().Log(0).back().Text, "Debes esperar unos momentos para tomar otra poción!!");
    // A worn bow used by key arms a shot; by double click it takes the bow off.
    real->UseOrEquip(4, false, false, true);
    EXPECT_EQ(game->Cast().ArmedKind(), Core::CastModel::Armed::Shot);
    // Clears the armed shot, so that the trap check further down cannot be reading a leftover
    // state.
    game->DisarmCast();
    real->UseOrEquip(4, false, true, false);
    // Taking the bow off uses the same request type as putting the sword on, hence two in total.
    EXPECT_EQ(Sent<EquipItemRequest>().size(), 2u);
    real->UseOrEquip(5, false, true, false);
    EXPECT_EQ(game->Cast().ArmedKind(), Core::CastModel::Armed::Trap);
    game->DisarmCast();
    // Slot 9 was never filled and slot 0 is no slot at all; neither may add a request.
    real->UseOrEquip(9, false, true, false);
    real->UseOrEquip(0, true, false, false);
    EXPECT_EQ(Sent<EquipItemRequest>().size(), 2u) << "empty slots do nothing";

    // One item, or a worn one, drops at once; a stack asks how many.
    real->RequestDrop(2);
    real->RequestDrop(6);
    ASSERT_EQ(Sent<DropItemRequest>().size(), 2u);
    EXPECT_EQ(Sent<DropItemRequest>()[1].Amount, 1);
    // The arrows are a stack of 300 and not worn, so nothing is sent until the dialog is
    // confirmed, and 120 fits within the stack.
    real->RequestDrop(3);
    EXPECT_EQ(Sent<DropItemRequest>().size(), 2u);
    Amount(120);
    ASSERT_EQ(Sent<DropItemRequest>().size(), 3u);
    EXPECT_EQ(Sent<DropItemRequest>()[2].Slot, 3);
    EXPECT_EQ(Sent<DropItemRequest>()[2].Amount, 120);
}

// The caps apply even when the player owns more. With 25000 gold, 25000 typed into the drop dialog
// goes out as 10000, and 9000 typed into the bet goes out as 5000.
TEST_F(HudMenusTest, GoldDropsAndGamblesAreCappedAndNeedGold) {
    real->RequestDropGold();
    real->AskGamble(90);
    EXPECT_FALSE(real->AmountForTests()->Visible());
    EXPECT_EQ(real->Notices()->Count(), 2) << "two warnings: no gold";
    game->OnMessage(Gold{25000});
    real->RequestDropGold();
    Amount(25000);
    ASSERT_EQ(Sent<DropGoldRequest>().size(), 1u);
    EXPECT_EQ(Sent<DropGoldRequest>()[0].Amount, 10000u);
    real->AskGamble(90);
    Amount(9000);
    ASSERT_EQ(Sent<GambleRequest>().size(), 1u);
    EXPECT_EQ(Sent<GambleRequest>()[0].Amount, 5000u);
    EXPECT_EQ(Sent<GambleRequest>()[0].NpcId, 90);
}

TEST_F(HudMenusTest, SellingAndOfferingAskHowManyFirst) {
    // A stack of five, so the 3 sold and the 2 offered below both fit the dialog's maximum.
    Bag({{4, Item("Poción roja", 36, 5, 11)}});
    CommerceStart shop{"Tendero", {}};
    shop.Slots.resize(35);
    shop.Slots[0] = ShopSlot{Item("Poción azul", 37, 10, 11), 12};
    game->OnMessage(shop);
    real->OpenItemMenu(4, {10, 10});
    real->OnMenuId(4);
    Amount(3);
    ASSERT_EQ(Sent<CommerceSellRequest>().size(), 1u);
    EXPECT_EQ(Sent<CommerceSellRequest>()[0].Slot, 4);
    EXPECT_EQ(Sent<CommerceSellRequest>()[0].ItemId, 36);
    EXPECT_EQ(Sent<CommerceSellRequest>()[0].Amount, 3);

    // The shop has not been ended when the trade starts; id 6 must still lead to an offer and not
    // to a sale.
    game->OnMessage(TradeStart{"Ana"});
    game->OnMessage(TradeFlags{true, false, false, false, false});
    real->OpenItemMenu(4, {10, 10});
    real->OnMenuId(6);
    Amount(2);
    ASSERT_EQ(Sent<TradeOfferItemRequest>().size(), 1u);
    EXPECT_EQ(Sent<TradeOfferItemRequest>()[0].Amount, 2);
}

} // namespace
} // namespace hudtest
