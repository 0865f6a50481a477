/*
 * Lays children out in lines and feeds the result back into the container's own minimum size.
 * SortChildrenInternal first measures where lines break, then places each child with its line's
 * totals known. The extent across the lines is kept in _cachedSize, which _GetMinimumSize reports,
 * so the minimum on that axis is known only after a sort. One code path serves both directions by
 * swapping "along" and "across" axes.
 */
#include "engine/scene/gui/FlowContainer.h"

#include <algorithm>

namespace engine {

FlowContainer::FlowContainer(bool vertical) : _vertical(vertical) { SetName("FlowContainer"); }

const std::vector<std::string>& FlowContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"FlowContainer", "Container", "Control"};
    return chain;
}
const std::vector<std::string>& HFlowContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"HFlowContainer", "FlowContainer", "Container", "Control"};
    return chain;
}
const std::vector<std::string>& VFlowContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"VFlowContainer", "FlowContainer", "Container", "Control"};
    return chain;
}

// Both axes swap roles here, so the minimum size and the placement are both stale.
void FlowContainer::SetVertical(bool v) {
    if (_vertical == v) return;
    _vertical = v;
    UpdateMinimumSize();
    QueueSort();
}

void FlowContainer::SetAlignment(AlignmentMode a) {
    _alignment = a;
    QueueSort();
}

// Across the flow the minimum is the widest child; along the wrapping axis it is what the last
// layout needed (so it follows the width it was given).
Vector2 FlowContainer::_GetMinimumSize() const {
    int across = 0;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        across = std::max(across, int(_vertical ? m.Y : m.X));
    }
    return _vertical ? Vector2(float(_cachedSize), float(across)) : Vector2(float(across), float(_cachedSize));
}

// Two passes are needed because alignment and expansion depend on a line's leftover room, which is
// known only once the line is complete.
void FlowContainer::SortChildrenInternal() {
    struct Line {
        int Count, Height, Length, Avail;
        float Ratio;
    };
    int hsep = GetThemeConstant("h_separation"), vsep = GetThemeConstant("v_separation");
    int sepAlong = _vertical ? vsep : hsep, sepAcross = _vertical ? hsep : vsep;
    int limit = int(_vertical ? Size().Y : Size().X);
    auto children = LayoutChildren();
    std::vector<Line> lines;
    int along = 0, acrossOfs = 0, lineHeight = 0, inLine = 0;
    float ratio = 0;
    auto alongOf = [&](Vector2 v) { return int(_vertical ? v.Y : v.X); };
    auto acrossOf = [&](Vector2 v) { return int(_vertical ? v.X : v.Y); };
    for (Control* c : children) {
        Vector2 m = c->GetCombinedMinimumSize();
        // With a limit of 100, a separation of 4 and three 40-wide children, along is 88 after
        // two, and 88 + 40 exceeds 100, so the third wraps. The inLine test keeps a child wider
        // than the limit on a line of its own instead of pushing an empty line.
        if (inLine > 0 && along + alongOf(m) > limit) {
            // Each child added a trailing separation; the last one is not part of the line. Above,
            // 88 - 4 gives 84 and leaves 16 spare.
            int length = along - sepAlong;
            lines.push_back({inLine, lineHeight, length, limit - length, ratio});
            along = 0;
            acrossOfs += lineHeight + sepAcross;
            lineHeight = 0;
            ratio = 0;
            inLine = 0;
        }
        lineHeight = std::max(lineHeight, acrossOf(m));
        if (((_vertical ? c->SizeFlagsVertical() : c->SizeFlagsHorizontal()) & Expand)) ratio += c->SizeFlagsStretchRatio();
        along += alongOf(m) + sepAlong;
        ++inLine;
    }
    if (inLine > 0) {
        int length = along - sepAlong;
        lines.push_back({inLine, lineHeight, length, limit - length, ratio});
    }

    size_t line = 0;
    int index = 0;
    along = 0;
    acrossOfs = 0;
    for (Control* c : children) {
        Vector2 m = c->GetCombinedMinimumSize();
        int w = alongOf(m), h = acrossOf(m);
        // The same children in the same order make Count enough to find the breaks again.
        if (index >= lines[line].Count) {
            acrossOfs += lines[line].Height + sepAcross;
            ++line;
            index = 0;
            along = 0;
        }
        const Line& l = lines[line];
        // Alignment moves a line only when nothing in it expands.
        if (index == 0 && l.Ratio == 0) {
            if (_alignment == AlignmentMode::Center) along += l.Avail / 2;
            else if (_alignment == AlignmentMode::End) along += l.Avail;
        }
        int flagsAlong = _vertical ? c->SizeFlagsVertical() : c->SizeFlagsHorizontal();
        int flagsAcross = _vertical ? c->SizeFlagsHorizontal() : c->SizeFlagsVertical();
        // Spare room is split by stretch ratio, rounded down: 16 pixels between ratios 1 and 3
        // give 4 and 12.
        if ((flagsAlong & Expand) && l.Ratio > 0) w += int(float(l.Avail) * c->SizeFlagsStretchRatio() / l.Ratio);
        if (flagsAcross & Fill) h = l.Height;
        Rect2 r = _vertical ? Rect2(float(acrossOfs), float(along), float(h), float(w)) : Rect2(float(along), float(acrossOfs), float(w), float(h));
        FitChildInRect(c, r);
        along += w + sepAlong;
        ++index;
    }
    int cached = lines.empty() ? 0 : acrossOfs + lines.back().Height;
    _lineCount = int(lines.size());
    // Announcing only a real change lets the layout settle, since a new minimum can lead to
    // another sort.
    if (cached != _cachedSize) {
        _cachedSize = cached;
        UpdateMinimumSize();
    }
}

} // namespace engine
