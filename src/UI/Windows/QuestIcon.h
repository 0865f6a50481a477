#pragma once
// A square slot of the quest details: a skin texture or a graphic of the graphics index, with a count in
// the corner from 2 up. A graphic whose page is still loading is painted again on the next frame.
#include <cstdint>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class QuestIcon : public Control {
public:
    static constexpr Vector2 MinSize{44, 44};
    static constexpr float TexShare = 0.55f;  // of the smaller side
    static constexpr float GfxInset = 7;
    static constexpr int CountSize = 12, CountOutline = 3;
    static constexpr float CountInset = 5;

    explicit QuestIcon(const Core::Data::GfxTable& gfx);

    // Plain properties: set them before the icon enters the tree.
    const Ref<Texture2D>& Tex() const { return _tex; }
    void SetTex(const Ref<Texture2D>& tex) { _tex = tex; }
    int32_t Gfx() const { return _gfx; }
    void SetGfx(int32_t gfx) { _gfx = gfx; }
    int32_t Count() const { return _count; }
    void SetCount(int32_t count) { _count = count; }
    bool Pending() const { return _pending; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable& _table;
    Ref<Texture2D> _tex;
    int32_t _gfx = 0;
    int32_t _count = 0;
    bool _pending = false;
};

} // namespace Morvek::UI
