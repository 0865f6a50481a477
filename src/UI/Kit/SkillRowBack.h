#pragma once
// The margin box of one skill row; every second row draws a dark band behind its content.
#include "Morvek.h"
#include "engine/scene/gui/MarginContainer.h"

namespace Morvek::UI {

class SkillRowBack : public MarginContainer {
public:
    bool Band() const { return _band; }
    void SetBand(bool band);

protected:
    void _Draw() override;

private:
    bool _band = false;
};

}
