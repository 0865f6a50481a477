#pragma once
// Toggle buttons of which only one is pressed at a time.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resource.h"

namespace engine {

class BaseButton;

class ButtonGroup : public Resource {
public:
    // When false (the default), clicking the pressed button keeps it pressed.
    bool AllowUnpress() const { return _allowUnpress; }
    void SetAllowUnpress(bool v) { _allowUnpress = v; }
    BaseButton* GetPressedButton() const;
    std::vector<BaseButton*> GetButtons() const;

    // A button of the group was pressed by the user.
    Event<BaseButton*> Pressed;

    void AddInternal(BaseButton* button);
    void RemoveInternal(BaseButton* button);

private:
    std::vector<ObjectId> _buttons;
    bool _allowUnpress = false;
};

} // namespace engine
