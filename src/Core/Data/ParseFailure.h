#pragma once
// Thrown inside the data parsers only; every public Parse* catches it and returns a failed Result.
#include <string>

namespace Morvek::Core::Data {

struct ParseFailure {
    std::string Text;
};

}
