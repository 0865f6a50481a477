#pragma once
#include <cstdint>
#include <string>

namespace Morvek::Core {

// What the updater reports: a stage text ("buscando", "descargando", "reiniciando") and done/total counters.
struct UpdateProgress {
    std::string Stage = "buscando";
    int64_t Done = 0;
    int64_t Total = 0;
    // 0..1; 0 while the total is unknown.
    double Ratio() const;
};

} // namespace Morvek::Core
