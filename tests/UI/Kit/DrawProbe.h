#pragma once
// Reading what a kit widget recorded in its last draw: the commands by kind, in order.
#include <vector>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/Control.h"
#include "engine/servers/RenderList.h"

namespace kittest {

using namespace Morvek;

inline std::vector<const CanvasCommand*> Commands(const CanvasItem& item, CanvasCommandType type) {
    std::vector<const CanvasCommand*> out;
    for (const auto& c : item.GetCommandsInternal())
        if (c.Type == type) out.push_back(&c);
    return out;
}

// The texture draws that use one texture (a page, say, apart from the skin boxes drawn with it).
inline std::vector<const CanvasCommand*> OnTexture(const CanvasItem& item, const Ref<Texture2D>& texture) {
    std::vector<const CanvasCommand*> out;
    if (!texture) return out;
    for (const auto& c : item.GetCommandsInternal())
        if (c.Texture == texture) out.push_back(&c);
    return out;
}

inline size_t CountOf(const CanvasItem& item, CanvasCommandType type) { return Commands(item, type).size(); }

// The strings drawn (outlines excluded), in order.
inline std::vector<std::string> Texts(const CanvasItem& item) {
    std::vector<std::string> out;
    for (const auto* c : Commands(item, CanvasCommandType::String)) out.push_back(c->Text);
    return out;
}

inline bool Near(Color a, Color b, float eps = 1e-4f) {
    return std::abs(a.R - b.R) < eps && std::abs(a.G - b.G) < eps && std::abs(a.B - b.B) < eps &&
           std::abs(a.A - b.A) < eps;
}

} // namespace kittest

namespace kittest {

// A parent that counts the mouse-button presses bubbling up to it from its children.
class PressSink : public Morvek::Control {
public:
    PressSink() { SetMouseFilter(MouseFilterEnum::Stop); }
    int Presses = 0;

protected:
    void _GuiInput(const Morvek::Ref<Morvek::InputEvent>& event) override {
        if (auto* mb = dynamic_cast<Morvek::InputEventMouseButton*>(event.get()); mb && mb->IsPressed()) ++Presses;
    }
};

} // namespace kittest
