#pragma once
// The return home: whether the server offers it (user-state flag), the countdown of a return under way
// (GoingHome of the own character) and the caption the own character shows meanwhile.
#include "Core/Protocol/Messages.h"

#include <optional>
#include <string>

namespace Morvek::Core {

class GoHomeModel {
public:
    // From the user state's go-home-offered flag.
    void SetOffered(bool offered) { _offered = offered; }
    bool Offered() const { return _offered; }
    // The own character's GoingHome: countdown in seconds (negative counts as 0); value = the whole trip in
    // seconds (0 = unknown).
    void Take(int32_t countdown, int32_t value);
    void Take(const Protocol::GoingHome& msg) { Take(msg.Countdown, msg.Value); }
    double Countdown() const { return _countdown; }
    bool Going() const { return _countdown > 0; }
    // Runs the countdown down by delta seconds (never below 0).
    void Advance(double delta);
    // A request may be sent: to start the return while offered, or to cancel one under way.
    bool RequestFlag() const { return _offered || Going(); }
    std::optional<Protocol::GoHomeRequest> BuildRequest() const;
    // "Volviendo a casa · 12 s" (whole seconds rounded up) while going; "" otherwise.
    std::string Caption() const;
    // Share of the trip done, 0..1 (0 when the trip length is unknown).
    double Progress() const;

private:
    bool _offered = false;
    double _countdown = 0;
    int32_t _total = 0;
};

} // namespace Morvek::Core
