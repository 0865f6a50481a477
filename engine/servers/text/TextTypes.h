#pragma once
// The text enums shared by fonts, drawing calls and controls; the numbers are the engine's own.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// One glyph to draw: a rectangle of a glyph atlas page (text::GlyphAtlas) placed in the item's space.
struct GlyphQuad {
    int Page = 0;
    Rect2 Dest;   // where it lands
    Rect2 Source; // in atlas page pixels
};

enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2, Fill = 3 };
enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2, Fill = 3 };

namespace TextServer {
enum class AutowrapMode { Off = 0, Arbitrary = 1, Word = 2, WordSmart = 3 };
enum class OverrunBehavior { NoTrimming = 0, TrimChar = 1, TrimWord = 2, TrimEllipsis = 3, TrimWordEllipsis = 4 };
enum class VisibleCharactersBehavior { CharsBeforeShaping = 0, CharsAfterShaping = 1 };
enum class Direction { Auto = 0, Ltr = 1, Rtl = 2, Inherited = 3 };
enum class Orientation { Horizontal = 0, Vertical = 1 };
// Bit flags; only Fill alignment looks at them.
enum JustificationFlag : uint32_t { JustificationNone = 0, Kashida = 1, WordBound = 2, TrimEdgeSpaces = 4 };
inline constexpr uint32_t DefaultJustification = Kashida | WordBound;
} // namespace TextServer

} // namespace engine
