/*
 * Draws a textured box by cutting source and destination into a three by three grid and sending
 * each piece to the canvas item. Draw grows the rectangle by the expand margins, works out the
 * grid's column and row spans, then has SplitAxis turn each into pieces. Each pair of a vertical
 * and a horizontal piece becomes one textured rectangle.
 */
#include "engine/scene/gui/StyleBoxTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CanvasItem.h"
#include "engine/scene/Texture2D.h"

namespace engine {

Rect2 StyleBoxTexture::GetDrawRect(Rect2 rect) const {
    return {rect.Position - Vector2(_expand[0], _expand[1]), rect.Size + Vector2(_expand[0] + _expand[2], _expand[1] + _expand[3])};
}

namespace {
// Pieces along one axis: destination start/length and source start/length for each drawn piece.
struct Span {
    float Dst, DstLen, Src, SrcLen;
};

// Replaces the contents of `out`. A zero or negative length on either side leaves it empty, which
// is how Draw skips absent margins and a centre that has no room.
void SplitAxis(float dst, float dstLen, float src, float srcLen, StyleBoxTexture::AxisStretchMode mode, std::vector<Span>& out) {
    out.clear();
    if (dstLen <= 0 || srcLen <= 0) return;
    using Mode = StyleBoxTexture::AxisStretchMode;
    if (mode == Mode::Stretch) {
        out.push_back({dst, dstLen, src, srcLen});
    } else if (mode == Mode::TileFit) {
        // Whole tiles, scaled so that a whole number of them fills the length.
        int n = std::max(1, int(std::nearbyint(dstLen / srcLen)));
        float len = dstLen / float(n);
        // With 100 to fill and a source of 30, 3.33 rounds to 3 tiles of 33.33 each, all showing
        // the full source.
        for (int i = 0; i < n; ++i) out.push_back({dst + len * float(i), len, src, srcLen});
    } else {
        // Tiles at texel size; the last is cut short.
        float pos = 0;
        // The same 100 and 30 give pieces of 30, 30, 30 and 10. The tolerance keeps float rounding
        // from adding a sliver at the end.
        while (pos < dstLen - 0.001f) {
            float len = std::min(srcLen, dstLen - pos);
            out.push_back({dst + pos, len, src, len});
            pos += len;
            if (out.size() > 4096) break;
        }
    }
}
} // namespace

void StyleBoxTexture::Draw(CanvasItem* ci, Rect2 rect) const {
    if (!ci || !_texture) return;
    Rect2 r = GetDrawRect(rect);
    Rect2 src = _region;
    if (src.Size.X <= 0 || src.Size.Y <= 0) src = Rect2({0, 0}, _texture->GetSize());
    if (r.Size.X <= 0 || r.Size.Y <= 0 || src.Size.X <= 0 || src.Size.Y <= 0) return;

    float ml = _margin[0], mt = _margin[1], mr = _margin[2], mb = _margin[3];
    // Margins wider than the destination shrink together so the corners still meet.
    float sx = (ml + mr) > r.Size.X && ml + mr > 0 ? r.Size.X / (ml + mr) : 1;
    float sy = (mt + mb) > r.Size.Y && mt + mb > 0 ? r.Size.Y / (mt + mb) : 1;
    // Margins of 10 and 30 on a width of 20 scale by 0.5 to 5 and 15, leaving no middle. The
    // source margins stay unscaled, so the corners are squeezed, not cropped.
    float dl = ml * sx, dr = mr * sx, dt = mt * sy, db = mb * sy;

    const float dxs[3] = {r.Position.X, r.Position.X + dl, r.End().X - dr};
    const float dws[3] = {dl, r.Size.X - dl - dr, dr};
    const float sxs[3] = {src.Position.X, src.Position.X + ml, src.End().X - mr};
    const float sws[3] = {ml, src.Size.X - ml - mr, mr};
    const float dys[3] = {r.Position.Y, r.Position.Y + dt, r.End().Y - db};
    const float dhs[3] = {dt, r.Size.Y - dt - db, db};
    const float sys[3] = {src.Position.Y, src.Position.Y + mt, src.End().Y - mb};
    const float shs[3] = {mt, src.Size.Y - mt - mb, mb};

    std::vector<Span> xs, ys;
    for (int row = 0; row < 3; ++row) {
        SplitAxis(dys[row], dhs[row], sys[row], shs[row], row == 1 ? _stretchV : AxisStretchMode::Stretch, ys);
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !_drawCenter) continue;
            SplitAxis(dxs[col], dws[col], sxs[col], sws[col], col == 1 ? _stretchH : AxisStretchMode::Stretch, xs);
            for (auto& y : ys)
                for (auto& x : xs)
                    ci->DrawTextureRectRegion(_texture, {x.Dst, y.Dst, x.DstLen, y.DstLen}, {x.Src, y.Src, x.SrcLen, y.SrcLen}, _modulate);
        }
    }
}

} // namespace engine
