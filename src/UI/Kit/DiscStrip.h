#pragma once
// What the party and pet bars share: a row of round discs rebuilt when their model's revision changes, hover
// and tooltip by disc, clicks (left or right) only over a disc, everything else passing through.
#include <cstdint>
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class DiscStrip : public Control {
public:
    int HitTest(Vector2 position) const;
    int Hover() const { return _hover; }
    virtual Rect2 CircleRect(int i) const = 0;
    // Ignored out of range; plays the click, then reports the disc.
    void Click(int index);

protected:
    explicit DiscStrip(float hitRadius);

    virtual uint32_t Revision() const = 0;
    virtual int Count() const = 0;
    // Called on a revision change, before the strip shows or hides for the new count.
    virtual void Rebuild() {}
    virtual std::string TooltipFor(int index) const = 0;
    virtual void Report(int index, Rect2 globalDisc) = 0;

    void _Process(double delta) override;
    void _GuiInput(const Ref<InputEvent>& event) override;
    void _Notification(int what) override;
    bool _HasPoint(Vector2 point) const override;

    bool _pending = false;
    int _hover = -1;

private:
    float _hitRadius;
    int64_t _seen = -1;
};

}
