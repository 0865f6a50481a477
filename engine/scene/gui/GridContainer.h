#pragma once
// Children in rows of `Columns` cells. A column is as wide as its widest minimum, a row as tall as
// its tallest; columns and rows with an expanding child share the spare room.
#include "engine/scene/gui/Container.h"

namespace engine {

class GridContainer : public Container {
public:
    GridContainer();
    const std::vector<std::string>& ThemeTypeChainInternal() const override;
    int Columns() const { return _columns; }
    void SetColumns(int columns);

protected:
    Vector2 _GetMinimumSize() const override;
    void SortChildrenInternal() override;

private:
    int _columns = 1;
};

} // namespace engine
