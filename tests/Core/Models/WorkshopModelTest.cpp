/*
 * Checks how the workshop lists recipes, explains why one cannot be made, limits batches and
 * judges bag room. Bench loads four recipes into a model, and Holding supplies the bag as a lookup
 * from item id to count. The model keeps skill, safe-zone and busy state between calls, while
 * Reasons, MaxMakeable and FitsInInventory are static and work from their arguments alone.
 */
#include "Core/Models/WorkshopModel.h"

#include <gtest/gtest.h>

#include <map>

using namespace Morvek::Core;
namespace P = Morvek::Core::Protocol;

namespace {

P::WorkRecipe Recipe(uint16_t id, std::string name, uint8_t category, uint8_t skill,
                     std::vector<P::RecipeMaterial> mats = {}) {
    P::WorkRecipe r;
    r.Id = id;
    r.Name = std::move(name);
    r.Category = category;
    r.Skill = skill;
    r.Materials = std::move(mats);
    return r;
}

P::RecipeMaterial Mat(uint16_t id, uint16_t need, std::string name = "Hierro") { return {std::move(name), 0, id, need}; }

WorkshopModel::HeldFn Holding(std::map<uint16_t, int> held) {
    // The map is captured by value, so the returned function stays usable after the argument is
    // gone. An id that is not in the map counts as 0 held.
    return [held](uint16_t id) {
        auto it = held.find(id);
        return it == held.end() ? 0 : it->second;
    };
}

WorkshopModel Bench(bool safe = true, int32_t skill = 50) {
    WorkshopModel m;
    // The category list holds a 0 and a second 3 on purpose: Categories must drop both and give 1,
    // 3.
    m.Load(P::Workshop{{Recipe(100, "Espada larga", 1, 40, {Mat(7, 5)}), Recipe(101, "Daga", 1, 10, {Mat(7, 2)}),
                        Recipe(102, "Casco de hierro", 3, 60, {Mat(7, 8), Mat(8, 1, "Cuero")}),
                        Recipe(103, "Escudo", 3, 10, {Mat(7, 4)})},
                       skill, safe, false, {1, 3, 0, 3}});
    return m;
}

} // namespace

TEST(WorkshopModel, LoadUpdateAndCategories) {
    WorkshopModel m;
    uint32_t v = m.Version();
    m = Bench();
    EXPECT_NE(m.Version(), v);
    EXPECT_EQ(m.Categories(), (std::vector<uint8_t>{1, 3}));
    v = m.Version();
    m.Take(P::WorkshopUpdate{true, 70, false});
    EXPECT_NE(m.Version(), v);
    EXPECT_TRUE(m.Busy());
    EXPECT_EQ(m.WorkSkill(), 70);
    EXPECT_FALSE(m.SafeZone());
}

TEST(WorkshopModel, QueryFiltersAndOrders) {
    WorkshopModel m = Bench();
    auto held = Holding({{7, 10}});
    auto names = [](const std::vector<P::WorkRecipe>& rs) {
        std::vector<std::string> out;
        for (const auto& r : rs) out.push_back(r.Name);
        return out;
    };
    // The order follows the required skill, 10, 10, 40 and 60, not the order in which Bench lists
    // the recipes.
    EXPECT_EQ(names(m.Query(0, "", false, held)),
              (std::vector<std::string>{"Daga", "Escudo", "Espada larga", "Casco de hierro"}));
    EXPECT_EQ(names(m.Query(3, "", false, held)), (std::vector<std::string>{"Escudo", "Casco de hierro"}));
    // The search text is trimmed and matched without regard to case.
    EXPECT_EQ(names(m.Query(0, "  ESP ", false, held)), (std::vector<std::string>{"Espada larga"}));
    // Ten iron covers any single recipe, but the helmet also needs skill 60 against 50 and a
    // leather that is not held, so it drops out.
    EXPECT_EQ(names(m.Query(0, "", true, held)), (std::vector<std::string>{"Daga", "Escudo", "Espada larga"}));
    EXPECT_TRUE(m.Query(0, "", true, Holding({})).empty());
    EXPECT_TRUE(Bench(false).Query(0, "", true, held).empty()); // outside a safe zone nothing is makeable
    EXPECT_TRUE(m.Query(9, "", false, held).empty());
}

TEST(WorkshopModel, ReasonsAndMaxMakeable) {
    WorkshopModel m = Bench(false, 50);
    const auto& helmet = *m.Find(102);
    auto reasons = WorkshopModel::Reasons(helmet, 50, false, Holding({{7, 3}}));
    // One reason for each unmet condition, in a fixed order: the zone, the skill, then the
    // materials. Iron is short by 8 - 3 = 5 and leather by 1.
    ASSERT_EQ(reasons.size(), 4u);
    EXPECT_EQ(reasons[0].rfind("Solo", 0), 0u);
    EXPECT_EQ(reasons[1], "Necesitás 60 de Trabajo (tenés 50).");
    EXPECT_EQ(reasons[2], "Te faltan 5 de Hierro.");
    EXPECT_TRUE(WorkshopModel::Reasons(*m.Find(101), 50, true, Holding({{7, 2}})).empty());

    // The scarcest material decides: 17 / 8 gives 2 and 5 / 1 gives 5, so 2 can be made.
    EXPECT_EQ(WorkshopModel::MaxMakeable(helmet, Holding({{7, 17}, {8, 5}})), 2);
    EXPECT_EQ(WorkshopModel::MaxMakeable(helmet, Holding({{7, 17}})), 0);
    EXPECT_EQ(WorkshopModel::MaxMakeable(helmet, Holding({{7, -4}, {8, 5}})), 0);
    // With no materials, or with a material whose need is 0, nothing limits the count but
    // MaxBatch. The zero need must not become a division by zero.
    EXPECT_EQ(WorkshopModel::MaxMakeable(Recipe(1, "x", 1, 0), Holding({})), WorkshopModel::MaxBatch);
    EXPECT_EQ(WorkshopModel::MaxMakeable(Recipe(1, "x", 1, 0, {Mat(7, 0)}), Holding({})), WorkshopModel::MaxBatch);
    EXPECT_EQ(WorkshopModel::MaxMakeable(helmet, nullptr), 0);

    // This bench is outside a safe zone and a request still comes back: MakeRequest turns down
    // unknown ids and amounts outside 1 to MaxBatch, not the zone.
    ASSERT_TRUE(m.MakeRequest(101, 3));
    EXPECT_EQ(m.MakeRequest(101, 3)->Amount, 3);
    EXPECT_FALSE(m.MakeRequest(999, 1));
    EXPECT_FALSE(m.MakeRequest(101, 0));
    EXPECT_FALSE(m.MakeRequest(101, WorkshopModel::MaxBatch + 1));
    EXPECT_EQ(WorkshopModel::CountText(Mat(7, 50), 1200), "1.200/50");
}

TEST(WorkshopModel, RoomCountsMaterialsThatLeaveTheBag) {
    // The recipe's id is also the id of the item it makes, which is why the stack case below puts
    // 101 in a slot.
    P::WorkRecipe dagger = Recipe(101, "Daga", 1, 0, {Mat(7, 2)});
    WorkshopModel::SlotContents full;
    // Twenty occupied slots with ids 200 to 219, so none holds iron or a dagger.
    for (int i = 0; i < 20; ++i) full.push_back({static_cast<uint16_t>(200 + i), 1});
    EXPECT_FALSE(WorkshopModel::FitsInInventory(dagger, 1, full));

    WorkshopModel::SlotContents withMaterial = full;
    withMaterial[4] = {7, 2}; // the iron is used up: its slot frees
    EXPECT_TRUE(WorkshopModel::FitsInInventory(dagger, 1, withMaterial));
    withMaterial[4] = {7, 3}; // one iron stays: no room
    EXPECT_FALSE(WorkshopModel::FitsInInventory(dagger, 1, withMaterial));

    WorkshopModel::SlotContents stack = full;
    // Two more daggers reach the stack limit exactly; the third would need a slot of its own.
    stack[0] = {101, WorkshopModel::StackLimit - 2}; // daggers stack onto the slot that holds them
    EXPECT_TRUE(WorkshopModel::FitsInInventory(dagger, 2, stack));
    EXPECT_FALSE(WorkshopModel::FitsInInventory(dagger, 3, stack));
    EXPECT_TRUE(WorkshopModel::FitsInInventory(dagger, 1, {})); // a short list counts as empty slots
    EXPECT_TRUE(WorkshopModel::FitsInInventory(dagger, 0, full));
}
