// The character preview facing each heading, standing and at two moments of its walk, with and without plate.
#include "UI/Gallery/KitGallery.h"
#include "UI/Gallery/Pages/PackChars.h"
#include "UI/Kit/CharacterPreview.h"
#include "UI/MorvekTheme.h"

using namespace Morvek;
using namespace Morvek::UI;
using namespace kitgallery;

namespace {

// Starts its preview walking a few frames before the page is read, so the picture catches one stride.
class WalkFrom : public Control {
public:
    WalkFrom(CharacterPreview* preview, int startFrame) : _preview(preview), _start(startFrame) {}

protected:
    void _Process(double) override {
        if (_frame++ == _start) _preview->SetWalking(true);
    }

private:
    CharacterPreview* _preview;
    int _start;
    int _frame = 0;
};

} // namespace

KIT_GALLERY_PAGE(CharsPreview, "chars-preview", 700, 640) {
    const char* headings[] = {"Rumbo 1", "Rumbo 2", "Rumbo 3", "Rumbo 4"};
    const char* rows[] = {"Quieto", "Caminando", "Caminando, paso siguiente"};
    // Twelve frames of a tenth of a second settle the page, the preview processed before its starter: started at
    // frame 9 or 6, the walk clock reads 0.2 s or 0.5 s, the second and fourth frames of a 0.6 s cycle (the strides).
    const int starts[] = {-1, 9, 6};
    const Look& look = ClassLooks[5];
    for (int r = 0; r < 3; ++r) {
        Caption(ctx.Root, rows[r], {16, 10 + r * 206.0f});
        for (int h = 0; h < 4; ++h) {
            auto* preview = new CharacterPreview(ctx.Gfx, PackChars());
            preview->Zoom = 1.4f;
            preview->Plate = r != 2;
            preview->SetHeading(h + 1);
            preview->Set(look.Body, look.Head, look.Helmet, look.Weapon, look.Shield);
            preview->SetPosition({16 + h * 170.0f, 32 + r * 206.0f});
            preview->SetSize({160, 176});
            ctx.Root->AddChild(preview);
            if (starts[r] >= 0) ctx.Root->AddChild(new WalkFrom(preview, starts[r]));
            if (r == 0) Caption(ctx.Root, headings[h], {22 + h * 170.0f, 36}, "LabelBone");
        }
    }
}
