#pragma once
// A node that draws whatever the test gives it, for tests of what the renderer makes of drawing calls.
#include <functional>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/Node2D.h"

namespace enginetest {

class Painter : public engine::Node2D {
public:
    std::function<void(Painter&)> Paint;

protected:
    void _Draw() override {
        if (Paint) Paint(*this);
    }
};

inline Painter* AddPainter(engine::Node* parent, std::function<void(Painter&)> paint) {
    auto* p = new Painter();
    p->Paint = std::move(paint);
    parent->AddChild(p);
    return p;
}

} // namespace enginetest
