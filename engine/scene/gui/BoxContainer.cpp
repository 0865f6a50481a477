/*
 * Lays out children one after another along a main axis, vertical or horizontal, and gives each
 * the full size of the box on the other axis. The minimum size is the sum of the children's
 * minimums and separations along the axis and the largest minimum across it. Sorting starts from
 * the same minimums, shares the spare length among expanding children, then places everyone in
 * order with a running offset. Setters only queue that work when a value really changes.
 */
#include "engine/scene/gui/BoxContainer.h"

#include <algorithm>

namespace engine {

BoxContainer::BoxContainer(bool vertical) : _vertical(vertical) { SetName("BoxContainer"); }

const std::vector<std::string>& BoxContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"BoxContainer", "Container", "Control"};
    return chain;
}

const std::vector<std::string>& HBoxContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"HBoxContainer", "BoxContainer", "Container", "Control"};
    return chain;
}

const std::vector<std::string>& VBoxContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"VBoxContainer", "BoxContainer", "Container", "Control"};
    return chain;
}

void BoxContainer::SetVertical(bool vertical) {
    if (_vertical == vertical) return;
    _vertical = vertical;
    // Swapping the axes changes the minimum size as well as the places. Alignment only moves
    // children, so its setter queues just the sort.
    UpdateMinimumSize();
    QueueSort();
}

void BoxContainer::SetAlignment(AlignmentMode mode) {
    if (_alignment == mode) return;
    _alignment = mode;
    QueueSort();
}

Control* BoxContainer::AddSpacer(bool begin) {
    auto* spacer = new Control();
    spacer->SetMouseFilter(MouseFilterEnum::Ignore);
    if (_vertical) spacer->SetSizeFlagsVertical(ExpandFill);
    else spacer->SetSizeFlagsHorizontal(ExpandFill);
    AddChild(spacer);
    if (begin) MoveChild(spacer, 0);
    return spacer;
}

// Sizes are whole pixels, as the engine's boxes have them.
Vector2 BoxContainer::_GetMinimumSize() const {
    int sep = GetThemeConstant("separation");
    int along = 0, across = 0;
    bool first = true;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        int a = int(_vertical ? m.Y : m.X), b = int(_vertical ? m.X : m.Y);
        across = std::max(across, b);
        // The separation goes before every child but the first: lengths 30 and 50 with separation
        // 4 give 30 + 54 = 84.
        along += a + (first ? 0 : sep);
        first = false;
    }
    return _vertical ? Vector2(float(across), float(along)) : Vector2(float(along), float(across));
}

void BoxContainer::SortChildrenInternal() {
    struct Item {
        Control* C;
        int Min;
        int Final;
        bool Stretch;
    };
    std::vector<Item> items;
    int sep = GetThemeConstant("separation");
    int stretchMin = 0, stretchAvail = 0;
    float ratioTotal = 0;
    for (Control* c : LayoutChildren()) {
        Vector2 m = c->GetCombinedMinimumSize();
        int min = int(_vertical ? m.Y : m.X);
        bool stretch = ((_vertical ? c->SizeFlagsVertical() : c->SizeFlagsHorizontal()) & Expand) != 0;
        stretchMin += min;
        if (stretch) {
            stretchAvail += min;
            ratioTotal += c->SizeFlagsStretchRatio();
        }
        items.push_back({c, min, min, stretch});
    }
    if (items.empty()) return;
    Vector2 size = Size();
    int length = int(_vertical ? size.Y : size.X);
    int stretchMax = length - (int(items.size()) - 1) * sep;
    // Clamped at 0: when the box is shorter than its children need, they keep their minimums and
    // run past the edge.
    int stretchDiff = std::max(0, stretchMax - stretchMin);
    // The pool to share is the expanding children's own minimums plus the spare length, so a share
    // is a child's whole length and not an addition to its minimum.
    stretchAvail += stretchDiff;

    // Share the room by ratio; a child whose share is below its minimum keeps its minimum and
    // leaves the sharing, then the rest is shared again.
    bool stretched = false;
    // Each repeat takes one child out of the sharing, so the loop ends. Example: length 100, no
    // separation, two expanding children of ratio 1 with minimums 70 and 10. The pool is 80 + 20 =
    // 100 and the first share is 50, below 70, so that child keeps 70 and leaves. The pool is now
    // 30 and the ratio total 1, so the second child gets 30.
    while (ratioTotal > 0) {
        stretched = true;
        bool refit = true;
        float error = 0;
        for (Item& it : items) {
            if (!it.Stretch) continue;
            float desired = float(stretchAvail) * it.C->SizeFlagsStretchRatio() / ratioTotal + error;
            int px = int(desired);
            if (px < it.Min) {
                it.Stretch = false;
                ratioTotal -= it.C->SizeFlagsStretchRatio();
                refit = false;
                stretchAvail -= it.Min;
                it.Final = it.Min;
                // The pool and the ratio total have changed, so shares already given in this pass
                // are stale and must be computed again.
                break;
            }
            it.Final = px;
            // The fraction cut off here is carried to the next child so pixels are not lost: a
            // pool of 101 for two equal children gives 50.5, cut to 50, then 50.5 + 0.5 = 51.
            error = desired - float(px);
        }
        if (refit) break;
    }

    int ofs = 0;
    if (!stretched) {
        // Alignment matters only when no child took part in the sharing, since otherwise the spare
        // length is already used. A spare of 21 centred starts at 10.
        if (_alignment == AlignmentMode::Center) ofs = stretchDiff / 2;
        else if (_alignment == AlignmentMode::End) ofs = stretchDiff;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (i > 0) ofs += sep;
        int from = ofs, to = ofs + it.Final;
        // The last expanding child ends exactly at the far edge.
        if (it.Stretch && i == items.size() - 1) to = length;
        int len = to - from;
        Rect2 r = _vertical ? Rect2(0, float(from), size.X, float(len)) : Rect2(float(from), 0, float(len), size.Y);
        FitChildInRect(it.C, r);
        ofs = to;
    }
}

} // namespace engine
