#pragma once
// Filling a possibly concave outline by the engine's triangulation, one coloured triangle per index triple.
#include <array>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"

namespace Morvek::UI {

// Consecutive triples of a flat index list; an incomplete last group is dropped.
std::vector<std::array<int, 3>> Chunk(const std::vector<int>& indices);
// Draws the triangles of the outline; false when it could not be triangulated (nothing drawn).
bool FillTriangles(CanvasItem* canvas, Color colour, const std::vector<Vector2>& points);

}
