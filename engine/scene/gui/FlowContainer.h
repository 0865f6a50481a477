#pragma once
// Children left to right (top to bottom when vertical), wrapping to a new line when the next one
// does not fit; "h_separation" and "v_separation" apart. Expanding children share a line's room.
#include "engine/scene/gui/Container.h"

namespace engine {

class FlowContainer : public Container {
public:
    enum class AlignmentMode { Begin = 0, Center = 1, End = 2 };

    explicit FlowContainer(bool vertical = false);
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    bool Vertical() const { return _vertical; }
    void SetVertical(bool v);
    AlignmentMode Alignment() const { return _alignment; }
    void SetAlignment(AlignmentMode a);
    int GetLineCount() const { return _lineCount; }

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;

private:
    bool _vertical;
    AlignmentMode _alignment = AlignmentMode::Begin;
    int _cachedSize = 0; // the laid-out extent across lines, the minimum on that axis
    int _lineCount = 0;
};

class HFlowContainer : public FlowContainer {
public:
    HFlowContainer() : FlowContainer(false) { SetName("HFlowContainer"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

class VFlowContainer : public FlowContainer {
public:
    VFlowContainer() : FlowContainer(true) { SetName("VFlowContainer"); }
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
};

} // namespace engine
