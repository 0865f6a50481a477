/*
 * Turns byte counts and progress records into the texts and the bar position of the update window,
 * without keeping any state.
 */
#include "Core/Platform/UpdateProgress.h"

#include <algorithm>
#include <cstdio>

namespace Morvek::Core::Update {

std::string SizeText(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // The limit of 3 keeps the index inside units, so huge values stay in TB. For example 1536
    // gives 1.5 and "1,5 KB", and 251658240 is divided down to 240 and gives "240 MB".
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ','); // the interface's decimal comma
    return out;
}

std::string ProgressText(const UpdateProgress& p) {
    if (p.Stage == "buscando") return "Buscando la versión publicada…";
    if (p.Stage == "comprobando")
        return "Revisando los archivos instalados (" + std::to_string(p.Done) + " de " + std::to_string(p.Total) + ")…";
    // Negative counts are raised to 0 first, since the unsigned cast would turn them into enormous
    // sizes.
    if (p.Stage == "descargando")
        return "Descargando la actualización: " + SizeText(uint64_t(std::max<int64_t>(0, p.Done))) + " de " +
               SizeText(uint64_t(std::max<int64_t>(0, p.Total)));
    if (p.Stage == "reiniciando") return "Actualización lista. Reiniciando Morvek…";
    return "Preparando la actualización…";
}

double ProgressRatio(const UpdateProgress& p) {
    // Also avoids a division by zero.
    if (p.Total <= 0) return 0;
    return std::clamp(double(p.Done) / double(p.Total), 0.0, 1.0);
}

} // namespace Morvek::Core::Update
