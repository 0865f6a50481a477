/*
 * Sizes a grid from its children's minimums and places them row by row, the cell being derived
 * from the child's position in the list. _GetMinimumSize adds up the widest and tallest minimums
 * plus separations. SortChildrenInternal starts from the same measurements, then divides what the
 * fixed tracks leave over among the expanding ones.
 */
#include "engine/scene/gui/GridContainer.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

GridContainer::GridContainer() { SetName("GridContainer"); }

const std::vector<std::string>& GridContainer::ThemeTypeChainInternal() const {
    static const std::vector<std::string> chain{"GridContainer", "Container", "Control"};
    return chain;
}

void GridContainer::SetColumns(int columns) {
    // At least one column, because the layout divides by _columns and takes remainders with it.
    columns = std::max(1, columns);
    if (_columns == columns) return;
    _columns = columns;
    UpdateMinimumSize();
    QueueSort();
}

Vector2 GridContainer::_GetMinimumSize() const {
    std::map<int, int> colW, rowH;
    int maxCol = 0, maxRow = 0, i = 0;
    for (Control* c : LayoutChildren()) {
        int row = i / _columns, col = i % _columns;
        Vector2 m = c->GetCombinedMinimumSize();
        colW[col] = std::max(colW[col], int(m.X));
        rowH[row] = std::max(rowH[row], int(m.Y));
        maxCol = std::max(maxCol, col);
        maxRow = std::max(maxRow, row);
        ++i;
    }
    if (i == 0) return {};
    int w = 0, h = 0;
    for (auto& [_, v] : colW) w += v;
    for (auto& [_, v] : rowH) h += v;
    // maxCol and maxRow are the highest indices used, which equals the number of gaps. Five
    // children in three columns give 2 and 1.
    w += GetThemeConstant("h_separation") * maxCol;
    h += GetThemeConstant("v_separation") * maxRow;
    return {float(w), float(h)};
}

void GridContainer::SortChildrenInternal() {
    int hsep = GetThemeConstant("h_separation"), vsep = GetThemeConstant("v_separation");
    std::map<int, int> colW, rowH;
    std::set<int> colExp, rowExp;
    auto children = LayoutChildren();
    int count = 0;
    for (Control* c : children) {
        int row = count / _columns, col = count % _columns;
        Vector2 m = c->GetCombinedMinimumSize();
        colW[col] = std::max(colW[col], int(m.X));
        rowH[row] = std::max(rowH[row], int(m.Y));
        if (c->SizeFlagsHorizontal() & Expand) colExp.insert(col);
        if (c->SizeFlagsVertical() & Expand) rowExp.insert(row);
        ++count;
    }
    if (count == 0) return;
    // These are counts, unlike the indices in _GetMinimumSize. The row count rounds up: five
    // children in three columns give (5 + 2) / 3 = 2.
    int maxCol = std::min(count, _columns);
    int maxRow = (count + _columns - 1) / _columns;
    // Empty columns count as expanded.
    for (int i = count; i < _columns; ++i) colExp.insert(i);

    // What remains after this is the room for expanded tracks alone: fixed minimums and
    // separations come off.
    Vector2 remaining = Size();
    for (auto& [k, v] : colW)
        if (!colExp.count(k)) remaining.X -= float(v);
    for (auto& [k, v] : rowH)
        if (!rowExp.count(k)) remaining.Y -= float(v);
    remaining.Y -= float(vsep * std::max(maxRow - 1, 0));
    remaining.X -= float(hsep * std::max(maxCol - 1, 0));

    // An expanded column whose minimum exceeds its share stops expanding; repeat until all fit.
    auto settle = [](std::set<int>& expanded, std::map<int, int>& mins, float& space) {
        // With 100 pixels and minimums of 70 and 10, the share of 50 is too small for 70. That
        // track leaves with its 70 pixels, and the other then fits in the remaining 30. Each
        // failed pass removes one track, so the loop ends. Empty columns have no entry in mins,
        // and the map lookup gives them 0.
        bool fit = false;
        while (!fit && !expanded.empty()) {
            fit = true;
            int maxIndex = *expanded.begin();
            for (int e : expanded) {
                if (mins[e] > mins[maxIndex]) maxIndex = e;
                if (fit && space / float(expanded.size()) < float(mins[e])) fit = false;
            }
            if (!fit) {
                expanded.erase(maxIndex);
                space -= float(mins[maxIndex]);
            }
        }
    };
    settle(colExp, colW, remaining.X);
    settle(rowExp, rowH, remaining.Y);

    int colExpand = 0, colRemain = 0, rowExpand = 0, rowRemain = 0;
    if (!colExp.empty()) {
        colExpand = int(remaining.X / float(colExp.size()));
        // Whole pixels lost by rounding down: 100 over three columns is 33 each, with 1 left.
        colRemain = int(remaining.X) - int(colExp.size()) * colExpand;
    }
    if (!rowExp.empty()) {
        rowExpand = int(remaining.Y / float(rowExp.size()));
        rowRemain = int(remaining.Y) - int(rowExp.size()) * rowExpand;
    }
    // The leftover pixels go one each to the first expanded columns and rows.
    int colRemainIndex = 0, rowRemainIndex = 0;
    for (int i = 0; i < maxCol && colRemain > 0; ++i)
        if (colExp.count(i)) {
            // One past the last column that gets an extra pixel. If columns 0, 2 and 3 expand and
            // 2 pixels are left, this ends at 3, so columns 0 and 2 grow.
            colRemainIndex = i + 1;
            --colRemain;
        }
    for (int i = 0; i < maxRow && rowRemain > 0; ++i)
        if (rowExp.count(i)) {
            rowRemainIndex = i + 1;
            --rowRemain;
        }

    int colOfs = 0, rowOfs = 0, i = 0;
    for (Control* c : children) {
        int row = i / _columns, col = i % _columns;
        if (col == 0) {
            colOfs = 0;
            if (row > 0) {
                // Must advance by exactly the height the previous row was given below, extra pixel
                // included, or rows would overlap or drift apart.
                rowOfs += (rowExp.count(row - 1) ? rowExpand : rowH[row - 1]) + vsep;
                if (rowExp.count(row - 1) && row - 1 < rowRemainIndex) rowOfs += 1;
            }
        }
        int w = colExp.count(col) ? colExpand : colW[col];
        int h = rowExp.count(row) ? rowExpand : rowH[row];
        if (colExp.count(col) && col < colRemainIndex) ++w;
        if (rowExp.count(row) && row < rowRemainIndex) ++h;
        FitChildInRect(c, Rect2(float(colOfs), float(rowOfs), float(w), float(h)));
        colOfs += w + hsep;
        ++i;
    }
}

} // namespace engine
