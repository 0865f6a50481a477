// The side panel's spell page: the 35 rows with their icons, selection by click or sweep, moving, and the
// "Lanzar" button with the selected spell's icon and the cooldown sweep.
#include "UI/Hud/SidePanel.h"

#include <cmath>

#include "UI/Gm/GmListView.h"
#include "UI/ItemIcon.h"
#include "UI/Kit/CastSweep.h"
#include "UI/Kit/Glow.h"
#include "UI/Kit/IconButton.h"
#include "UI/Kit/MacroButton.h"
#include "engine/core/input/Key.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageTexture.h"
#include "engine/scene/gui/ScrollBar.h"
#include "engine/scene/gui/StyleBoxFlat.h"

namespace Morvek::UI {

using Pal = MorvekTheme::Palette;

namespace {
// The button states that get a widened left margin while the cast icon shows. A state missing here
// would keep its narrow margin, and the caption would jump sideways on entering it.
constexpr const char* CastStates[] = {"normal", "hover", "pressed", "hover_pressed", "disabled"};
constexpr float CastHeight = 40;
constexpr float InfoSize = 26;
constexpr Vector2 ArrowSize{28, 19};
constexpr float GlowGrow = 7;  // the glow behind the cast icon reaches this far past it
}

// Fills _spellPage, which must already exist, with the list and the row of controls under it. List
// rows count from 0 while slots count from 1, so whatever leaves through an event is the row plus
// one: row 0 goes out as slot 1.
void SidePanel::BuildSpellPage() {
    _spellList = new ItemList();
    _spellList->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _spellList->SetSizeFlagsVertical(SizeFlags::ExpandFill);
    _spellList->SetSelectMode(ItemList::SelectModeEnum::Single);
    _spellList->SetAllowRmbSelect(true);
    _spellList->AddThemeFontSizeOverride("font_size", 15);
    _spellList->AddThemeConstantOverride("v_separation", SpellRowGap);
    // Rows are created once and stay in place, so row i stands for slot i + 1 for good; later
    // updates replace only the texts.
    for (int i = 0; i < SpellRows; ++i) _spellList->AddItem("(Nada)");
    // One blank icon for every row keeps an icon column free at the left; the icons are drawn over it.
    _spellList->SetFixedIconSize({SpellIcon, SpellIcon});
    Ref<Texture2D> blank = ImageTexture::CreateFromImage(Image::Create(SpellIcon, SpellIcon, false, Image::Format::Rgba8));
    for (int i = 0; i < SpellRows; ++i) _spellList->SetItemIcon(i, blank);
    _spellList->ItemSelected.Connect([this](int i) { SpellSelected.Emit(i + 1); }, this);
    _spellList->GuiInput.Connect([this](const Ref<InputEvent>& e) { OnSpellListInput(e); }, this);
    _spellList->Resized.Connect([this] { PlaceSpellIcons(); }, this);
    _spellIcons = new Control();
    // The overlay lies over the list, so it must let the mouse through or clicks on the icons
    // would never reach the rows.
    _spellIcons->SetMouseFilter(MouseFilterEnum::Ignore);
    // A row scrolled halfway out is still drawn whole; the clipping cuts it at the edge of the
    // list.
    _spellIcons->SetClipContents(true);
    _spellIcons->Draw.Connect([this] { DrawSpellIcons(); }, this);
    _spellList->AddChild(_spellIcons);
    _spellPage->AddChild(_spellList);

    auto* row = new HBoxContainer();
    row->AddThemeConstantOverride("separation", 4);
    _cast = new Button("Lanzar");
    _cast->SetThemeTypeVariation("ButtonCast");
    _cast->SetSizeFlagsHorizontal(SizeFlags::ExpandFill);
    _cast->SetCustomMinimumSize({0, CastHeight});
    _cast->SetFocusMode(FocusModeEnum::None);
    _cast->SetActionMode(BaseButton::ActionModeEnum::ButtonPress);
    _cast->AddThemeFontSizeOverride("font_size", 17);
    _castIcon = new Control();
    // Covering the whole button lets DrawCastIcon use coordinates computed from the button's own
    // size.
    _castIcon->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    _castIcon->SetMouseFilter(MouseFilterEnum::Ignore);
    _castIcon->Draw.Connect([this] { DrawCastIcon(); }, this);
    _cast->AddChild(_castIcon);
    _castSweep = new CastSweep();
    // The wait functions are looked up on every call, so they may be set or replaced after the
    // page is built; while unset they count as no wait.
    _castSweep->Source = [this] { return _castWait ? _castWait() : 0.0f; };
    _castSweep->Seconds = [this] { return _castWaitSeconds ? _castWaitSeconds() : 0; };
    _cast->AddChild(_castSweep);
    _cast->Pressed.Connect([this] {
        if (int s = SelectedSpell(); s > 0) SpellCastRequested.Emit(s);
    }, this);
    row->AddChild(_cast);

    auto* info = new IconButton("info", "Información del hechizo", InfoSize);
    info->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    info->Pressed.Connect([this] {
        if (int s = SelectedSpell(); s > 0) SpellInfoRequested.Emit(s);
    }, this);
    row->AddChild(info);

    auto* arrows = new VBoxContainer();
    arrows->SetSizeFlagsVertical(SizeFlags::ShrinkCenter);
    arrows->AddThemeConstantOverride("separation", 2);
    for (bool up : {true, false}) {
        auto* arrow = new Button(up ? "▲" : "▼");
        arrow->SetTooltipText(up ? "Subir hechizo" : "Bajar hechizo");
        arrow->SetThemeTypeVariation("ButtonCompact");
        arrow->SetCustomMinimumSize(ArrowSize);
        arrow->SetFocusMode(FocusModeEnum::None);
        arrow->AddThemeFontSizeOverride("font_size", 10);
        arrow->Pressed.Connect([this, up] { MoveSpell(up); }, this);
        arrows->AddChild(arrow);
    }
    row->AddChild(arrows);
    _spellPage->AddChild(row);
}

// Gives 0 both when nothing is selected and before the page is built, so callers need only the one
// test.
int SidePanel::SelectedSpell() const {
    if (!_spellList) return 0;
    std::vector<int> selected = _spellList->GetSelectedItems();
    return selected.empty() ? 0 : selected.front() + 1;
}

// Slots outside 1..35 are ignored. A caller whose listeners must learn of the change has to emit
// SpellSelected itself.
void SidePanel::SelectSpellRow(int slot) {
    if (_spellList && slot >= 1 && slot <= SpellRows) _spellList->Select(slot - 1);  // Select raises nothing
}

void SidePanel::ScrollSpellsToEnd() {
    // After this frame's message handling.
    CallDeferred([this] {
        if (!_spellList) return;  // the page is built when the panel enters the tree
        SelectSpellRow(SpellRows);
        // Scrolls to the current row, so the selection has to come first.
        _spellList->EnsureCurrentIsVisible();
        SpellSelected.Emit(SpellRows);
    });
}

// The request carries the slot the spell leaves, so it goes out before the selection changes. With
// slot 5 selected, moving up emits (5, true) and then selects 4. At slot 1 moving up, t is 0 and
// the selection stays where it is.
void SidePanel::MoveSpell(bool up) {
    int s = SelectedSpell();
    if (s == 0) return;
    SpellMoveRequested.Emit(s, up);
    int t = up ? s - 1 : s + 1;
    if (t >= 1 && t <= SpellRows) SelectSpellRow(t);  // the selection follows the moved spell
    if (_macros) _macros->StopAll();
}

// Handles the sweep only: motion with the left or right button held selects the row under the
// pointer. Plain clicks reach SpellSelected through the list's own ItemSelected.
void SidePanel::OnSpellListInput(const Ref<InputEvent>& event) {
    auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get());
    if (!motion) return;
    const int held = int(MouseButtonMask::Left) | int(MouseButtonMask::Right);
    if ((motion->ButtonMask() & held) == 0) return;
    int row = _spellList->GetItemAtPosition(motion->Position(), true);
    // Motion events keep coming while the pointer stays in one row; skipping the selected row
    // makes SpellSelected fire once per row entered.
    if (row < 0 || _spellList->IsSelected(row)) return;
    _spellList->Select(row);
    SpellSelected.Emit(row + 1);
}

// Fits the overlay between the top and bottom margins of the list's panel style, so icons are not
// drawn over its border. X stays 0, which lets item rectangles be used without a horizontal shift.
// The height is held at 0 when the margins exceed the list.
void SidePanel::PlaceSpellIcons() {
    Ref<StyleBox> panel = _spellList->GetThemeStylebox("panel");
    float top = panel ? panel->ContentMarginTop() : 0, bottom = panel ? panel->ContentMarginBottom() : 0;
    Vector2 size = _spellList->Size();
    _spellIcons->SetPosition({0, top});
    _spellIcons->SetSize({size.X, std::max(0.0f, size.Y - top - bottom)});
    _spellIcons->QueueRedraw();
}

void SidePanel::DrawSpellIcons() {
    // Cleared before the pass and set again by any icon that could not be drawn yet, which makes
    // ProcessSpellPage ask for another pass.
    _iconsPending = false;
    const float v = float(_spellList->GetVScrollBar() ? _spellList->GetVScrollBar()->Value() : 0);
    const float oy = _spellIcons->Position().Y, oh = _spellIcons->Size().Y;
    int drawn = 0;
    for (int slot = 1; slot <= SpellRows; ++slot) {
        Rect2 r = _spellList->GetItemRect(slot - 1);
        // Item rectangles ignore scrolling, so both the scroll value and the overlay's own offset
        // come off. An item at y 100 with scroll 60 and offset 4 is drawn at 36.
        float top = r.Position.Y - v - oy, bottom = top + r.Size.Y;
        if (bottom <= 0 || top >= oh) continue;
        _spellIcons->DrawLine({r.Position.X + 4, bottom + 1.5f}, {r.Position.X + r.Size.X - 4, bottom + 1.5f},
                              Color(Pal::GoldDark, 0.35f), 1, false);
        ++drawn;
        // Empty slots keep their divider and count as drawn rows, but get no frame or icon.
        if (!Core::SpellListModel::IsOccupied(_spells.Slot(slot))) continue;
        // Centres the 23 pixel frame in the row's height: top 36 and height 25 give 36 + 12.5 -
        // 11.5 = 37.
        Rect2 square(r.Position.X - 1, top + r.Size.Y * 0.5f - SpellSlot / 2, SpellSlot, SpellSlot);
        DrawSpellSlot(square, _spellList->IsSelected(slot - 1));
        if (!DrawSpellIcon(_spellIcons, slot, square)) _iconsPending = true;
    }
    _spellRowsDrawn = drawn;
}

void SidePanel::DrawSpellSlot(Rect2 r, bool selected) {
    auto box = MakeRef<StyleBoxFlat>();
    box->SetBgColor(Rgb(0x161212));
    box->SetAntiAliasing(true);
    box->SetCornerDetail(4);
    box->SetCornerRadiusAll(3);
    box->SetBorderWidthAll(1);
    box->SetBorderColor(selected ? Pal::Candle : Pal::GoldDark);
    if (selected) {
        box->SetShadowColor(Color(Pal::Candle, 0.45f));
        box->SetShadowSize(4);
    }
    _spellIcons->DrawStyleBox(box, r);
    _spellIcons->DrawRect({r.Position.X + 2, r.Position.Y + 2, r.Size.X - 4, 1}, Color(0, 0, 0, 0.6f));
}

// Tries the spell's own icon, then a body figure, then a creature, and last the scroll. A false
// result means the picture is not complete yet and the caller must draw again later.
bool SidePanel::DrawSpellIcon(CanvasItem* canvas, int slot, Rect2 r) {
    const Core::Protocol::SpellSlot& s = _spells.Slot(slot);
    Rect2 grown(r.Position.X - 1, r.Position.Y - 1, r.Size.X + 2, r.Size.Y + 2);
    if (s.Icon != 0) return ItemIcon::DrawGfx(canvas, _gfx, int32_t(s.Icon), grown);
    if (s.Body != 0) {
        bool pending = false;
        // A figure that cannot be drawn falls through to the next choices; one drawn with parts
        // still pending reports false.
        if (GmListView::DrawFigure(canvas, _gfx, _chars, s.Body, s.Head, grown, pending, 1.0f)) return !pending;
    }
    if (s.Creature != 0 && _chars.Creature(s.Creature))
        return ItemIcon::DrawGfx(canvas, _gfx, _chars.CreatureGfx(s.Creature), grown);
    return ItemIcon::DrawGfx(canvas, _gfx, GfxScroll, {r.Position.X + 2, r.Position.Y + 2, r.Size.X - 4, r.Size.Y - 4});
}

// Compares the spell number as well as the slot, because a move or a model update can put another
// spell in the slot that stays selected.
void SidePanel::SyncCastIcon() {
    if (!_cast) return;
    int s = SelectedSpell();
    int n = s > 0 ? _spells.Slot(s).Spell : 0;
    if (s == _castIconSlot && n == _castIconSpell) return;
    _castIconSlot = s;
    _castIconSpell = n;
    bool has = n != 0;
    if (has != _castHasIcon) {
        // Style boxes change only when the icon comes or goes, not on every selection.
        _castHasIcon = has;
        for (const char* state : CastStates) {
            if (has) {
                Ref<StyleBox> box = _cast->GetThemeStylebox(state);
                if (!box) continue;
                // The theme's box may be shared with other buttons, so the margin is changed on a
                // copy. Copies are made only when the icon appears, after the earlier overrides
                // were removed, so the extra 30 pixels never add up.
                Ref<StyleBox> copy = box->Duplicate();
                copy->SetContentMarginLeft(box->ContentMarginLeft() + CastIconSize + CastIconGap);
                _cast->AddThemeStyleboxOverride(state, copy);
            } else {
                _cast->RemoveThemeStyleboxOverride(state);
            }
        }
    }
    _castIcon->QueueRedraw();
}

// Places the icon just left of the centred caption, whose position follows from the style margins
// and the text width. With width 200, margins 40 and 10 and text 60, the caption starts at 45 + 40
// = 85 and the icon at 85 - 6 - 24 = 55.
void SidePanel::DrawCastIcon() {
    _castIconPending = false;
    if (!_castHasIcon || _castIconSlot < 1) return;
    Ref<StyleBox> box = _cast->GetThemeStylebox(_cast->ButtonPressed() ? "pressed" : "normal");
    Ref<Font> font = _cast->GetThemeFont("font");
    int size = _cast->GetThemeFontSize("font_size");
    float w = font ? font->GetStringSize(_cast->Text(), HorizontalAlignment::Left, -1, size).X : 0;
    float ml = box ? box->ContentMarginLeft() : 0, mr = box ? box->ContentMarginRight() : 0;
    float mt = box ? box->ContentMarginTop() : 0, mb = box ? box->ContentMarginBottom() : 0;
    Vector2 bs = _cast->Size();
    float x = (bs.X - ml - mr - w) * 0.5f + ml - CastIconGap - CastIconSize;
    float y = (bs.Y - mt - mb - CastIconSize) * 0.5f + mt;
    _castIcon->DrawTextureRect(Glow::Texture(), {x - GlowGrow, y - GlowGrow, CastIconSize + 2 * GlowGrow, CastIconSize + 2 * GlowGrow},
                               false, Color(Pal::Candle, 0.35f));
    if (!DrawSpellIcon(_castIcon, _castIconSlot, {x, y, CastIconSize, CastIconSize})) _castIconPending = true;
}

// Runs as a poll, which also catches scrolling and selections made in code that raise no signal.
// The remembered values start at -1, so the first pass redraws.
void SidePanel::ProcessSpellPage() {
    if (!_spellList) return;
    if (_iconsPending) _spellIcons->QueueRedraw();
    SyncCastIcon();
    if (_castIconPending) _castIcon->QueueRedraw();
    float scroll = float(_spellList->GetVScrollBar() ? _spellList->GetVScrollBar()->Value() : 0);
    int sel = SelectedSpell();
    if (std::abs(scroll - _spellScrollSeen) > 0.001f || sel != _spellSelSeen) {
        _spellScrollSeen = scroll;
        _spellSelSeen = sel;
        _spellIcons->QueueRedraw();
    }
    if (int64_t(_spells.Version()) != _spellsShown) {
        _spellsShown = _spells.Version();
        _spellIcons->QueueRedraw();
        // A slot's picture can change while its spell number stays the same, which SyncCastIcon
        // would not notice.
        _castIcon->QueueRedraw();
        for (int slot = 1; slot <= SpellRows; ++slot) _spellList->SetItemText(slot - 1, _spells.Slot(slot).Name);
    }
}

void SidePanel::ClickSpellForTests(int slot) {
    ShowTab(true);
    _spellList->GrabFocus();
    SelectSpellRow(slot);
    // Selecting in code raises nothing, so the signal a real click would bring is emitted by hand.
    SpellSelected.Emit(slot);
}

void SidePanel::DragOverSpellForTests(int slot) {
    ShowTab(true);
    Rect2 r = _spellList->GetItemRect(slot - 1);
    float v = float(_spellList->GetVScrollBar() ? _spellList->GetVScrollBar()->Value() : 0);
    auto motion = MakeRef<InputEventMouseMotion>();
    motion->SetButtonMask(int(MouseButtonMask::Left));
    // The handler expects a position in the visible list, so the scroll value is taken off the
    // item's rectangle.
    motion->SetPosition({r.Position.X + r.Size.X / 2, r.Position.Y + r.Size.Y / 2 - v});
    OnSpellListInput(motion);
}

} // namespace Morvek::UI
