#pragma once
// The base of style boxes: a way to paint a rectangle into any canvas item, with the content
// margins that controls inset their contents by.
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace engine {

class CanvasItem;

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

class StyleBox : public Resource {
public:
    ~StyleBox() override = default;
    // Records the box's drawing into `canvasItem`, which must be drawing (inside its _Draw or draw event).
    virtual void Draw(CanvasItem* canvasItem, Rect2 rect) const = 0;

    // Content margins; a negative one means "use the box's own" (its borders or nine-patch cut).
    float ContentMarginLeft() const { return _content[0]; }
    float ContentMarginTop() const { return _content[1]; }
    float ContentMarginRight() const { return _content[2]; }
    float ContentMarginBottom() const { return _content[3]; }
    void SetContentMarginLeft(float m) { _content[0] = m; }
    void SetContentMarginTop(float m) { _content[1] = m; }
    void SetContentMarginRight(float m) { _content[2] = m; }
    void SetContentMarginBottom(float m) { _content[3] = m; }
    void SetContentMarginAll(float m) { _content[0] = _content[1] = _content[2] = _content[3] = m; }
    float GetContentMargin(Side side) const { return _content[int(side)]; }
    void SetContentMargin(Side side, float m) { _content[int(side)] = m; }

    // The margin in effect on a side: the content margin when set, the box's own otherwise.
    float GetMargin(Side side) const {
        float m = _content[int(side)];
        return m >= 0 ? m : GetStyleMargin(side);
    }
    // Left + right, top + bottom margins.
    Vector2 GetMinimumSize() const {
        return {GetMargin(Side::Left) + GetMargin(Side::Right), GetMargin(Side::Top) + GetMargin(Side::Bottom)};
    }
    // Where the content starts inside the box.
    Vector2 GetOffset() const { return {GetMargin(Side::Left), GetMargin(Side::Top)}; }
    // The rectangle actually painted for `rect` (wider with expand margins or a shadow).
    virtual Rect2 GetDrawRect(Rect2 rect) const { return rect; }

    // A private copy: shared boxes are never changed in place.
    virtual Ref<StyleBox> Duplicate() const = 0;

protected:
    virtual float GetStyleMargin(Side side) const { return 0; }

private:
    float _content[4] = {-1, -1, -1, -1};
};

} // namespace engine
