/*
 * Computes the cursor image in code and installs it for the whole process. Set obtains the texture
 * through Cached, which calls Build on the first switch-on and reuses the result later; Build
 * packs the theme colours and has MarkPixels lay out the bytes. The on flag is static, so there is
 * one targeting state for all callers.
 */
#include "UI/Kit/TargetCursor.h"

#include "UI/MorvekTheme.h"
#include "engine/core/input/Input.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"

namespace Morvek::UI {

namespace {

// Red goes in the top byte and alpha in the lowest. Channels are clamped so none spills into its
// neighbour; alpha is not, so it must be 0 to 255. Color (1, 0.5, 0) with alpha 255 gives
// 0xFF8000FF.
uint32_t Pack(Color c, int alpha) {
    auto ch = [](float v) { return uint32_t(Mathf::RoundToInt(Mathf::Clamp(v, 0.0f, 1.0f) * 255)); };
    return ch(c.R) << 24 | ch(c.G) << 16 | ch(c.B) << 8 | uint32_t(alpha);
}

const Ref<Texture2D>& Cached() {
    static Ref<Texture2D> texture;
    if (!texture) texture = TargetCursor::Build();
    return texture;
}

} // namespace

std::vector<uint8_t> TargetCursor::MarkPixels(uint32_t mark, uint32_t backing) {
    // Which pixels belong to the mark: a ring of radius 9-11, a cross with a gap round the centre, a dot.
    auto isMark = [](int x, int y) {
        const int dx = x - 15, dy = y - 15;
        const float d = std::sqrt(float(dx * dx + dy * dy));
        // The limit 10.6 takes in offset (10, 3) at 10.44 and leaves out (10, 4) at 10.77.
        if (d >= 9 && d <= 10.6f) return true;
        if ((dx == 0 && std::abs(dy) >= 4 && std::abs(dy) <= 14) || (dy == 0 && std::abs(dx) >= 4 && std::abs(dx) <= 14))
            return true;
        // The centre and its four direct neighbours; diagonals lie at 1.41.
        return d <= 1.2f;
    };
    // Zero-filled, so pixels that get neither colour stay transparent.
    std::vector<uint8_t> px(size_t(Side * Side * 4), 0);
    auto put = [&](int x, int y, uint32_t c) {
        uint8_t* p = &px[size_t((y * Side + x) * 4)];
        // Written byte by byte, so the order is R, G, B, A on any processor.
        p[0] = uint8_t(c >> 24);
        p[1] = uint8_t(c >> 16);
        p[2] = uint8_t(c >> 8);
        p[3] = uint8_t(c);
    };
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            if (isMark(x, y)) {
                put(x, y, mark);
                // The mark wins: its pixels never get the backing colour.
                continue;
            }
            // The backing outlines the mark one pixel wide so it shows on any ground.
            bool near = false;
            for (int oy = -1; oy <= 1 && !near; ++oy)
                for (int ox = -1; ox <= 1 && !near; ++ox) {
                    int nx = x + ox, ny = y + oy;
                    near = nx >= 0 && ny >= 0 && nx < Side && ny < Side && isMark(nx, ny);
                }
            if (near) put(x, y, backing);
        }
    return px;
}

Ref<Texture2D> TargetCursor::Build() {
    // Each direct call makes a new texture; the reuse lies in Cached.
    ++_builds;
    const uint32_t mark = Pack(MorvekTheme::Palette::GoldHi, 255);
    const uint32_t backing = Pack(MorvekTheme::Palette::SteelDark, Mathf::RoundToInt(0.9 * 255));  // 229.5 -> 230
    auto image = Image::CreateFromData(Side, Side, false, Image::Format::Rgba8, MarkPixels(mark, backing));
    return ImageTexture::CreateFromImage(image);
}

void TargetCursor::Set(bool on) {
    if (on == _on) return;
    _on = on;
    // A null texture with a zero hotspot gives the system cursor back.
    Ref<Texture2D> texture = on ? Cached() : nullptr;
    // Every shape is replaced, so the mark stays when a control under the mouse asks for another
    // shape.
    for (int shape = 0; shape < Input::CursorShapeCount; ++shape)
        Input::SetCustomMouseCursor(texture, CursorShape(shape), on ? Hotspot : Vector2());
    Input::SetDefaultCursorShape(on ? CursorShape::Cross : CursorShape::Arrow);
}

}
