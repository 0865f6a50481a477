#pragma once
// How far an update has come, and the texts the update window shows for it.
#include <cstdint>
#include <functional>
#include <string>

namespace Morvek::Core::Update {

struct UpdateProgress {
    // "buscando", "comprobando" (the installed files), "descargando" or "reiniciando".
    std::string Stage = "buscando";
    int64_t Done = 0;
    int64_t Total = 0;
};
using ProgressSink = std::function<void(const UpdateProgress&)>;

// "512 B", "1,5 KB", "12,3 MB", "240 MB": binary units, one decimal below 100 of a unit, a decimal comma.
std::string SizeText(uint64_t bytes);
// The detail line for a progress record.
std::string ProgressText(const UpdateProgress& progress);
// Done out of Total, between 0 and 1 (0 without a total).
double ProgressRatio(const UpdateProgress& progress);

} // namespace Morvek::Core::Update
