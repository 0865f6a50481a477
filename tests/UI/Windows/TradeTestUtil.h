#pragma once
// Helpers for the trade windows' tests: item records, filled models, a window under a driven tree and a
// recorder of what the window sends.
#include <string>
#include <vector>

#include "Core/Data/GfxTable.h"
#include "Core/Models/InventoryModel.h"
#include "Core/Models/PurseModel.h"
#include "Core/Protocol/Messages.h"
#include "UI/KitTestUtil.h"
#include "UI/MorvekTheme.h"
#include "engine/scene/SceneTree.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/gui/Control.h"

namespace tradetest {

using namespace Morvek;
namespace P = Core::Protocol;

inline P::ItemSlot Item(uint16_t id, const std::string& name, uint16_t amount, int32_t value = 30, uint8_t kind = 1) {
    P::ItemSlot s;
    s.ItemId = id;
    s.Name = name;
    s.Amount = amount;
    s.Value = value;
    s.Kind = kind;
    s.Graphic = 504;
    return s;
}

inline void Fill(Core::InventoryModel& inv, std::vector<P::ItemSlot> slots) {
    slots.resize(Core::InventoryModel::SlotCount);
    inv.Take(P::Inventory{slots});
}

inline void SetGold(Core::PurseModel& purse, uint32_t gold) { purse.Take(P::Gold{gold}); }

// Everything the window sent, in order.
struct Sent {
    std::vector<P::ClientMessage> All;
    auto Sink() {
        return [this](const P::ClientMessage& m) { All.push_back(m); };
    }
    template <class T> const T* Last() const { return All.empty() ? nullptr : All.back().As<T>(); }
    size_t Count() const { return All.size(); }
};

// A tree with the client theme under which a window is added and driven frame by frame.
class Stage {
public:
    Stage() {
        kittest::UseResources();
        tree.Root()->SetSize({1400, 900});
        root = new Control();
        root->SetTheme(UI::MorvekTheme::Get());
        root->SetSize({1400, 900});
        tree.Root()->AddChild(root);
    }
    template <class W> W* Add(W* window) {
        root->AddChild(window);
        return window;
    }
    void Frames(int n = 2) { kittest::Settle(tree, n); }

    SceneTree tree;
    Control* root;
    Core::Data::GfxTable gfx;
};

} // namespace tradetest
