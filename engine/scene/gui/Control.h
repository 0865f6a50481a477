#pragma once
// The base of every GUI element: a rectangle placed by anchors and offsets (or by a container),
// a minimum size, size flags, mouse and keyboard input, focus, tooltips, drag and drop, and theme
// items looked up through overrides and the themes of its ancestors.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Variant.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/StyleBox.h"
#include "engine/scene/gui/Callable.h"

namespace engine {

class Font;
class Texture2D;
class Theme;

class Control : public CanvasItem {
public:
    enum class MouseFilterEnum { Stop = 0, Pass = 1, Ignore = 2 };
    enum class FocusModeEnum { None = 0, Click = 1, All = 2 };
    enum SizeFlags : int { ShrinkBegin = 0, Fill = 1, Expand = 2, ExpandFill = 3, ShrinkCenter = 4, ShrinkEnd = 8 };
    enum class LayoutPreset {
        TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, CenterLeft = 4, CenterTop = 5, CenterRight = 6,
        CenterBottom = 7, Center = 8, LeftWide = 9, TopWide = 10, RightWide = 11, BottomWide = 12, VcenterWide = 13,
        HcenterWide = 14, FullRect = 15,
    };
    enum class LayoutPresetMode { Minsize = 0, KeepWidth = 1, KeepHeight = 2, KeepSize = 3 };
    enum class GrowDirection { Begin = 0, End = 1, Both = 2 };
    using CursorShape = engine::CursorShape;

    static constexpr int NotificationResized = 40;
    static constexpr int NotificationMouseEnter = 41;
    static constexpr int NotificationMouseExit = 42;
    static constexpr int NotificationFocusEnter = 43;
    static constexpr int NotificationFocusExit = 44;
    static constexpr int NotificationThemeChanged = 45;
    static constexpr int NotificationScrollBegin = 47;
    static constexpr int NotificationScrollEnd = 48;
    static constexpr int NotificationMouseEnterSelf = 60;
    static constexpr int NotificationMouseExitSelf = 61;
    static constexpr int NotificationWmSizeChanged = 1008;

    Control();
    ~Control() override;

    // ---- Layout: anchors and offsets ----
    float AnchorLeft() const { return _anchor[0]; }
    float AnchorTop() const { return _anchor[1]; }
    float AnchorRight() const { return _anchor[2]; }
    float AnchorBottom() const { return _anchor[3]; }
    float GetAnchor(Side side) const { return _anchor[int(side)]; }
    // Moves the anchor; with keepOffset the offset stays and the rectangle moves, otherwise the
    // rectangle stays where it is.
    void SetAnchor(Side side, float anchor, bool keepOffset = false, bool pushOppositeAnchor = true);
    void SetAnchorLeft(float a) { SetAnchor(Side::Left, a); }
    void SetAnchorTop(float a) { SetAnchor(Side::Top, a); }
    void SetAnchorRight(float a) { SetAnchor(Side::Right, a); }
    void SetAnchorBottom(float a) { SetAnchor(Side::Bottom, a); }
    float OffsetLeft() const { return _offset[0]; }
    float OffsetTop() const { return _offset[1]; }
    float OffsetRight() const { return _offset[2]; }
    float OffsetBottom() const { return _offset[3]; }
    float GetOffset(Side side) const { return _offset[int(side)]; }
    void SetOffset(Side side, float offset);
    void SetOffsetLeft(float o) { SetOffset(Side::Left, o); }
    void SetOffsetTop(float o) { SetOffset(Side::Top, o); }
    void SetOffsetRight(float o) { SetOffset(Side::Right, o); }
    void SetOffsetBottom(float o) { SetOffset(Side::Bottom, o); }
    void SetAnchorAndOffset(Side side, float anchor, float offset, bool pushOppositeAnchor = false);
    void SetAnchorsPreset(LayoutPreset preset, bool keepOffsets = false);
    void SetOffsetsPreset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::Minsize, int margin = 0);
    void SetAnchorsAndOffsetsPreset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::Minsize, int margin = 0);
    GrowDirection GrowHorizontal() const { return _growH; }
    void SetGrowHorizontal(GrowDirection d);
    GrowDirection GrowVertical() const { return _growV; }
    void SetGrowVertical(GrowDirection d);

    // ---- Layout: rectangle and transform ----
    // Position relative to the parent control (or the canvas).
    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 position, bool keepOffsets = false);
    Vector2 Size() const { return _size; }
    // Never below the combined minimum size.
    void SetSize(Vector2 size, bool keepOffsets = false);
    // Shrinks to the combined minimum size.
    void ResetSize() { SetSize({0, 0}); }
    Vector2 GlobalPosition() const;
    void SetGlobalPosition(Vector2 position, bool keepOffsets = false);
    Rect2 GetRect() const { return {_position, _size}; }
    Rect2 GetGlobalRect() const;
    void SetRect(Rect2 rect);
    // The parent's rectangle this control is anchored in (the viewport's when the parent is no control).
    Rect2 GetParentAnchorableRect() const;
    Vector2 GetParentAreaSize() const { return GetParentAnchorableRect().Size; }
    // Visual only: containers lay out the unscaled size; picking follows the transformed rectangle.
    float Rotation() const { return _rotation; }
    void SetRotation(float radians);
    float RotationDegrees() const { return _rotation * 180.0f / Mathf::Pi; }
    void SetRotationDegrees(float degrees) { SetRotation(Mathf::DegToRad(degrees)); }
    Vector2 Scale() const { return _scale; }
    void SetScale(Vector2 scale);
    Vector2 PivotOffset() const { return _pivot; }
    void SetPivotOffset(Vector2 pivot);
    Transform2D GetTransform() const override;

    // ---- Minimum size ----
    Vector2 CustomMinimumSize() const { return _customMinSize; }
    void SetCustomMinimumSize(Vector2 size);
    // The control's own minimum (its content); see _GetMinimumSize.
    Vector2 GetMinimumSize() const;
    // The larger of the custom and the own minimum on each axis.
    Vector2 GetCombinedMinimumSize() const;
    // Call when what _GetMinimumSize returns has changed.
    void UpdateMinimumSize();

    // ---- Size flags (how a container places this control) ----
    int SizeFlagsHorizontal() const { return _sizeFlagsH; }
    void SetSizeFlagsHorizontal(int flags);
    int SizeFlagsVertical() const { return _sizeFlagsV; }
    void SetSizeFlagsVertical(int flags);
    float SizeFlagsStretchRatio() const { return _stretchRatio; }
    void SetSizeFlagsStretchRatio(float ratio);

    bool ClipContents() const { return _clipContents; }
    void SetClipContents(bool clip);
    bool GetClipRectInternal(Rect2& localRect) const override;

    // ---- Mouse ----
    MouseFilterEnum MouseFilter() const { return _mouseFilter; }
    void SetMouseFilter(MouseFilterEnum filter);
    CursorShape MouseDefaultCursorShape() const { return _cursorShape; }
    void SetMouseDefaultCursorShape(CursorShape shape);
    // The shape shown over `position` (local); the default shape unless a widget knows better.
    virtual CursorShape GetCursorShape(Vector2 position = {}) const { return _cursorShape; }
    // Marks the event being handled as taken: it goes no further.
    void AcceptEvent();
    bool IsHoveredInternal() const { return _hovered; }

    // ---- Focus ----
    FocusModeEnum FocusMode() const { return _focusMode; }
    void SetFocusMode(FocusModeEnum mode);
    // Only when visible in the tree and the focus mode is not None.
    void GrabFocus();
    void ReleaseFocus();
    bool HasFocus() const;
    // The next (or previous) control that takes focus from the keyboard, wrapping around.
    Control* FindNextValidFocus() const;
    Control* FindPrevValidFocus() const;
    // The nearest control that takes focus from the keyboard lying wholly beyond this one's edge on
    // `side` (arrow-key navigation), or null.
    Control* FindValidFocusNeighbor(Side side) const;

    // ---- Tooltips ----
    const std::string& TooltipText() const { return _tooltip; }
    void SetTooltipText(const std::string& text) { _tooltip = text; }

    // ---- Drag and drop ----
    // Shown under the pointer while dragging; its position is its offset from the pointer. Only
    // valid inside _GetDragData.
    void SetDragPreview(Control* preview);
    void ForceDrag(const Variant& data, Control* preview);
    bool IsDragSuccessful() const;

    // ---- Theme ----
    const Ref<engine::Theme>& Theme() const { return _theme; }
    void SetTheme(const Ref<engine::Theme>& theme);
    const std::string& ThemeTypeVariation() const { return _themeTypeVariation; }
    void SetThemeTypeVariation(const std::string& variation);

    void AddThemeColorOverride(const std::string& name, Color color);
    void AddThemeConstantOverride(const std::string& name, int value);
    void AddThemeFontOverride(const std::string& name, const Ref<Font>& font);
    void AddThemeFontSizeOverride(const std::string& name, int size);
    void AddThemeStyleboxOverride(const std::string& name, const Ref<StyleBox>& box);
    void AddThemeIconOverride(const std::string& name, const Ref<Texture2D>& icon);
    void RemoveThemeColorOverride(const std::string& name);
    void RemoveThemeConstantOverride(const std::string& name);
    void RemoveThemeFontOverride(const std::string& name);
    void RemoveThemeFontSizeOverride(const std::string& name);
    void RemoveThemeStyleboxOverride(const std::string& name);
    void RemoveThemeIconOverride(const std::string& name);
    bool HasThemeColorOverride(const std::string& name) const { return _colorOverrides.count(name) != 0; }
    bool HasThemeConstantOverride(const std::string& name) const { return _constantOverrides.count(name) != 0; }
    bool HasThemeFontOverride(const std::string& name) const { return _fontOverrides.count(name) != 0; }
    bool HasThemeFontSizeOverride(const std::string& name) const { return _fontSizeOverrides.count(name) != 0; }
    bool HasThemeStyleboxOverride(const std::string& name) const { return _styleOverrides.count(name) != 0; }

    // Lookups: own overrides, then each theme from this control up through its ancestors (the
    // variation, its base types, this class and its parent classes), then the engine's theme.
    // `themeType` "" means this control's own types.
    Color GetThemeColor(const std::string& name, const std::string& themeType = "") const;
    int GetThemeConstant(const std::string& name, const std::string& themeType = "") const;
    Ref<Font> GetThemeFont(const std::string& name, const std::string& themeType = "") const;
    int GetThemeFontSize(const std::string& name, const std::string& themeType = "") const;
    Ref<StyleBox> GetThemeStylebox(const std::string& name, const std::string& themeType = "") const;
    Ref<Texture2D> GetThemeIcon(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeColor(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeConstant(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeFont(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeFontSize(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeStylebox(const std::string& name, const std::string& themeType = "") const;
    bool HasThemeIcon(const std::string& name, const std::string& themeType = "") const;
    // The nearest theme's default font and size, or the engine's fallback.
    Ref<Font> GetThemeDefaultFont() const;
    int GetThemeDefaultFontSize() const;

    // ---- Events ----
    Event<> Resized;
    Event<> MinimumSizeChanged;
    Event<> SizeFlagsChanged;
    Event<> MouseEntered;
    Event<> MouseExited;
    Event<> FocusEntered;
    Event<> FocusExited;
    Event<> ThemeChanged;
    // Emitted before the control's own handling; a handler that accepts the event stops it.
    Event<const Ref<InputEvent>&> GuiInput;

    // ---- Signals by name (beside the events above) ----
    // "resized", "mouse_entered", "focus_entered", "gui_input", "visibility_changed" and the
    // signals of each widget class ("pressed", "toggled", "text_changed"...). False, with an error,
    // for a signal the class does not raise or a callable already connected to it. A callable bound
    // to an object stops being called once that object is freed.
    bool Connect(const std::string& signal, const Callable& callable);
    void Disconnect(const std::string& signal, const Callable& callable);
    bool IsConnected(const std::string& signal, const Callable& callable) const;

    // ---- Engine side ----
    // The node as a control, or null (a cheap dynamic_cast).
    static Control* FromNodeInternal(Node* node) {
        return node && node->GuiKindInternal() != GuiKindEnum::None ? static_cast<Control*>(node) : nullptr;
    }
    static const Control* FromNodeInternal(const Node* node) {
        return node && node->GuiKindInternal() != GuiKindEnum::None ? static_cast<const Control*>(node) : nullptr;
    }
    // Sends a notification to the built-in handler and then to _Notification.
    void SendNotificationInternal(int what) { Notify(what); }
    // Containers override: a child's minimum size or visibility changed.
    virtual void ChildLayoutChangedInternal(Control* child) {}
    // Class name first, then its parent classes; theme lookups search these types.
    virtual const std::vector<std::string>& ThemeTypeChainInternal() const;
    // The GUI delivery of one event (signal, _GuiInput, built-in handling), with the position local.
    void CallGuiInputInternal(const Ref<InputEvent>& event);
    bool HasPointInternal(Vector2 point) const { return _HasPoint(point); }
    Variant GetDragDataInternal(Vector2 at) { return _GetDragData(at); }
    bool CanDropDataInternal(Vector2 at, const Variant& data) { return _CanDropData(at, data); }
    void DropDataInternal(Vector2 at, const Variant& data) { _DropData(at, data); }
    std::string GetTooltipInternal(Vector2 at) { return _GetTooltip(at); }
    Control* MakeCustomTooltipInternal(const std::string& text) { return _MakeCustomTooltip(text); }
    void SetHoveredInternal(bool hovered, bool self);
    void FocusChangedInternal(bool focused);
    // Places the control at `rect` (containers call this).
    void FitInRectInternal(Rect2 rect) { SetRect(rect); }
    // Recomputes the rectangle from anchors and offsets (after the parent's size changed).
    void SizeChangedInternal();
    // Runs when the theme in effect may have changed (set, reparented, or a theme changed).
    void PropagateThemeChangedInternal();
    // A cached answer of the minimum size, recomputed lazily.
    bool IsContainerChildInternal() const;

protected:
    // Hooks `fn` to the event called `signal` and returns what undoes it; an empty function when
    // this class has no such signal. Widgets add theirs and fall back to their base class.
    virtual std::function<void()> ConnectSignalInternal(const std::string& signal, const Callable::Function& fn, const Object* owner);
    template <typename... A>
    static std::function<void()> HookSignal(Event<A...>& event, const Callable::Function& fn, const Object* owner) {
        int id = event.Connect([fn](A... args) { fn(SignalArgs{{Variant(args)...}, {}}); }, owner);
        return [&event, id] { event.Disconnect(id); };
    }

    // ---- Overridable callbacks ----
    // The control's own minimum size (the combined size also honours CustomMinimumSize).
    virtual Vector2 _GetMinimumSize() const { return {}; }
    virtual void _GuiInput(const Ref<InputEvent>& event) {}
    // Local point; the default is the rectangle (0, 0, Size).
    virtual bool _HasPoint(Vector2 point) const;
    // Text for the tooltip at a local point; "" for none. Defaults to TooltipText.
    virtual std::string _GetTooltip(Vector2 atPosition) { return _tooltip; }
    // A control shown instead of the plain tooltip label, or null.
    virtual Control* _MakeCustomTooltip(const std::string& forText) { return nullptr; }
    // Null: no drag starts here.
    virtual Variant _GetDragData(Vector2 atPosition) { return Variant(); }
    virtual bool _CanDropData(Vector2 atPosition, const Variant& data) { return false; }
    virtual void _DropData(Vector2 atPosition, const Variant& data) {}

    // Built-in widgets handle input here, after the script's _GuiInput.
    virtual void GuiInputInternal(const Ref<InputEvent>& event) {}
    // Built-in widgets react to notifications here (before the script's _Notification).
    virtual void NotificationInternal(int what) {}
    // Sends a notification to the built-in handler and then to _Notification.
    void Notify(int what);

    void OnEnterTreeInternal() override;
    void OnExitTreeInternal() override;
    void OnParentChangedInternal() override;
    void OnVisibilityChangedInternal(bool visibleInTree) override;
    bool GetGlobalTransformInternal(Transform2D& out) const override;
    void SetGlobalTransformInternal(const Transform2D& transform) override;

private:
    template <typename T> struct Lookup;
    void BuildThemeTypes(const std::string& themeType, std::vector<std::string>& out) const;
    void ComputeOffsets(Rect2 rect);
    void SetSizeAndPosition(Vector2 position, Vector2 size);
    void ApplyMinimumSize();
    void MinimumSizeUpdateDeferred();
    void ConnectTheme();
    void DisconnectTheme();

    float _anchor[4] = {0, 0, 0, 0};
    float _offset[4] = {0, 0, 0, 0};
    GrowDirection _growH = GrowDirection::End;
    GrowDirection _growV = GrowDirection::End;
    Vector2 _position, _size;
    float _rotation = 0;
    Vector2 _scale{1, 1};
    Vector2 _pivot;
    Vector2 _customMinSize;
    mutable Vector2 _minCache;
    mutable bool _minCacheValid = false;
    Vector2 _lastMinSize;
    bool _minUpdateQueued = false;
    int _sizeFlagsH = Fill;
    int _sizeFlagsV = Fill;
    float _stretchRatio = 1;
    bool _clipContents = false;
    bool _hovered = false;
    MouseFilterEnum _mouseFilter = MouseFilterEnum::Stop;
    FocusModeEnum _focusMode = FocusModeEnum::None;
    CursorShape _cursorShape = CursorShape::Arrow;
    std::string _tooltip;

    struct Connection {
        std::string Signal;
        Callable Target;
        std::function<void()> Undo;
    };
    std::vector<Connection> _connections;

    Ref<engine::Theme> _theme;
    int _themeConnection = 0;
    std::string _themeTypeVariation;
    std::map<std::string, Color> _colorOverrides;
    std::map<std::string, int> _constantOverrides;
    std::map<std::string, Ref<Font>> _fontOverrides;
    std::map<std::string, int> _fontSizeOverrides;
    std::map<std::string, Ref<StyleBox>> _styleOverrides;
    std::map<std::string, Ref<Texture2D>> _iconOverrides;
};

} // namespace engine
