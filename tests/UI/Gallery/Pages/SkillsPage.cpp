// The skill allocator.
#include "Core/Models/PendingSkillPoints.h"
#include "Core/Models/SkillCatalog.h"
#include "UI/Gallery/KitGallery.h"
#include "UI/Kit/SkillAllocator.h"

using namespace Morvek;
using namespace Morvek::UI;

// Shows the allocator over fixed committed points with some additions pending. The points object
// is static because the allocator outlives this function, and it is cleared before it is filled.
KIT_GALLERY_PAGE(Skills, "skills", 720, 420) {
    static Core::PendingSkillPoints points(Core::SkillCatalog::SkillCount);
    points.Clear();
    static const int32_t committed[Core::SkillCatalog::SkillCount] = {12, 0, 35, 100, 5, 0, 60, 0, 8, 1,
                                                                      0, 20, 0, 44, 3, 0, 0, 72, 9, 0};
    // Three points on skill 0 and one on skill 4 use four of the five available.
    for (int i = 0; i < 3; ++i) points.TryAdd(0, committed[0], 5);
    points.TryAdd(4, committed[4], 5);
    auto* allocator = new SkillAllocator(points, [](int i) { return committed[i]; }, [] { return 5; }, 2, 0);
    allocator->SetPosition({16, 16});
    allocator->SetCustomMinimumSize({688, 0});
    ctx.Root->AddChild(allocator);
}
