#pragma once
// Thrown inside the data library only (the JSON value getters, the binary readers); Json::Visit, Json::Read
// and every public Parse* catch it and return a failed Result.
#include <string>

namespace Morvek::Core::Data {

struct ParseFailure {
    std::string Text;
};

}
