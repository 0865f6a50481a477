#pragma once
// A viewport: the root of a canvas world. The root of the tree is a Window.
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Viewport : public Node {
public:
    Viewport();
};

class Window : public Viewport {
public:
    Window();
    const std::string& Title() const { return _title; }
    void SetTitle(const std::string& title);

private:
    std::string _title;
};

} // namespace engine
