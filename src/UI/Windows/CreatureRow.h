#pragma once
// One clickable line of the world map's creature list: name, how many live on the map, a red dot for
// hostile creatures, and the selected and hover states.
#include <cstdint>
#include <string>

#include "Morvek.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/input/InputEvent.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class CreatureRow : public Control {
public:
    static constexpr float Height = 22;
    static constexpr int FontSize = 15;
    static constexpr float NameLeft = 6, CountRight = 6, NameGap = 20, DotGap = 14, DotRadius = 2.5f;

    CreatureRow(const std::string& name, int32_t count, bool hostile);

    bool Selected() const { return _selected; }
    void SetSelected(bool selected);
    bool Hover() const { return _hover; }

    Event<> Pressed;

protected:
    void _Draw() override;

private:
    void OnInput(const Ref<InputEvent>& event);

    std::string _name;
    int32_t _count;
    bool _hostile;
    bool _hover = false;
    bool _selected = false;
};

} // namespace Morvek::UI
