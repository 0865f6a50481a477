#pragma once
// Controls' "scale" for tweens ("scale", "scale:x"), which the kit's opening and fading animations use;
// the engine registers the canvas-item and Node2D properties only. Called before the first such tween.
#include "Morvek.h"

namespace Morvek::UI {

inline void RegisterControlTweens() {
    static const bool registered = [] {
        Tween::RegisterProperty(
            "scale",
            [](Object* o) -> std::optional<Variant> {
                auto* c = dynamic_cast<Control*>(o);
                if (!c) return std::nullopt;
                return Variant(c->Scale());
            },
            [](Object* o, const Variant& v) {
                auto* c = dynamic_cast<Control*>(o);
                if (!c) return false;
                c->SetScale(v.AsVector2());
                return true;
            });
        return true;
    }();
    (void)registered;
}

} // namespace Morvek::UI
