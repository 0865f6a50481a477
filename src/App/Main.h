#pragma once
// Stand-in root of the main scene that proves the library boundary; the application shell replaces it.
#include "Morvek.h"

namespace Morvek::App {

class Main : public Node {
public:
    static constexpr const char* Title = "Morvek";

    static void Register(ClassDB& db);

    void _Ready() override;
};

} // namespace Morvek::App
