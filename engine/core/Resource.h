#pragma once
// The base of shared resources (textures, fonts, style boxes, shaders, streams...), held through Ref<T>.
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Resource {
public:
    virtual ~Resource() = default;
    const std::string& ResourcePath() const { return _path; }
    void SetResourcePath(const std::string& path) { _path = path; }

private:
    std::string _path;
};

} // namespace engine
