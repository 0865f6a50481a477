#pragma once
// The base of every game window and dialog: a parchment frame with a wooden header strip, a title banner,
// a wax-seal close button and a scrolled body. Opens with a short grow-and-fade, drags by its header,
// asks to close on Esc and keeps itself inside the free part of its parent. Derived windows fill Body.
// Windows never close themselves: the seal and Esc raise CloseRequested and the owner calls Close.
#include <string>

#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/Tween.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"
#include "engine/scene/gui/Panel.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/ScrollContainer.h"
#include "engine/scene/gui/TextureButton.h"

namespace Morvek::UI {

class ParchmentWindow : public Control {
public:
    static constexpr float HeaderHeight = 46;
    static constexpr int BodyTop = 34;             // the frame's margin above the scroll area
    static constexpr float BannerMinHeight = 32;
    static constexpr float BannerGrowth = 80;      // beyond what the title needs
    static constexpr float BannerMaxShare = 0.6f;  // of the window's width
    static constexpr float BannerFreeHeader = 140; // header left free when the window is wide enough
    static constexpr Vector2 SealSize{32, 32};
    static constexpr float SealRight = 39, SealTop = 4;
    static constexpr float MinScroll = 64;
    static constexpr float DragKeepVisible = 80;   // pixels kept on screen at either side
    static constexpr float DragKeepBottom = 40;
    static constexpr double OpenSeconds = 0.16;
    static constexpr float OpenScaleY = 0.94f;

    explicit ParchmentWindow(const std::string& title);
    ~ParchmentWindow() override;

    PanelContainer* FramePanel() const { return _frame; }
    VBoxContainer* Body() const { return _body; }

    // Upper case, culture-invariant.
    std::string Title() const;
    void SetTitle(const std::string& title);

    bool Closable() const { return _closable; }
    void SetClosable(bool v) { _closable = v; }
    bool Modal() const { return _modal; }
    void SetModal(bool v) { _modal = v; }
    bool Draggable() const { return _draggable; }
    void SetDraggable(bool v) { _draggable = v; }
    bool FillView() const { return _fillView; }
    void SetFillView(bool v) { _fillView = v; }
    bool FillWidth() const { return _fillWidth; }
    void SetFillWidth(bool v) { _fillWidth = v; }

    void Open();
    void Close();
    // Fits and places the window; nothing while it is hidden or being dragged.
    void Reposition();
    // Recomputes the scroll area's size; true when it changed.
    bool FitToView(bool reposition = true);

    Event<> CloseRequested;

    // Probes.
    ColorRect* VeilForTests() const { return _veil.Get(); }
    ScrollContainer* ScrollForTests() const { return _scroll; }
    Control* BannerForTests() const { return _banner; }
    TextureButton* SealForTests() const { return _close; }
    Panel* HeaderForTests() const { return _header; }
    bool MovedForTests() const { return _moved; }
    Vector2 FitForTests() const { return _fit; }

protected:
    void _Ready() override;
    Vector2 _GetMinimumSize() const override;
    void _UnhandledKeyInput(const Ref<InputEvent>& event) override;

private:
    void PlaceChrome();
    void OnBannerInput(const Ref<InputEvent>& event);

    PanelContainer* _frame;
    Panel* _header;
    PanelContainer* _banner;
    engine::Label* _title;
    TextureButton* _close;
    WeakRef<ColorRect> _veil;
    bool _dragging = false;
    bool _moved = false;
    Ref<Tween> _tween;
    VBoxContainer* _body;
    ScrollContainer* _scroll;
    Vector2 _fit{-1, -1};
    bool _closable = true;
    bool _modal = false;
    bool _draggable = true;
    bool _fillView = false;
    bool _fillWidth = false;
    bool _chromeBuilt = false;
};

} // namespace Morvek::UI
