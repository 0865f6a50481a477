/*
 * Builds plain controls with optional styling, and cleans up those that never reached a node tree;
 * the caller owns each new control until it gives it a parent.
 */
#include "UI/Windows/WindowParts.h"

#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

engine::Button* WindowParts::MakeButton(const std::string& text, const std::string& variation, const std::string& tip) {
    auto* b = new engine::Button();
    b->SetText(text);
    if (!variation.empty()) b->SetThemeTypeVariation(variation);
    if (!tip.empty()) b->SetTooltipText(tip);
    return b;
}

engine::Label* WindowParts::Wrapped(const std::string& variation, float width) {
    auto* l = new engine::Label();
    if (!variation.empty()) l->SetThemeTypeVariation(variation);
    l->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
    l->SetCustomMinimumSize({width, 0});
    return l;
}

// A part with a parent is skipped because that parent will free it. The pointers must not be null,
// since each is dereferenced for the test.
void WindowParts::FreeUnparented(std::initializer_list<Node*> parts) {
    for (Node* part : parts)
        if (!part->GetParent()) delete part;
}

} // namespace Morvek::UI
