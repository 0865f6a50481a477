/*
 * Checks a table of placements: Place takes an area, a parent and a size and returns the window's
 * top-left position. That is the area's corner plus half the spare room, rounded to whole pixels
 * and then held inside the parent, so 900 + (300 - 400) / 2 = 850 becomes 1000 - 400 = 600. A
 * window larger than its parent lands on 0, 0 instead of a negative position.
 */
#include <gtest/gtest.h>

#include "Core/Models/WindowPlacement.h"

using Morvek::Core::WindowPlacement;
using engine::Rect2;
using engine::Vector2;

TEST(WindowPlacement, CentresInTheAreaOnWholePixelsAndStaysInsideTheParent) {
    struct Case {
        Rect2 area, parent;
        Vector2 size, at;
    };
    const Case cases[] = {
        {Rect2(0, 0, 1000, 800), Rect2(0, 0, 1000, 800), {300, 200}, {350, 300}},
        {Rect2(200, 100, 600, 400), Rect2(0, 0, 1000, 800), {300, 200}, {350, 200}},
        {Rect2(0, 0, 1001, 801), Rect2(0, 0, 1001, 801), {300, 200}, {350, 300}},   // 350.5 and 300.5 round to even
        {Rect2(0, 0, 1003, 803), Rect2(0, 0, 1003, 803), {300, 200}, {352, 302}},   // 351.5 and 301.5 likewise
        {Rect2(900, 0, 300, 300), Rect2(0, 0, 1000, 800), {400, 200}, {600, 50}},   // pushed back inside
        {Rect2(0, 0, 500, 300), Rect2(0, 0, 500, 300), {800, 600}, {0, 0}},         // larger than its parent
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::Place(c.area, c.parent, c.size), c.at) << c.area.Position.X << "," << c.area.Size.X;
    }
}
