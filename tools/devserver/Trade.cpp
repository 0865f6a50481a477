// The development server's trade: merchants with stock, a banker keeping one vault per account and sending gold
// between characters, trades between two connected players, a smith's workbench and a creature trainer. Every
// request is checked against what its sender has open, where it stands and what it holds; nothing moves until
// the whole move is known to fit.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <tuple>

#include "Core/Models/EffectMath.h"
#include "Core/Models/ItemRules.h"
#include "Core/Models/NumberFormat.h"
#include "Core/Models/WorkshopModel.h"
#include "Core/Protocol/Codes.h"
#include "Game.h"
#include "Rules.h"

namespace Morvek::DevServer {

namespace {

constexpr int Reach = 4;              // tiles between a player and the NPC it deals with
// Fits the 16-bit Amount of a slot with room to spare, so the casts to uint16_t in Put cannot cut
// a stack short.
constexpr int StackLimit = 10000;     // units of one item in one slot
constexpr int TrainerLimit = 7;       // creatures out at once
constexpr int32_t WorkSkill = 20;     // every character's "Trabajo" here
constexpr size_t ChatLimit = 160;
// The largest amount that purses and vaults can hold. Sums are compared with it in 64 bits,
// because a 32-bit sum would wrap round before the comparison could see it.
constexpr uint32_t MaxGold = std::numeric_limits<uint32_t>::max();

// The order counts: SpawnTraders uses the role's number as an index into its table of NPC flags,
// so a new role needs its flag at the same position there.
enum class Role { Shop, Bank, Smith, Trainer };
// What a connection has open at an NPC. It is one value, so opening a second service replaces the
// first.
enum class Open { None, Shop, Vault, Workshop, Trainer };

// Lowers A to Z only and leaves other bytes as they are, so accented capitals keep their case: "Á"
// and "á" stay different. Bag keys and name comparisons both go through it, and must keep doing so
// to agree with each other.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string Money(int64_t n) { return Core::NumberFormat::Grouped(n); }

// Builds a slot with its number taken from the picture. A caller that wants another number has to
// overwrite ItemId afterwards, as the tools in the starting bag do.
P::ItemSlot Item(const char* name, int32_t gfx, int32_t value, uint8_t kind, uint16_t amount = 1) {
    P::ItemSlot s;
    s.Name = name;
    s.Graphic = gfx;
    s.ItemId = uint16_t(gfx); // the item number is its picture's number here
    s.Value = value;
    s.Kind = kind;
    s.Amount = amount;
    return s;
}

bool Empty(const P::ItemSlot& s) { return Core::ItemRules::IsEmpty(s); }

// Units of `id` in the bag that may leave it (not equipped).
int Loose(const std::array<P::ItemSlot, 20>& bag, uint16_t id) {
    int n = 0;
    // Adds up the slots that hold the item, so two stacks of 20 count as 40. The workbench and the
    // trade offers use this total as their limit, and Take draws on the same slots.
    for (const auto& s : bag)
        if (!Empty(s) && s.ItemId == id && !s.Equipped) n += s.Amount;
    return n;
}

// Takes `amount` loose units of `id`, from the first slots on; false (bag untouched) when there are not enough.
template <size_t N> bool Take(std::array<P::ItemSlot, N>& bag, uint16_t id, int amount) {
    int have = 0;
    // Counted in full before anything is removed, which is what lets a refusal leave the bag as it
    // was.
    for (const auto& s : bag)
        if (!Empty(s) && s.ItemId == id && !s.Equipped) have += s.Amount;
    if (amount <= 0 || have < amount) return false;
    for (auto& s : bag) {
        if (amount == 0) break;
        if (Empty(s) || s.ItemId != id || s.Equipped) continue;
        // Takes what this slot can give and carries the rest on. With stacks of 5 and 20, taking 8
        // empties the first and leaves 17 in the second.
        int take = std::min<int>(amount, s.Amount);
        s.Amount = uint16_t(s.Amount - take);
        amount -= take;
        // A used-up slot is reset completely, so no name, picture or number stays behind in it.
        if (s.Amount == 0) s = {};
    }
    return true;
}

// Puts `amount` units of `item` into the bag, stacking on its kind first; false (bag untouched) when they do not fit.
template <size_t N> bool Put(std::array<P::ItemSlot, N>& bag, const P::ItemSlot& item, int amount) {
    if (amount <= 0) return false;
    // The work is done on a copy that replaces the bag only once the whole amount is placed, so a
    // half-filled bag is never seen.
    auto copy = bag;
    int left = amount;
    for (auto& s : copy) {
        if (left == 0) break;
        // Worn items are passed over, so loose units never join the stack that is equipped.
        if (Empty(s) || s.ItemId != item.ItemId || s.Equipped) continue;
        int room = StackLimit - s.Amount;
        // The lower bound of zero keeps a stack already over the limit from giving a negative
        // amount. With 9,995 in the slot and 20 to place, 5 go here and 15 are left for the next
        // pass.
        int put = std::min(left, std::max(room, 0));
        s.Amount = uint16_t(s.Amount + put);
        left -= put;
    }
    for (auto& s : copy) {
        if (left == 0) break;
        if (!Empty(s)) continue;
        // The empty slot takes over the item's other details, then the equipped mark and the
        // amount are set anew, since the source may be a stack of a different size.
        s = item;
        s.Equipped = false;
        int put = std::min(left, StackLimit);
        s.Amount = uint16_t(put);
        left -= put;
    }
    if (left > 0) return false;
    bag = copy;
    return true;
}

// Distance is measured on each axis alone, so the reach is a square: 4 across and 4 down is near,
// 5 across is not. Coordinates become int first so that a difference can be negative.
bool Near(Place a, Place b) { return a.Map == b.Map && std::abs(int(a.X) - int(b.X)) <= Reach && std::abs(int(a.Y) - int(b.Y)) <= Reach; }

std::vector<P::ItemSlot> Slots(const auto& array) { return std::vector<P::ItemSlot>(array.begin(), array.end()); }

// "Poción roja 20, Pan 10": what a bag holds, for the log.
std::string Holding(const std::array<P::ItemSlot, 20>& bag) {
    std::string out;
    for (const auto& s : bag)
        if (!Empty(s)) out += (out.empty() ? "" : ", ") + s.Name + " " + std::to_string(s.Amount);
    return out.empty() ? "nothing" : out;
}

void Log(const std::string& line) { std::fprintf(stderr, "[devserver] %s\n", line.c_str()); }

} // namespace

// One trader's goods and identity, stored under its mobile's id. Kind tells which of Stock,
// Recipes and Creatures is filled; a banker uses none of them, as vaults belong to accounts. The
// object is shared by all players, so what one buys is gone from the shelf for the next.
struct Game::Service {
    Role Kind = Role::Shop;
    int32_t Npc = 0;
    std::string Name;
    std::array<P::ShopSlot, 35> Stock{};
    std::vector<P::WorkRecipe> Recipes;
    std::vector<P::TrainerCreature> Creatures;
};

// What one connection is doing with traders and other players. It is created on entering the world
// and erased on leaving, and HandleTrade turns away connections that have none. In a running trade
// the two Partner fields point at each other and must be set and cleared together.
struct Game::Counter {
    Open What = Open::None;
    int32_t Npc = 0;
    bool Transfer = false;              // the banker's transfer form is open
    // Player trade.
    int Partner = -1;                   // connection traded with; -1 none
    std::vector<int> InvitedBy;         // connections whose invitation waits
    // A list of what is promised, not a store: the units stay in the bag until both sides accept.
    std::vector<P::ItemSlot> Offer;     // one entry per item kind, at most 20
    uint32_t OfferGold = 0;
    // Two steps in order: Confirmed freezes the side's own offer, and Accepted can be set only
    // when both sides are confirmed.
    bool Confirmed = false, Accepted = false;
    std::vector<int32_t> Pets;          // trainer creatures out
};

void Game::SpawnTraders() {
    // The traders are placed around the first city's starting point, so a world without cities
    // gets none.
    if (_world.Cities().empty()) return;
    const Place start = _world.Cities().front().Start;
    // Off the straight paths out of the start, the merchant and the banker either side of the step down from it.
    auto add = [&](Role role, const char* name, std::initializer_list<std::pair<int, int>> wanted, uint16_t body,
                   uint16_t head) -> Service* {
        // Indexed by Role, in the order of that enum.
        static constexpr uint8_t flags[] = {Core::NpcFlags::Merchant, Core::NpcFlags::Banker, Core::NpcFlags::Workbench,
                                            Core::NpcFlags::Trainer};
        Mobile* m = PlaceTownsperson(start, wanted, name, body, head, flags[size_t(role)]);
        // No room for this trader: the caller gets null and skips its goods, and the others are
        // still set up.
        if (!m) return nullptr;
        auto svc = std::make_shared<Service>();
        svc->Kind = role;
        svc->Npc = m->Id;
        svc->Name = name;
        // The map shares ownership, so the plain pointer returned below stays valid while the
        // entry is there.
        _services[m->Id] = svc;
        return svc.get();
    };
    if (Service* shop = add(Role::Shop, "Tobías", {{1, 1}, {2, 2}}, 11, 1)) {
        // Each pair is an item with its stock and the price asked for one unit. The price is
        // separate from the item's own value: a red potion is worth 12 and costs 15.
        const std::pair<P::ItemSlot, int64_t> goods[] = {
            {Item("Poción roja", 506, 12, 11, 500), 15}, {Item("Poción azul", 507, 15, 11, 500), 20},
            {Item("Pan", 512, 3, 5, 200), 4},            {Item("Manzana", 513, 2, 5, 200), 3},
            {Item("Daga", 500, 120, 2, 10), 180},        {Item("Hacha", 501, 300, 2, 6), 420},
            {Item("Arco", 503, 400, 2, 5), 640},         {Item("Flechas", 505, 1, 2, 2000), 2},
            {Item("Escudo de roble", 4860, 450, 3, 3), 700}, {Item("Lingote de hierro", 525, 25, 9, 300), 40},
            {Item("Madera", 522, 4, 9, 500), 6}};
        // Fills the first 11 of the 35 slots; the others stay empty and cannot be bought from.
        for (size_t i = 0; i < std::size(goods); ++i) shop->Stock[i] = P::ShopSlot{goods[i].first, goods[i].second};
    }
    add(Role::Bank, "Banquero", {{-1, 1}, {-2, 2}}, 10, 3);
    if (Service* smith = add(Role::Smith, "Herrera Brunilda", {{2, -3}, {3, -3}}, 5, 16)) {
        auto recipe = [](const char* name, int32_t gfx, uint8_t category, uint8_t skill, std::vector<P::RecipeMaterial> mats) {
            P::WorkRecipe r;
            r.Name = name;
            r.Graphic = gfx;
            r.Id = uint16_t(gfx);
            r.Category = category;
            r.Skill = skill;
            r.Materials = std::move(mats);
            return r;
        };
        const P::RecipeMaterial ingot{"Lingote de hierro", 525, 525, 2}, wood{"Madera", 522, 522, 2};
        // The skills are spread around WorkSkill: with 20, the axe at 12 can be made, while the
        // "Yelmo" at 30 is listed but refused.
        smith->Recipes = {recipe("Daga", 500, 1, 0, {ingot}), recipe("Hacha", 501, 1, 12, {{ingot.Name, 525, 525, 4}, wood}),
                          recipe("Escudo de roble", 4860, 3, 8, {{wood.Name, 522, 522, 12}, ingot}),
                          recipe("Yelmo", 559, 3, 30, {{ingot.Name, 525, 525, 20}}), recipe("Martillo", 520, 4, 5, {ingot, wood})};
    }
    // The numbers 1 to 3 are what a client asks for, and they also pick the figure in the
    // trainer's code, so they should stay in step with its table.
    if (Service* trainer = add(Role::Trainer, "Maese Orlo", {{3, 1}, {3, 3}}, 4, 14))
        trainer->Creatures = {{"Lobo gris", 1}, {"Araña gigante", 2}, {"Oso pardo", 3}};
}

void Game::TradeEnteredWorld(int conn, Session& s) {
    _counters[conn] = std::make_shared<Counter>();
    const std::string key = Lower(s.Owner->Characters[size_t(s.PendingIndex)].Entry.Name);
    // The bag is kept by character name and is not removed on leaving, so a returning character
    // finds what it had and gets no second starter set.
    if (!_bags.count(key)) {
        // A new character's bag: something to sell, offer and work with.
        Bag bag{};
        bag[0] = Item("Poción roja", 506, 12, 11, 20);
        bag[1] = Item("Pan", 512, 3, 5, 10);
        bag[2] = Item("Lingote de hierro", 525, 25, 9, 30);
        bag[3] = Item("Madera", 522, 4, 9, 40);
        bag[4] = Item("Espada corta", 504, 300, 2);
        // Worn, so Loose and Take pass it over.
        bag[4].Equipped = true;
        // ... and to hunt, trap and gather with (tools go by their object numbers).
        bag[5] = Item("Arco simple", 503, 120, 2);
        bag[5].Ranged = true;
        bag[6] = Item("Trampa", 533, 15, 9, 3);
        bag[7] = Item("Hacha de leñador", 518, 40, 9);
        bag[7].ItemId = 10;
        bag[8] = Item("Pico", 517, 40, 9);
        bag[8].ItemId = 11;
        bag[9] = Item("Caña de pescar", 519, 40, 9);
        bag[9].ItemId = 12;
        _bags[key] = bag;
    }
    // Sent on each entry, for a new bag and a known one alike.
    Send(conn, P::Inventory{Slots(_bags[key])});
}

// Undoes what the connection had open with others: its trade, its waiting invitations and its
// creatures. Calling it for a connection without a counter does nothing.
void Game::TradeLeftWorld(int conn, Session& s) {
    auto it = _counters.find(conn);
    if (it == _counters.end()) return;
    auto counter = it->second;
    // A trade never survives one side leaving: nothing has moved yet, so nothing is lost or doubled.
    if (counter->Partner >= 0) {
        const int partner = counter->Partner;
        if (auto pit = _counters.find(partner); pit != _counters.end()) {
            Counter& other = *pit->second;
            // The other side is put back to a state where it can trade again. Were its Partner
            // left set, it would be refused as busy and point at a counter that is gone.
            other.Partner = -1;
            other.Offer.clear();
            other.OfferGold = 0;
            other.Confirmed = other.Accepted = false;
            Send(partner, P::TradeChat{"", "El otro jugador se fue. El comercio se canceló."});
            Send(partner, P::TradeEnd{});
        }
    }
    // Invitations are stored as connection numbers, so they must go too, or a later player given
    // the same number could be taken for the inviter.
    for (auto& [other, c] : _counters)
        std::erase(c->InvitedBy, conn);
    if (s.MobileId) {
        // The map is read from the owner's mobile and used for all its creatures, so that mobile
        // must still exist when this runs.
        const uint16_t map = _mobiles[s.MobileId].At.Map;
        for (int32_t pet : counter->Pets) {
            _mobiles.erase(pet);
            SendToMap(map, conn, P::CharacterRemove{pet});
        }
    }
    _counters.erase(it);
}

// Answers one message from a client. True means the message was dealt with, even when it was
// refused or dropped in silence; false leaves it to other handlers. Requests with values no proper
// client would send mostly return true without a reply, while refusals a player can understand get
// a line of text.
bool Game::HandleTrade(int conn, Session& s, const P::ClientMessage& message) {
    auto cit = _counters.find(conn);
    if (cit == _counters.end()) return false;
    Counter& me = *cit->second;
    Character& who = s.Owner->Characters[size_t(s.PendingIndex)];
    Bag& bag = _bags[Lower(who.Entry.Name)];
    // Looked up by account, so the characters of one account share it. The first use creates an
    // empty one.
    Vault& vault = _vaults[s.Owner];
    const Mobile& self = _mobiles[s.MobileId];
    auto say = [&](const std::string& text) { Send(conn, P::SystemLine{text}); };
    auto sendBag = [&] { Send(conn, P::Inventory{Slots(bag)}); };
    auto sendGold = [&] { Send(conn, P::Gold{who.Entry.Gold}); };
    // What the sender holds after a move, so a run's log shows the server's side of it.
    auto report = [&](const std::string& what) {
        Log(who.Entry.Name + " " + what + "; gold " + std::to_string(who.Entry.Gold) + ", vault gold " + std::to_string(vault.Gold) +
            "; holds " + Holding(bag));
    };
    // The service the sender has open, still within reach; none otherwise.
    auto service = [&](Open what) -> Service* {
        // Checked on every request, not just on opening, because the player may have walked off
        // since. Being out of reach does not close the service: stepping back makes the next
        // request work again.
        if (me.What != what) return nullptr;
        auto it = _services.find(me.Npc);
        auto mob = _mobiles.find(me.Npc);
        if (it == _services.end() || mob == _mobiles.end() || !Near(self.At, mob->second.At)) return nullptr;
        return it->second.get();
    };

    // A ghost deals with no one: shops, the vault, gold transfers and trade invitations are for the living.
    const auto vit = _vitals.find(self.Id);
    const bool dead = vit != _vitals.end() && vit->second.Dead;
    if (dead) {
        // The comma form sends the answer and then returns true; it is used for refusals
        // throughout. A transfer needs its own result message with the amount and recipient, where
        // the requests below get a plain line.
        if (auto* m = message.As<P::GoldTransferRequest>())
            return Send(conn, P::GoldTransferResult{false, m->Amount, m->Recipient, Rules::DeadLine}), true;
        // Closing the vault is let through, so a player who dies with it open can still shut it.
        const auto* vaultAsk = message.As<P::VaultRequest>();
        if (message.Is<P::CommerceBuyRequest>() || message.Is<P::CommerceSellRequest>() || message.Is<P::TradeRequest>() ||
            message.Is<P::GoldTransferInfoRequest>() || (vaultAsk && vaultAsk->Action != P::VaultAction::Close))
            return say(Rules::DeadLine), true;
    }

    // ---- opening a service ----
    if (auto* m = message.As<P::InteractRequest>()) {
        for (const auto& [id, svc] : _services) {
            const Mobile& npc = _mobiles[id];
            // The client names a tile, not an NPC, so the trader is found by comparing packed
            // positions.
            if (P::PackedMapPos::Make(npc.At.Map, npc.At.X, npc.At.Y) != m->Place) continue;
            if (dead) return say(Rules::DeadLine), true;
            if (!Near(self.At, npc.At)) {
                say("Estás demasiado lejos.");
                return true;
            }
            if (me.Partner >= 0) {
                say("Terminá el comercio primero.");
                return true;
            }
            // Npc and What are set as a pair, since the later checks look for this NPC and this
            // kind of service together. A transfer form left over from a banker is closed as well.
            me.Npc = id;
            me.Transfer = false;
            switch (svc->Kind) {
            case Role::Shop: {
                me.What = Open::Shop;
                Send(conn, P::CommerceStart{svc->Name, std::vector<P::ShopSlot>(svc->Stock.begin(), svc->Stock.end())});
                break;
            }
            case Role::Bank:
                me.What = Open::Vault;
                Send(conn, P::VaultOpen{Slots(vault.Slots), vault.Gold, uint32_t(id)});
                break;
            case Role::Smith:
                me.What = Open::Workshop;
                Send(conn, P::Workshop{svc->Recipes, WorkSkill, true, false, {1, 3, 4}});
                break;
            case Role::Trainer:
                me.What = Open::Trainer;
                Send(conn, P::TrainerList{svc->Name, svc->Creatures});
                break;
            }
            return true;
        }
        return false; // not a trader: someone else may answer
    }

    // ---- the merchant ----
    if (auto* m = message.As<P::CommerceBuyRequest>()) {
        Service* shop = service(Open::Shop);
        if (!shop) return say("No estás comerciando con nadie."), true;
        // Slots are numbered from 1 in messages and from 0 in the arrays. The check comes before
        // the subtraction, so slot 0 never becomes an index.
        if (m->Slot < 1 || m->Slot > 35) return true;
        P::ShopSlot& goods = shop->Stock[m->Slot - 1u];
        if (Empty(goods.Item) || m->Amount < 1 || m->Amount > goods.Item.Amount) return say("No hay tanto de eso."), true;
        // Worked out in 64 bits: 500 red potions at 15 come to 7,500, which is then compared with
        // the purse.
        const int64_t cost = goods.Price * m->Amount;
        if (cost > int64_t(who.Entry.Gold)) return say("No te alcanza el oro."), true;
        // The last step that can fail. Gold and stock change only after it, so a full bag costs
        // the buyer nothing.
        if (!Put(bag, goods.Item, m->Amount)) return say("No tenés lugar en el inventario."), true;
        who.Entry.Gold = uint32_t(who.Entry.Gold - cost);
        goods.Item.Amount = uint16_t(goods.Item.Amount - m->Amount);
        report("bought " + std::to_string(m->Amount) + " " + goods.Item.Name);
        say("Compraste " + Money(m->Amount) + " × " + goods.Item.Name + " por " + Rules::Coins(cost) + ".");
        // Cleared only after the name has been used in the log and the message. The update below
        // then tells the client that the slot is empty.
        if (goods.Item.Amount == 0) goods = {};
        sendBag();
        sendGold();
        Send(conn, P::CommerceUpdate{{P::ShopSlotUpdate{m->Slot, goods.Item, goods.Price}}});
        return true;
    }
    if (auto* m = message.As<P::CommerceSellRequest>()) {
        Service* shop = service(Open::Shop);
        if (!shop) return say("No estás comerciando con nadie."), true;
        if (m->Slot < 1 || m->Slot > 20) return true;
        P::ItemSlot& item = bag[m->Slot - 1u];
        // The client also sends the item number it believes is in the slot. If the bag has changed
        // since, the numbers differ and nothing is sold by mistake.
        if (Empty(item) || item.ItemId != m->ItemId || m->Amount < 1 || m->Amount > item.Amount) return true;
        // The merchant buys the kinds it has on its shelf at that moment. Kind 3 is there only
        // through the oak shields, so once all three are bought it stops taking that kind.
        const bool buys = Core::ItemRules::CanSell(item) &&
                          std::any_of(shop->Stock.begin(), shop->Stock.end(), [&](const P::ShopSlot& g) { return !Empty(g.Item) && g.Item.Kind == item.Kind; });
        if (!buys) return say("El mercader no compra eso."), true;
        const int64_t pay = Core::ItemRules::SellValue(item, m->Amount);
        if (int64_t(who.Entry.Gold) + pay > int64_t(MaxGold)) return say("No podés llevar tanto oro."), true;
        // What the merchant buys goes back on its shelf when it sells that item.
        P::ItemSlot sold = item;
        who.Entry.Gold = uint32_t(who.Entry.Gold + pay);
        item.Amount = uint16_t(item.Amount - m->Amount);
        if (item.Amount == 0) item = {};
        for (uint8_t i = 0; i < 35; ++i) {
            P::ShopSlot& g = shop->Stock[i];
            // Only a listed item with room under the stack limit is restocked. Otherwise the
            // seller is still paid and the shelf stays as it is.
            if (!Empty(g.Item) && g.Item.ItemId == sold.ItemId && g.Item.Amount + m->Amount <= StackLimit) {
                g.Item.Amount = uint16_t(g.Item.Amount + m->Amount);
                Send(conn, P::CommerceUpdate{{P::ShopSlotUpdate{uint8_t(i + 1), g.Item, g.Price}}});
                break;
            }
        }
        report("sold " + std::to_string(m->Amount) + " " + sold.Name);
        say("Vendiste " + Money(m->Amount) + " × " + sold.Name + " por " + Rules::Coins(pay) + ".");
        sendBag();
        sendGold();
        return true;
    }
    if (message.Is<P::CommerceEndRequest>()) {
        if (me.What == Open::Shop) {
            me.What = Open::None;
            Send(conn, P::CommerceEnd{});
        }
        return true;
    }

    // ---- the vault ----
    if (auto* m = message.As<P::VaultRequest>()) {
        if (m->Action == P::VaultAction::Close) {
            if (me.What == Open::Vault) {
                me.What = Open::None;
                me.Transfer = false;
                Send(conn, P::VaultClosed{});
            }
            return true;
        }
        if (!service(Open::Vault)) return say("No estás en el banco."), true;
        switch (m->Action) {
        case P::VaultAction::WithdrawItem: {
            if (m->Slot < 1 || m->Slot > 40) return true;
            P::ItemSlot& stored = vault.Slots[m->Slot - 1u];
            if (Empty(stored) || m->Amount < 1 || m->Amount > stored.Amount) return true;
            // The bag must take the units before the vault gives them up; with no room, neither
            // changes.
            if (!Put(bag, stored, int(m->Amount))) return say("No tenés lugar en el inventario."), true;
            stored.Amount = uint16_t(stored.Amount - m->Amount);
            if (stored.Amount == 0) stored = {};
            Send(conn, P::VaultUpdate{{P::SlotUpdate{m->Slot, stored}}});
            report("took " + std::to_string(m->Amount) + " from the vault");
            sendBag();
            return true;
        }
        case P::VaultAction::DepositItem: {
            if (m->Slot < 1 || m->Slot > 20) return true;
            P::ItemSlot& item = bag[m->Slot - 1u];
            if (!Core::ItemRules::CanStore(item) || m->Amount < 1 || m->Amount > item.Amount) return say("Eso no se puede guardar."), true;
            // Put may spread a deposit over several slots, so the old state is kept to find out
            // which ones changed. Storing 20 loaves on a stack of 9,990 fills that slot with 10
            // and puts 10 in an empty one, so two slots are sent.
            auto before = vault.Slots;
            if (!Put(vault.Slots, item, int(m->Amount))) return say("Tu bóveda está llena."), true;
            item.Amount = uint16_t(item.Amount - m->Amount);
            if (item.Amount == 0) item = {};
            P::VaultUpdate update;
            for (uint8_t i = 0; i < 40; ++i)
                if (!(before[i] == vault.Slots[i])) update.Slots.push_back({uint8_t(i + 1), vault.Slots[i]});
            Send(conn, update);
            report("stored " + std::to_string(m->Amount) + " in the vault");
            sendBag();
            return true;
        }
        case P::VaultAction::DepositGold:
        case P::VaultAction::WithdrawGold: {
            const bool deposit = m->Action == P::VaultAction::DepositGold;
            // The references let one set of checks serve both directions, since a withdrawal is a
            // deposit with the two sides swapped.
            uint32_t& from = deposit ? who.Entry.Gold : vault.Gold;
            uint32_t& to = deposit ? vault.Gold : who.Entry.Gold;
            if (m->Amount < 1 || m->Amount > from) return say("No tenés tanto oro."), true;
            // With 4,294,967,290 in the target and 10 to add, the 64-bit sum is 4,294,967,300 and
            // is refused; in 32 bits it would wrap to 4 and pass.
            if (uint64_t(to) + m->Amount > MaxGold) return say("No cabe tanto oro."), true;
            from -= m->Amount;
            to += m->Amount;
            report(std::string(deposit ? "deposited " : "withdrew ") + std::to_string(m->Amount) + " gold");
            sendGold();
            Send(conn, P::VaultGold{vault.Gold});
            return true;
        }
        default:
            return true;
        }
    }
    // The banker's menu opens the transfer form straight away, with or without the vault open.
    auto banker = [&](int32_t npc) {
        auto it = _services.find(npc);
        auto mob = _mobiles.find(npc);
        return it != _services.end() && it->second->Kind == Role::Bank && mob != _mobiles.end() && Near(self.At, mob->second.At);
    };
    if (auto* m = message.As<P::GoldTransferInfoRequest>()) {
        if (!banker(m->NpcId) || me.Partner >= 0) return say("No estás en el banco."), true;
        // Moving to another NPC closes whatever was open at the old one. Otherwise an open shop
        // would be paired with the banker's id.
        if (me.Npc != m->NpcId) me.What = Open::None;
        me.Npc = m->NpcId;
        me.Transfer = true;
        Send(conn, P::GoldTransferInfo{vault.Gold});
        return true;
    }
    if (auto* m = message.As<P::GoldTransferRequest>()) {
        auto refuse = [&](const std::string& why) { Send(conn, P::GoldTransferResult{false, m->Amount, m->Recipient, why}); };
        // The form must have been opened first, and the distance is checked again because the
        // player may have moved while filling it in.
        if (!me.Transfer || !banker(me.Npc)) return refuse("Acercate a un banquero para transferir oro."), true;
        const std::string wanted = Lower(m->Recipient);
        Account* owner = nullptr;
        std::string shown;
        // Goes through the characters of all accounts, so the recipient need not be online. The
        // comparison ignores case, and the stored spelling is kept for the messages.
        for (auto& [key, acc] : _accounts)
            for (auto& c : acc->Characters)
                if (Lower(c.Entry.Name) == wanted) {
                    owner = acc.get();
                    shown = c.Entry.Name;
                }
        if (!owner) return refuse("No existe ningún personaje llamado " + m->Recipient + "."), true;
        // Tested before the account check, which would also be true for the sender and give a less
        // fitting answer.
        if (Lower(who.Entry.Name) == wanted) return refuse("No podés transferirte oro a vos mismo."), true;
        // Both characters use the same vault, so there would be nothing to move.
        if (owner == s.Owner) return refuse(shown + " comparte tu bóveda."), true;
        if (m->Amount < 1 || m->Amount > vault.Gold) return refuse("No tenés tanto oro en la bóveda."), true;
        Vault& theirs = _vaults[owner];
        if (uint64_t(theirs.Gold) + m->Amount > MaxGold) return refuse("La bóveda de " + shown + " no puede guardar tanto oro."), true;
        // Gold goes from vault to vault and the sender's purse is not touched. Both limits were
        // checked above, so neither line can wrap.
        vault.Gold -= m->Amount;
        theirs.Gold += m->Amount;
        report("sent " + std::to_string(m->Amount) + " gold to " + shown + " (their vault gold " + std::to_string(theirs.Gold) + ")");
        Send(conn, P::VaultGold{vault.Gold});
        Send(conn, P::GoldTransferResult{true, m->Amount, shown, "Transferiste " + Rules::Coins(m->Amount) + " a " + shown + "."});
        // Tells the receiving account if it is in the world. The new vault total goes out only
        // when the vault is open there; the line of text goes out either way.
        for (auto& [other, os] : _sessions) {
            if (os.Owner != owner || !os.MobileId) continue;
            if (auto oc = _counters.find(other); oc != _counters.end() && oc->second->What == Open::Vault) Send(other, P::VaultGold{theirs.Gold});
            Send(other, P::SystemLine{who.Entry.Name + " te transfirió " + Rules::Coins(m->Amount) + " a la bóveda."});
        }
        return true;
    }

    // ---- the workbench ----
    if (auto* m = message.As<P::WorkshopRequest>()) {
        Service* smith = service(Open::Workshop);
        if (!smith) return say("No estás en una mesa de trabajo."), true;
        auto r = std::find_if(smith->Recipes.begin(), smith->Recipes.end(), [&](const P::WorkRecipe& x) { return x.Id == m->RecipeId; });
        if (r == smith->Recipes.end() || m->Amount < 1 || m->Amount > Core::WorkshopModel::MaxBatch) return true;
        if (r->Skill > WorkSkill) return say("No tenés suficiente Trabajo para eso."), true;
        auto held = [&](uint16_t id) { return Loose(bag, id); };
        // Counts loose units only, the same ones Take will draw on, so the Take calls below are
        // expected to succeed and their results are not looked at.
        if (Core::WorkshopModel::MaxMakeable(*r, held) < m->Amount) return say("No tenés materiales suficientes."), true;
        // Worked out on a copy, because using up materials may free the very slot the product
        // needs, and a failure must give the materials back. From the starter bag, three axes use
        // 12 of 30 ingots and 6 of 40 wood, leaving 18 and 34.
        Bag after = bag;
        for (const auto& mat : r->Materials) Take(after, mat.ItemId, int(mat.Need) * m->Amount);
        // Category 3 gives an item of kind 3, the others kind 2, whatever the recipe. Each product
        // is worth 100.
        if (!Put(after, Item(r->Name.c_str(), r->Graphic, 100, r->Category == 3 ? 3 : 2), m->Amount)) return say("No tenés lugar en el inventario."), true;
        bag = after;
        sendBag();
        say("Fabricaste " + Money(m->Amount) + " × " + r->Name + ".");
        return true;
    }

    // ---- the trainer ----
    if (auto* m = message.As<P::TrainerRequest>()) {
        Service* trainer = service(Open::Trainer);
        if (!trainer) return say("No hay ningún entrenador cerca."), true;
        auto c = std::find_if(trainer->Creatures.begin(), trainer->Creatures.end(), [&](const P::TrainerCreature& x) { return x.Number == m->Creature; });
        if (c == trainer->Creatures.end()) return true;
        if (int(me.Pets.size()) >= TrainerLimit) return say("Ya tenés " + std::to_string(TrainerLimit) + " criaturas afuera."), true;
        // The pack's figures: the grey wolf's, the giant spider's, and the wolf's again for the bear, which has none.
        static constexpr uint16_t bodies[] = {23, 24, 23};
        // The owner's own tile is the fallback when none of the four neighbours can be walked on.
        // They are tried below first, then right, left and above.
        Place at = self.At;
        for (uint8_t h : {P::Facing::Down, P::Facing::Right, P::Facing::Left, P::Facing::Up}) {
            Place p = self.At;
            if (h == P::Facing::Down) ++p.Y;
            else if (h == P::Facing::Up) --p.Y;
            else if (h == P::Facing::Left) --p.X;
            else ++p.X;
            if (_world.Walkable(p)) {
                at = p;
                break;
            }
        }
        // Creature numbers start at 1, so number 3 uses the third figure; the remainder keeps a
        // longer list from running past the table.
        const Mobile& pet = AddMobile(2, at, c->Name, bodies[size_t(c->Number - 1) % std::size(bodies)]);
        me.Pets.push_back(pet.Id);
        SendToMap(pet.At.Map, -1, AppearOf(pet));
        return true;
    }

    // ---- a trade between two players ----
    auto partnerOf = [&](int other) -> Counter* {
        auto it = _counters.find(other);
        return it == _counters.end() ? nullptr : it->second.get();
    };
    auto nameOf = [&](int other) {
        auto it = _sessions.find(other);
        if (it == _sessions.end() || !it->second.MobileId) return std::string();
        return _mobiles[it->second.MobileId].Name;
    };
    auto offerSlots = [](const Counter& c) {
        std::vector<P::ItemSlot> v = c.Offer;
        // The client is sent 20 slots whatever the offer's length; the missing ones are filled
        // with empty items on the copy.
        v.resize(20);
        return v;
    };
    // Sends one side its view of the trade, own offer first. Both counters are used without a
    // check, so call it only while the trade is running.
    auto showTrade = [&](int a) {
        Counter& ca = *partnerOf(a);
        Counter& cb = *partnerOf(ca.Partner);
        Send(a, P::TradeOffers{offerSlots(ca), ca.OfferGold, offerSlots(cb), cb.OfferGold});
        Send(a, P::TradeFlags{true, ca.Confirmed, cb.Confirmed, ca.Accepted, cb.Accepted});
    };
    auto both = [&](auto&& fn) {
        const int other = me.Partner;
        fn(conn);
        fn(other);
    };
    // Ends the trade for both sides and drops their offers. No bag or purse changes here, so it
    // serves for cancelling, for failing and for closing a completed trade.
    auto endTrade = [&](const std::string& line) {
        const int other = me.Partner;
        for (int c : {conn, other}) {
            Counter* k = partnerOf(c);
            if (!k) continue;
            k->Partner = -1;
            k->Offer.clear();
            k->OfferGold = 0;
            k->Confirmed = k->Accepted = false;
            if (!line.empty()) Send(c, P::TradeChat{"", line});
            Send(c, P::TradeEnd{});
        }
    };
    // Any change to an offer takes back both confirmations, so nobody accepts what they did not see.
    auto offerChanged = [&] {
        Counter& other = *partnerOf(me.Partner);
        // Since a confirmed side cannot edit its own offer, this matters for the other one: if A
        // has confirmed and B adds bread, A has to look again and confirm anew.
        me.Confirmed = me.Accepted = other.Confirmed = other.Accepted = false;
        both(showTrade);
    };

    if (auto* m = message.As<P::TradeRequest>()) {
        auto target = _mobiles.find(m->CharacterId);
        if (target == _mobiles.end() || target->second.Kind != 1 || target->second.Conn < 0 || target->second.Conn == conn) return true;
        if (!Near(self.At, target->second.At)) return say("Estás demasiado lejos."), true;
        Counter* other = partnerOf(target->second.Conn);
        if (me.Partner >= 0 || !other || other->Partner >= 0) return say(target->second.Name + " está ocupado."), true;
        // Asking again repeats the message to the target but leaves a single entry in the list.
        if (std::find(other->InvitedBy.begin(), other->InvitedBy.end(), conn) == other->InvitedBy.end()) other->InvitedBy.push_back(conn);
        Send(target->second.Conn, P::TradeInvitation{self.Name});
        say("Invitaste a " + target->second.Name + " a comerciar.");
        return true;
    }
    if (auto* m = message.As<P::TradeAcceptRequest>()) {
        int inviter = -1;
        for (int c : me.InvitedBy)
            if (Lower(nameOf(c)) == Lower(m->Inviter)) inviter = c;
        Counter* other = inviter >= 0 ? partnerOf(inviter) : nullptr;
        if (!other) return say("Esa invitación ya no vale."), true;
        // Either side may have started another trade since the invitation, so both are checked
        // again here.
        if (me.Partner >= 0 || other->Partner >= 0) return say(m->Inviter + " está ocupado."), true;
        std::erase(me.InvitedBy, inviter);
        me.Partner = inviter;
        other->Partner = conn;
        // Both start from nothing, so no offer or confirmation from before can slip into this
        // trade.
        for (Counter* k : {&me, other}) {
            k->Offer.clear();
            k->OfferGold = 0;
            k->Confirmed = k->Accepted = false;
        }
        Send(conn, P::TradeStart{nameOf(inviter)});
        Send(inviter, P::TradeStart{self.Name});
        both(showTrade);
        both([&](int c) { Send(c, P::TradeChat{"", "Comenzó el comercio."}); });
        return true;
    }
    const bool tradeRequest = message.Is<P::TradeOfferItemRequest>() || message.Is<P::TradeRemoveItemRequest>() ||
                              message.Is<P::TradeOfferGoldRequest>() || message.Is<P::TradeActionRequest>() ||
                              message.Is<P::TradeChatRequest>();
    // From here on the message is known to belong to a trade, which the code below relies on when
    // it uses the partner and, at the end, the action without a further test.
    if (!tradeRequest) return false;
    if (me.Partner < 0 || !partnerOf(me.Partner)) return say("No estás comerciando con nadie."), true;
    Counter& other = *partnerOf(me.Partner);

    if (auto* m = message.As<P::TradeChatRequest>()) {
        const std::string text = m->Text.substr(0, ChatLimit);
        if (!text.empty()) both([&](int c) { Send(c, P::TradeChat{self.Name, text}); });
        return true;
    }
    if (auto* m = message.As<P::TradeOfferItemRequest>()) {
        // A confirmed offer is frozen. It can be edited again only after the other side changes
        // theirs, which clears both confirmations.
        if (me.Confirmed) return true;
        if (m->Slot < 1 || m->Slot > 20) return true;
        const P::ItemSlot& item = bag[m->Slot - 1u];
        if (!Core::ItemRules::CanTrade(item) || m->Amount < 1) return true;
        // Adding more of an item raises its entry, so the same item offered from two bag slots
        // shows as one line.
        auto entry = std::find_if(me.Offer.begin(), me.Offer.end(), [&](const P::ItemSlot& o) { return o.ItemId == item.ItemId; });
        const int offered = entry == me.Offer.end() ? 0 : entry->Amount;
        // The limit is the total over the whole bag, not the chosen slot. With 20 loose potions
        // and 15 offered, adding 10 more gives 25 and is ignored. The second limit is what a
        // 16-bit amount can hold.
        if (offered + m->Amount > Loose(bag, item.ItemId) || offered + m->Amount > 65535) return true;
        if (entry == me.Offer.end()) {
            if (me.Offer.size() >= 20) return say("Tu oferta está llena."), true;
            P::ItemSlot o = item;
            o.Amount = m->Amount;
            me.Offer.push_back(o);
        } else {
            entry->Amount = uint16_t(offered + m->Amount);
        }
        offerChanged();
        return true;
    }
    if (auto* m = message.As<P::TradeRemoveItemRequest>()) {
        if (me.Confirmed || m->OfferSlot < 1 || m->OfferSlot > me.Offer.size()) return true;
        P::ItemSlot& o = me.Offer[m->OfferSlot - 1u];
        if (m->Amount < 1 || m->Amount > o.Amount) return true;
        o.Amount = uint16_t(o.Amount - m->Amount);
        // Later entries move up by one, so the client's slot numbers change; offerChanged sends
        // the new list right after.
        if (o.Amount == 0) me.Offer.erase(me.Offer.begin() + (m->OfferSlot - 1));
        offerChanged();
        return true;
    }
    if (auto* m = message.As<P::TradeOfferGoldRequest>()) {
        // The new figure replaces the old one instead of adding to it, so offering 0 takes the
        // gold back.
        if (me.Confirmed || m->Amount > who.Entry.Gold) return true;
        me.OfferGold = m->Amount;
        offerChanged();
        return true;
    }
    const auto& act = *message.As<P::TradeActionRequest>();
    // Cancelling works at any stage before completion, confirmed or not.
    if (act.Action == 3) {
        endTrade(self.Name + " canceló el comercio.");
        return true;
    }
    if (act.Action == 1) {
        // One side may give without getting anything, but a trade with nothing on either side
        // cannot be confirmed.
        const bool something = !me.Offer.empty() || !other.Offer.empty() || me.OfferGold || other.OfferGold;
        if (me.Confirmed || !something) return true;
        me.Confirmed = true;
        both(showTrade);
        Send(me.Partner, P::TradeChat{"", self.Name + " confirmó su oferta."});
        return true;
    }
    // Accepting counts only when both sides are confirmed, and a second accept from the same side
    // is ignored.
    if (act.Action != 2 || !me.Confirmed || !other.Confirmed || me.Accepted) return true;
    me.Accepted = true;
    // The first to accept only waits. The second one's message carries out the whole exchange
    // below.
    if (!other.Accepted) {
        both(showTrade);
        return true;
    }
    // Both accepted: check everything again on copies, then move it all at once.
    Session& os = _sessions[me.Partner];
    Character& them = os.Owner->Characters[size_t(os.PendingIndex)];
    // Offers reserve nothing: a shop or vault opened earlier can still change the bag or purse
    // during the trade, so what was there when it was offered may be gone.
    Bag mine = bag, theirs = _bags[Lower(them.Entry.Name)];
    // The order protects the subtractions: each purse is known to cover its offer before that
    // offer is taken off. With 100 gold, giving 30 and getting 50 leaves 120.
    bool ok = me.OfferGold <= who.Entry.Gold && other.OfferGold <= them.Entry.Gold &&
              uint64_t(who.Entry.Gold) - me.OfferGold + other.OfferGold <= MaxGold &&
              uint64_t(them.Entry.Gold) - other.OfferGold + me.OfferGold <= MaxGold;
    // Both sides give before either receives, so the slots freed count as room. Two full bags can
    // swap one whole stack for another this way. After the first failure the remaining calls are
    // skipped.
    for (const auto& o : me.Offer) ok = ok && Take(mine, o.ItemId, o.Amount);
    for (const auto& o : other.Offer) ok = ok && Take(theirs, o.ItemId, o.Amount);
    for (const auto& o : other.Offer) ok = ok && Put(mine, o, o.Amount);
    for (const auto& o : me.Offer) ok = ok && Put(theirs, o, o.Amount);
    if (!ok) {
        endTrade("El comercio no se pudo completar: falta algo o no hay lugar.");
        return true;
    }
    // From here nothing can fail, so both bags and both purses change together.
    bag = mine;
    _bags[Lower(them.Entry.Name)] = theirs;
    who.Entry.Gold = uint32_t(who.Entry.Gold - me.OfferGold + other.OfferGold);
    them.Entry.Gold = uint32_t(them.Entry.Gold - other.OfferGold + me.OfferGold);
    const int partner = me.Partner;
    // Logs both sides after the move, so the two lines together show that goods and gold add up.
    for (auto [one, with, held] : {std::tuple{&who, &them, &bag}, std::tuple{&them, &who, &theirs}})
        Log(one->Entry.Name + " traded with " + with->Entry.Name + "; gold " + std::to_string(one->Entry.Gold) + "; holds " + Holding(*held));
    sendBag();
    sendGold();
    Send(partner, P::Inventory{Slots(theirs)});
    Send(partner, P::Gold{them.Entry.Gold});
    // Comes last, as the lines above still need the offers and the partner.
    endTrade("Comercio completado.");
    return true;
}

} // namespace Morvek::DevServer
