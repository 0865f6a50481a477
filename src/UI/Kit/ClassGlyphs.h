#pragma once
// Small vector pictures of the ten classes (a hat, a cross, crossed swords, ...), built from filled outlines,
// ellipses, arcs and lines; any other name gets its initial letter.
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"

namespace Morvek::UI {

class ClassGlyphs {
public:
    // The glyph of a class centred on `centre`, `size` pixels across, in the ink colour. Names match exactly.
    static void Draw(CanvasItem* canvas, const std::string& className, Vector2 centre, float size, Color ink);
    static std::vector<Vector2> Ellipse(Vector2 centre, float rx, float ry, int points);
    // Fills a possibly concave outline, triangle by triangle.
    static void Fill(CanvasItem* canvas, Color colour, const std::vector<Vector2>& points);
    // Whether a name has a glyph of its own (else the letter is drawn).
    static bool Knows(const std::string& className);
};

}
