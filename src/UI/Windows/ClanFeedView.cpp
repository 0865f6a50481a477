/*
 * Mirrors the clan feed as a column of labels. Each frame drops expired lines from the model,
 * rebuilds the labels only if the model's version moved, then sets each label's opacity from its
 * entry's age. Labels and entries are paired by position, so both must keep the same order.
 */
#include "UI/Windows/ClanFeedView.h"

#include "UI/MorvekTheme.h"
#include "engine/core/Time.h"
#include "engine/scene/gui/Label.h"
#include "engine/servers/text/TextTypes.h"

namespace Morvek::UI {

ClanFeedView::ClanFeedView(Core::ClanFeedModel& model) : _model(model) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    AddThemeConstantOverride("separation", 0);
}

double ClanFeedView::Now() { return double(Time::GetTicksMsec()) / 1000.0; }

void ClanFeedView::_Process(double) {
    const double now = Now();
    _model.Prune(now);
    const auto& entries = _model.Entries();
    if (static_cast<int32_t>(_model.Version()) != _shown) {
        _shown = static_cast<int32_t>(_model.Version());
        for (Node* child : GetChildren()) child->QueueFree();
        const Ref<LabelSettings> style =
            MorvekTheme::Label(MorvekTheme::Fonts::Body(), FontSize, Color(1, 1, 1), Outline, Color(0, 0, 0, OutlineAlpha), true);
        for (const auto& e : entries) {
            // Plain label: the sender's text shows as written.
            auto* line = new engine::Label(e.Text);
            line->SetMouseFilter(MouseFilterEnum::Ignore);
            line->SetAutowrapMode(TextServer::AutowrapMode::WordSmart);
            line->SetLabelSettings(style);
            AddChild(line);
        }
    }
    size_t i = 0;
    for (Node* child : GetChildren()) {
        auto* line = dynamic_cast<engine::Label*>(child);
        // QueueFree is deferred, so right after a rebuild the old labels are still children.
        // Skipping them without advancing i keeps the new labels aligned with the entries.
        if (!line || line->IsQueuedForDeletion()) continue;
        if (i < entries.size()) line->SetModulate(Color(1, 1, 1, entries[i].Alpha(now)));
        ++i;
    }
}

} // namespace Morvek::UI
