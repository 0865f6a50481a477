// The one context menu (inventory slot, NPC, player, own pet, party member), what each entry id does, the item
// rules of use and equip, drops and gambles through the amount dialog, and the direction toward a party member.
#include <algorithm>

#include "App/GameData.h"
#include "Core/Models/GameTexts.h"
#include "UI/Hud/Hud.h"
#include "UI/Kit/ConfirmDialog.h"
#include "UI/Kit/Toasts.h"
#include "UI/Windows/AmountDialog.h"
#include "UI/Windows/WorldMapWindow.h"
#include "engine/core/GD.h"
#include "engine/core/StringUtil.h"
#include "engine/scene/gui/PopupMenu.h"

namespace Morvek::UI {

namespace P = Core::Protocol;
using Core::MenuCatalog;

namespace {

// Kinds 2, 3 and 16 to 18 take the equip path, both in the item menu and in UseOrEquip: kind 17
// gives true, kind 4 false.
bool Equippable(uint8_t kind) { return kind == 2 || kind == 3 || (kind >= 16 && kind <= 18); }

// The static keeps the returned reference valid after the call, so a slot number out of range
// reads as a blank item instead of indexing the inventory.
const P::ItemSlot& EmptySlot() {
    static const P::ItemSlot none{};
    return none;
}

} // namespace

// The action gets the chosen count. Callers that need a slot, sale or NPC id capture it by value,
// because the menu's fields may hold another target by then.
void Hud::Ask(const std::string& title, const std::string& question, const std::string& verb, int32_t max,
              std::function<void(int32_t)> action) {
    _amount->Ask(title, question, verb, max, std::move(action));
}

void Hud::PopupAt(Vector2 at) {
    // The one menu node is refilled with lists of different length, so the size left by a longer
    // list has to go before the new one shows.
    _menu->ResetSize();
    _menu->PopupAt(at);
}

// ---- Opening ----

void Hud::OpenItemMenu(int slot, Vector2 at) {
    const auto& s = slot >= 1 && slot <= Core::InventoryModel::SlotCount ? _side->Inventory().Slot(slot) : EmptySlot();
    if (Core::InventoryModel::IsEmpty(s)) return;
    _menuSlot = slot;
    _menu->Clear();
    // Putting on and taking off share id 2, since the request it leads to carries only slot and
    // item, no direction.
    if (Equippable(s.Kind)) _menu->AddItem(s.Equipped ? "Desequipar" : "Equipar", 2);
    else _menu->AddItem("Usar", 1);
    if (s.Equipped && s.Ranged && s.Kind == ObjTypeWeapon) _menu->AddItem("Disparar", 5);
    _menu->AddItem("Tirar", 3);
    if (_commerce.Open()) {
        _menu->AddSeparator();
        _menu->AddItem("Vender", 4);
        // Disabling goes by position, not id, and positions shift with the optional entries.
        // Without the shot entry the list is use, drop, separator, sell, so id 4 sits at position
        // 3 counted from 0.
        _menu->SetItemDisabled(_menu->GetItemIndex(4), !_commerce.CanSell(s));
    }
    if (_userTrade.Open()) {
        _menu->AddSeparator();
        _menu->AddItem("Ofrecer", 6);
        _menu->SetItemDisabled(_menu->GetItemIndex(6), !(_userTrade.AcceptsOffers() && Core::UserTradeModel::MayTrade(s)));
    }
    PopupAt(at);
    _menuKind = MenuKind::Item;
}

bool Hud::OpenNpcMenu(Vector2 point, int32_t id, uint8_t flags, std::function<void()> interact, bool ownPet,
                      std::function<void()> remove) {
    const uint8_t status = _g ? _g->MyStatus() : 0;
    // Removal needs a callback and status 6 or 7; without a controller the status reads 0. The
    // test comes before the callback is moved into _npcRemove, after which the parameter can't be
    // relied on.
    const auto entries = MenuCatalog::NpcEntries(flags, ownPet, remove && (status == 6 || status == 7));
    // With nothing to show, the stored targets stay untouched and false tells the caller that no
    // menu opened.
    if (entries.empty()) return false;
    _npcTrade = interact;
    _npcVault = interact;
    _npcRemove = std::move(remove);
    _menuNpc = id;
    _menu->Clear();
    for (const auto& e : entries) _menu->AddItem(e.Text, e.Id);
    PopupAt(point);
    _menuKind = MenuKind::Npc;
    return true;
}

void Hud::OpenPlayerMenu(Vector2 point, const std::string& name, std::function<void()> trade) {
    _menuPlayer = name;
    _npcTrade = std::move(trade);
    // Drops the callback an earlier NPC menu may have left, so a vault id can't run it from a
    // player menu.
    _npcVault = nullptr;
    _menu->Clear();
    if (!name.empty()) _menu->AddSeparator(name);
    const std::string me = OwnName();
    bool member = false;
    for (const auto& m : _party.Members()) member = member || m.Name == name;
    const bool known = !name.empty();
    // Inviting needs a known name and either no party of one's own, or the lead of it with the
    // target not yet in it. A leader gets the entry for an outsider, not for a member.
    const bool mayInvite = known && (!_party.InParty() || (_party.IsLeader(me) && !member));
    const bool notFriend = known && _friends.Find(name) == nullptr;
    const uint8_t status = _g ? _g->MyStatus() : 0;
    const bool admin = known && _g && _g->IsAdmin();
    const bool sixOrSeven = known && (status == 6 || status == 7);
    // An empty name makes all five flags false. The last one also needs the own character to be
    // without a party.
    for (const auto& e : MenuCatalog::PlayerEntries(mayInvite, notFriend, admin, sixOrSeven, known && !_party.InParty()))
        _menu->AddItem(e.Text, e.Id);
    PopupAt(point);
    _menuKind = MenuKind::Player;
}

void Hud::OpenPetMenu(const P::PetEntry& pet, Rect2 disc) {
    _menuPet = {true, pet};
    _menu->Clear();
    _menu->AddSeparator(pet.Name);
    _menu->AddItem("Invocar", PetCallId);
    _menu->AddItem("Liberar", PetReleaseId);
    // Placed once it has its size.
    _menu->Popup();
    const Vector2 size = _menu->Size();
    const float rootW = _root ? _root->Size().X : size.X;
    // Centres the menu on the disc and caps it 4 pixels short of the right edge. With a root 800
    // wide, a menu 120 wide and a 40 wide disc at 740, centring gives 700 and the cap 676, so 676
    // wins.
    const float x = std::min(disc.Position.X + float(int(disc.Size.X) / 2) - float(int(size.X) / 2), rootW - size.X - 4);
    _menu->SetPosition({x, disc.Position.Y - size.Y - 6});
    _menuKind = MenuKind::Pet;
}

void Hud::OpenMateMenu(const P::PartyMember& member, Rect2 disc) {
    _menuMate = {true, member};
    _menu->Clear();
    _menu->AddSeparator(member.Name);
    const bool leads = _party.Count() > 0 && Str::EqualsIgnoreCase(_party.Leader(), OwnName());
    for (const auto& e : MenuCatalog::MateEntries(leads)) _menu->AddItem(e.Text, e.Id);
    _menu->Popup();
    const Vector2 size = _menu->Size();
    const float rootW = _root ? _root->Size().X : size.X;
    // std::clamp needs an upper bound not below the lower one. A root 100 wide and a menu 120 wide
    // would give -24, so the bound is raised to 4 and the menu starts there.
    const float high = std::max(4.0f, rootW - size.X - 4);
    const float x = std::clamp(disc.Position.X + disc.Size.X / 2 - size.X / 2, 4.0f, high);
    _menu->SetPosition({x, disc.Position.Y - size.Y - 6});
    _menuKind = MenuKind::Mate;
}

// ---- Acting ----

void Hud::OnMenuId(int id) {
    if (!((id >= 1 && id <= 31) || (id >= 300 && id <= 304))) return;
    const std::string name = _menuPlayer;
    const auto prepared = Core::GameTexts::PrepareName(name);
    const auto& slot = _menuSlot >= 1 && _menuSlot <= Core::InventoryModel::SlotCount ? _side->Inventory().Slot(_menuSlot) : EmptySlot();
    switch (id) {
    case 1: return UseOrEquip(_menuSlot, false, false, false);
    case 2: return UseOrEquip(_menuSlot, true, false, false);
    case 3: return RequestDrop(_menuSlot);
    case 4: {
        const auto sale = _commerce.BuildSale(_side->Inventory(), _menuSlot);
        if (!sale) return;
        Ask("Vender", "¿Cuántos «" + slot.Name + "» vendés?", "Vender", slot.Amount, [this, sale = *sale](int32_t n) {
            // The amount field is 16 bits wide. A count of 70000 is capped to 65535; a bare cast
            // would wrap it to 4464.
            Send(P::CommerceSellRequest{sale.Slot, sale.ItemId, uint16_t(std::min<int32_t>(n, 0xFFFF))});
        });
        return;
    }
    case 5:
        if (_g) _g->Cast().ArmShot();
        return;
    case 6: {
        const int max = _userTrade.OfferableCount(_side->Inventory(), _menuSlot);
        if (max <= 0) return;
        Ask("Ofrecer", "¿Cuántos «" + slot.Name + "» ofrecés?", "Ofrecer", max, [this, s = _menuSlot](int32_t n) {
            // The offer is built against the inventory as it is when the action runs, and an empty
            // result sends nothing.
            if (auto r = _userTrade.OfferItemRequest(_side->Inventory(), s, n)) Send(*r);
        });
        return;
    }
    case MenuCatalog::Trade:
        if (_npcTrade) _npcTrade();
        return;
    case MenuCatalog::Vault:
        if (_npcVault) _npcVault();
        return;
    case MenuCatalog::Invite:
        if (!name.empty()) Send(Core::PartyModel::Request(2, prepared));
        return;
    case MenuCatalog::Quests: return Send(P::QuestRequest{5, 0, _menuNpc});
    case MenuCatalog::NpcA:
    case MenuCatalog::NpcB: return Send(P::NpcMenuRequest{uint8_t(id), _menuNpc});
    case MenuCatalog::Gamble: return AskGamble(_menuNpc);
    case MenuCatalog::AddFriend:
        if (!name.empty()) Send(P::FriendAddRequest{prepared});
        return;
    case MenuCatalog::Transfer: return Send(P::GoldTransferInfoRequest{_menuNpc});
    case MenuCatalog::ReleaseOwnPet:
        // The menu knows the pet by its NPC id but the request wants the pet's own id, so a pet no
        // longer listed sends nothing.
        if (const auto* pet = _pets.ByNpcId(_menuNpc)) Send(P::PetReleaseRequest{pet->Id});
        return;
    case MenuCatalog::Spectate:
        if (!name.empty()) Send(P::SpectateCharacterRequest{prepared});
        return;
    case MenuCatalog::Greet:
        if (!name.empty() && _g) _g->SendChat(Core::GameTexts::GreetingLine(name));
        return;
    case MenuCatalog::Remove:
        if (_npcRemove) _npcRemove();
        return;
    case MenuCatalog::AskJoin:
        if (!name.empty()) Send(Core::PartyModel::Request(5, prepared));
        return;
    case PetCallId:
        if (_menuPet.Open) Send(P::PetCallRequest{_menuPet.Pet.Id});
        return;
    case PetReleaseId:
        if (_menuPet.Open) Send(P::PetReleaseRequest{_menuPet.Pet.Id});
        return;
    case MenuCatalog::PassLead:
        if (_menuMate.Open) Send(Core::PartyModel::Request(9, _menuMate.Member.Name));
        return;
    case MenuCatalog::Expel:
        if (!_menuMate.Open) return;
        // The name is copied into the action, so opening another mate's menu while the question
        // stands can't change who is expelled.
        _confirm->Ask("Grupo", "¿Expulsar a " + _menuMate.Member.Name + " del grupo?", "Expulsar",
                      [this, who = _menuMate.Member.Name] { Send(Core::PartyModel::Request(8, who)); }, true);
        return;
    case MenuCatalog::Locate:
        if (!_menuMate.Open) return;
        _worldMap->Present();
        _worldMap->Focus(_menuMate.Member.Map);
        return;
    case MenuCatalog::Leave: return Send(Core::PartyModel::Request(10));
    case MenuCatalog::Dissolve:
        _confirm->Ask("Grupo", "¿Disolver el grupo para todos?", "Disolver", [this] { Send(Core::PartyModel::Request(12)); },
                      true);
        return;
    default: return;
    }
}

// Tries the local modes first: a work tool arms gathering, a worn ranged weapon the shot, a trap
// its placing, and none of these sends a request here. What remains goes out as an equip or use
// request. Passing equip skips the modes, so a tool can still be put on.
void Hud::UseOrEquip(int slot, bool equip, bool fromDoubleClick, bool fromKey) {
    if (slot < 1 || slot > Core::InventoryModel::SlotCount || _side->Inventory().IsEmpty(slot)) return;
    const auto& s = _side->Inventory().Slot(slot);
    if (!equip) {
        const auto& work = _setup.Data->Work();
        if (work) {
            auto it = work->Tools.find(s.ItemId);
            if (it != work->Tools.end() && it->second != 0) {
                if (_g) _g->ArmGather(slot);
                return;
            }
        }
        // A double click skips the shot, so it carries a worn ranged weapon on to the equip or use
        // step.
        if (!fromDoubleClick && s.Equipped && s.Ranged && s.Kind == ObjTypeWeapon) {
            if (_g) _g->Cast().ArmShot();
            return;
        }
        if (s.Kind == ObjTypeTrap) {
            if (_g) _g->ArmTrap(slot, s.ItemId);
            return;
        }
    }
    // Wearable kinds end here even when the caller asked for use, so the potion wait and the use
    // check don't hold them back.
    if (Equippable(s.Kind) || equip) return Send(P::EquipItemRequest{uint8_t(slot), s.ItemId});
    const uint64_t now = NowMs();
    if (_g) {
        // Potions have their own wait, with a message, before the general check. Both compare
        // against the same moment; without a controller neither applies and the request goes out.
        if (s.Kind == ObjTypePotion && _g->Cast().PotionWaits(now)) {
            System("Debes esperar unos momentos para tomar otra poción!!");
            return;
        }
        if (!_g->Cast().UseCheck(now, fromKey, s.Kind == ObjTypePotion)) return;
    }
    Send(P::UseItemRequest{uint8_t(slot), s.ItemId});
}

void Hud::RequestDrop(int slot) {
    if (slot < 1 || slot > Core::InventoryModel::SlotCount || _side->Inventory().IsEmpty(slot)) return;
    const auto& s = _side->Inventory().Slot(slot);
    // Only an unequipped stack asks for a count. A single unit, or a worn item whatever its
    // amount, goes out at once as a drop of 1.
    if (s.Amount > 1 && !s.Equipped) {
        Ask("Tirar", "¿Cuántos «" + s.Name + "» querés tirar? (máx " + Core::GameTexts::NumberText(s.Amount) + ")", "Tirar",
            s.Amount, [this, slot](int32_t n) { Send(P::DropItemRequest{uint8_t(slot), uint16_t(n)}); });
        return;
    }
    Send(P::DropItemRequest{uint8_t(slot), 1});
}

void Hud::RequestDropGold() {
    const uint32_t gold = _side->Purse().Gold();
    if (gold == 0) return _toasts->Show(ToastKind::Warning, "No tenés oro");
    // The cap is taken on the unsigned value before the cast, since a purse above 2147483647
    // doesn't fit the dialog's signed limit.
    const int32_t max = gold < 2 ? 1 : int32_t(std::min<uint32_t>(gold, DropGoldCap));
    Ask("Tirar oro", "¿Cuántas monedas tirás al piso? (tenés " + Core::GameTexts::NumberText(gold) + ")", "Tirar", max,
        [this](int32_t n) { Send(P::DropGoldRequest{uint32_t(n)}); });
}

void Hud::AskGamble(int32_t npcId) {
    const uint32_t gold = _side->Purse().Gold();
    if (gold == 0) return _toasts->Show(ToastKind::Warning, "No tenés oro", std::string("El timbero solo juega por monedas."));
    const int32_t max = int32_t(std::min<uint32_t>(gold, GambleCap));
    Ask("Apostar",
        "¿Cuánto apostás? (máx " + Core::GameTexts::NumberText(GambleCap) + "; tenés " + Core::GameTexts::NumberText(gold) +
            ")",
        "Apostar", max, [this, npcId](int32_t n) { Send(P::GambleRequest{npcId, uint32_t(n)}); });
}

// Gives the way from the own map position to the mate's, with true in front when it is known. A
// missing atlas or controller, a tile that maps nowhere, an own map without a sheet or a failed
// lookup gives the default value.
Hud::Toward Hud::MateToward(const P::PartyMember& member) const {
    const auto& atlas = _setup.Data->Atlas();
    if (!atlas || !_g) return {};
    const auto own = _g->ToMapPos(_g->MyWorldTile());
    if (!own || !atlas->SheetOf(own->Map())) return {};
    const auto d = atlas->Toward(own->Map(), own->X(), own->Y(), member.Map, member.X, member.Y);
    if (!d) return {};
    return {true, float(d->X), float(d->Y)};
}

} // namespace Morvek::UI
