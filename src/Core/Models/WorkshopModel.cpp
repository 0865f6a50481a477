/*
 * Keeps the last loaded recipes with the work skill and zone state, and answers which recipes to
 * list, what stands in the way of one and how many can be made. Load() replaces everything, while
 * Take() refreshes only the values beside the recipes. Held items are not stored: callers pass a
 * lookup or the bag's contents, so the answers follow the bag without a reload.
 */
#include "Core/Models/WorkshopModel.h"

#include "Core/Models/NumberFormat.h"
#include "engine/core/StringUtil.h"

#include <algorithm>
#include <limits>

namespace Morvek::Core {

namespace Str = engine::Str;

void WorkshopModel::Load(const Protocol::Workshop& msg) {
    _recipes = msg.Recipes;
    _workSkill = msg.WorkSkill;
    _safe = msg.SafeZone;
    _busy = msg.Busy;
    _categories.clear();
    for (uint8_t c : msg.Categories) // 0 is "all", never a tab of its own; repeats are dropped
        if (c != 0 && std::find(_categories.begin(), _categories.end(), c) == _categories.end()) _categories.push_back(c);
    ++_version;
}

void WorkshopModel::Take(const Protocol::WorkshopUpdate& msg) {
    _busy = msg.Busy;
    _workSkill = msg.WorkSkill;
    _safe = msg.SafeZone;
    ++_version;
}

// The pointer leads into _recipes and holds only until the next Load().
const Protocol::WorkRecipe* WorkshopModel::Find(uint16_t id) const {
    for (const auto& r : _recipes)
        if (r.Id == id) return &r;
    return nullptr;
}

std::vector<Protocol::WorkRecipe> WorkshopModel::Query(uint8_t category, std::string_view search, bool onlyMakeable,
                                                       const HeldFn& held) const {
    // A search of blanks alone trims to nothing and filters nothing out.
    std::string needle = Str::ToLower(Str::Trim(search));
    std::vector<Protocol::WorkRecipe> out;
    for (const auto& r : _recipes) {
        if (category != 0 && r.Category != category) continue;
        if (!needle.empty() && !Str::Contains(Str::ToLower(r.Name), needle)) continue;
        if (onlyMakeable && (!Reasons(r, _workSkill, _safe, held).empty() || MaxMakeable(r, held) < 1)) continue;
        out.push_back(r);
    }
    // Stable, so recipes equal in skill and name keep their loaded order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.Skill != b.Skill) return a.Skill < b.Skill;
        return Str::CompareOrdinalIgnoreCase(a.Name, b.Name) < 0;
    });
    return out;
}

std::optional<Protocol::WorkshopRequest> WorkshopModel::MakeRequest(uint16_t recipeId, int64_t amount) const {
    if (!Find(recipeId) || amount < 1 || amount > MaxBatch) return std::nullopt;
    return Protocol::WorkshopRequest{recipeId, static_cast<int32_t>(amount)};
}

std::vector<std::string> WorkshopModel::Reasons(const Protocol::WorkRecipe& r, int32_t workSkill, bool safeZone,
                                                const HeldFn& held) {
    std::vector<std::string> out;
    if (!safeZone) out.push_back("Solo se fabrica en zona segura, en las ciudades.");
    if (r.Skill > workSkill)
        out.push_back("Necesitás " + std::to_string(r.Skill) + " de Trabajo (tenés " + std::to_string(workSkill) +
                      ").");
    for (const auto& m : r.Materials) {
        // Without a lookup the player counts as holding nothing.
        int have = held ? held(m.ItemId) : 0;
        if (have < m.Need) out.push_back("Te faltan " + NumberFormat::Grouped(m.Need - have) + " de " + m.Name + ".");
    }
    return out;
}

int WorkshopModel::MaxMakeable(const Protocol::WorkRecipe& r, const HeldFn& held) {
    int most = MaxBatch;
    for (const auto& m : r.Materials) {
        // A need of 0 sets no limit and would divide by zero below.
        if (m.Need == 0) continue;
        int have = held ? held(m.ItemId) : 0;
        // The scarcest material decides: 17 held at 5 each allow 3, even if another would allow
        // 10. A recipe without materials stays at MaxBatch.
        most = std::min(most, have > 0 ? have / m.Need : 0);
    }
    return most;
}

bool WorkshopModel::FitsInInventory(const Protocol::WorkRecipe& r, int amount, const SlotContents& slots) {
    if (amount <= 0) return true;
    // A copy, so the trial removal leaves the caller's contents alone; the resize pads or cuts it
    // to 20 slots.
    SlotContents bag = slots;
    bag.resize(20, {0, 0});
    for (const auto& m : r.Materials) { // the materials leave the bag first, from the first slots on
        // Multiplied in 64 bits to avoid overflow. A need of 3 for 4 pieces takes 12: stacks of 10
        // and 5 end at 0 and 3.
        int64_t use = static_cast<int64_t>(m.Need) * amount;
        for (auto& [id, n] : bag) {
            if (use <= 0) break;
            if (id != m.ItemId || n <= 0) continue;
            int64_t take = std::min<int64_t>(use, n);
            n -= static_cast<int>(take);
            use -= take;
        }
    }
    int64_t room = 0;
    for (const auto& [id, n] : bag) {
        // Slots emptied by the materials count as free too, each with room for a full stack; a
        // slot already holding the product adds only what its stack lacks.
        if (id == 0 || n <= 0) room += StackLimit;
        else if (id == r.Id) room += std::max(0, StackLimit - n);
    }
    return room >= amount;
}

std::string WorkshopModel::CountText(const Protocol::RecipeMaterial& m, int held) {
    return NumberFormat::Grouped(held) + "/" + NumberFormat::Grouped(m.Need);
}

} // namespace Morvek::Core
