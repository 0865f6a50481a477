#pragma once
// Children in a row (HBoxContainer) or a column (VBoxContainer), "separation" apart. Spare room
// goes to children that expand, shared by their stretch ratios; without any, Alignment places them.
#include "engine/scene/gui/Container.h"

namespace engine {

class BoxContainer : public Container {
public:
    enum class AlignmentMode { Begin = 0, Center = 1, End = 2 };

    explicit BoxContainer(bool vertical = false);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;

    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical);
    AlignmentMode Alignment() const { return _alignment; }
    void SetAlignment(AlignmentMode mode);
    // Adds an empty expanding control (a spacer); begin puts it first.
    Control* AddSpacer(bool begin = false);

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;

private:
    bool _vertical;
    AlignmentMode _alignment = AlignmentMode::Begin;
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer(false) { SetName("HBoxContainer"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer(true) { SetName("VBoxContainer"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

} // namespace engine
