#pragma once
#include "Core/Data/MusicPlan.h"

#include <cstdint>
#include <set>

namespace Morvek::Core {

// The music plan: the login track, the tracks that exist and the track the server forces (#93).
class MusicPicker {
public:
    MusicPicker() = default;
    explicit MusicPicker(const Data::MusicPlan& plan);
    uint16_t LoginTrack() const { return _login; }
    bool Known(uint16_t track) const { return track != 0 && _known.count(track) != 0; }
    uint16_t Forced() const { return _forced; }
    // 0 goes back to the map's track.
    void Force(uint16_t track) { _forced = track; }
    // The forced track or else the map's, when music is on and the track exists; 0 (silence) otherwise.
    uint16_t Pick(uint16_t mapMusic, bool musicOn) const;

private:
    uint16_t _login = Data::MusicPlan::DefaultLogin;
    std::set<uint16_t> _known;
    uint16_t _forced = 0;
};

} // namespace Morvek::Core
