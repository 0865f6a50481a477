#pragma once
// The stack of short notices of the in-game screen: a notice (icon, title, optional line) grows in, stays a
// few seconds and fades; a question has two buttons and a shrinking time bar. At most four live toasts,
// the newest on top; the oldest goes at once when a fifth arrives. Each toast removes itself.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Morvek.h"
#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/Variant.h"
#include "engine/scene/gui/BoxContainer.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/PanelContainer.h"
#include "engine/scene/gui/TextureRect.h"

namespace Morvek::UI {

enum class ToastKind { Info = 0, Success = 1, Warning = 2, Error = 3 };

class Toasts : public VBoxContainer {
public:
    static constexpr int MaxToasts = 4;
    static constexpr double Seconds = 4.5;       // a notice fully visible
    static constexpr double ErrorSeconds = 6.0;  // the same for errors
    static constexpr double InSeconds = 0.18;
    static constexpr double OutSeconds = 0.3;
    static constexpr double DismissSeconds = 0.15;
    static constexpr double SafetySeconds = 1.0;  // the timer that removes a toast whose tween did not end
    static constexpr Vector2 NoticeMinSize{260, 0};
    static constexpr Vector2 QuestionMinSize{300, 0};

    Toasts();

    void Show(ToastKind kind, const std::string& title, std::optional<std::string> body = std::nullopt);
    // A question open for `seconds`; at most one of the actions runs, neither when it runs out or is evicted.
    Control* ShowAsk(const std::string& title, const std::string& body, const std::string& yes, std::function<void()> onYes,
                     const std::string& no, std::function<void()> onNo, double seconds);

    int Count() const { return int(_live.size()); }

private:
    struct Answer {
        bool answered = false;
        std::function<void()> yes, no;
    };

    PanelContainer* NewPanel(Vector2 minSize);
    void Push(PanelContainer* panel);
    void Dismiss(ObjectId toast, bool now = false);
    void StartSafetyTimer(ObjectId toast, double seconds, std::function<void()> before = {});
    static TextureRect* Icon(ToastKind kind);

    std::vector<ObjectId> _live;  // oldest first
};

} // namespace Morvek::UI
