#pragma once
// The workbench (#83, #84): its recipes, the player's work skill and whether making is allowed here, and the
// rules that say what can be made from what the player holds.
#include "Core/Protocol/Messages.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Morvek::Core {

class WorkshopModel {
public:
    // How many of an item id the player holds.
    using HeldFn = std::function<int(uint16_t itemId)>;
    // (item id, amount) of inventory slots 1..20 in order.
    using SlotContents = std::vector<std::pair<uint16_t, int>>;
    static constexpr int MaxBatch = 10000;   // most units one request makes
    static constexpr int StackLimit = 10000; // units of one item a slot holds

    void Load(const Protocol::Workshop& msg);
    void Take(const Protocol::WorkshopUpdate& msg);

    const std::vector<Protocol::WorkRecipe>& Recipes() const { return _recipes; }
    const Protocol::WorkRecipe* Find(uint16_t id) const;
    int32_t WorkSkill() const { return _workSkill; }
    bool SafeZone() const { return _safe; }
    bool Busy() const { return _busy; }
    const std::vector<uint8_t>& Categories() const { return _categories; }
    // Recipes of a category (0 = all) whose name holds the search text (ignoring case and surrounding blanks),
    // only those makeable now when asked, ordered by required work skill, then name.
    std::vector<Protocol::WorkRecipe> Query(uint8_t category, std::string_view search, bool onlyMakeable,
                                            const HeldFn& held) const;
    // None for a recipe this bench does not offer or an amount outside 1..MaxBatch.
    std::optional<Protocol::WorkshopRequest> MakeRequest(uint16_t recipeId, int64_t amount) const;
    uint32_t Version() const { return _version; }

    // Why a recipe can't be made now; empty when it can. The zone reason begins with "Solo".
    static std::vector<std::string> Reasons(const Protocol::WorkRecipe& r, int32_t workSkill, bool safeZone,
                                            const HeldFn& held);
    // Units the materials held allow (MaxBatch for a recipe without materials).
    static int MaxMakeable(const Protocol::WorkRecipe& r, const HeldFn& held);
    // Whether `amount` products find room in the bag once their materials are used up. A recipe's id is its
    // product's item number.
    static bool FitsInInventory(const Protocol::WorkRecipe& r, int amount, const SlotContents& slots);
    // "held/need" with the number format: "1.200/50".
    static std::string CountText(const Protocol::RecipeMaterial& m, int held);

private:
    std::vector<Protocol::WorkRecipe> _recipes;
    std::vector<uint8_t> _categories;
    int32_t _workSkill = 0;
    bool _safe = false, _busy = false;
    uint32_t _version = 0;
};

} // namespace Morvek::Core
