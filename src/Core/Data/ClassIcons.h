#pragma once
// Class icons (class_icons.json): the item graphic and caption shown for a class; a class may have none.
#include "engine/core/Result.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Morvek::Core::Data {

struct ClassIcon {
    int32_t Gfx = 0;
    std::string Caption;
    bool operator==(const ClassIcon&) const = default;
};

class ClassIcons {
public:
    static engine::Result<ClassIcons> Parse(std::string_view json, const std::string& file = "class_icons.json");
    static const ClassIcons& Empty();
    std::string Write() const;

    std::map<int32_t, ClassIcon> Icons;
    const ClassIcon* Of(int32_t classId) const;
    bool operator==(const ClassIcons&) const = default;
};

}
