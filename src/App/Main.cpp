#include "App/Main.h"

namespace Morvek::App {

void Main::Register(ClassDB& db) { db.Register<Main>("Main", "Node"); }

void Main::_Ready() {
    if (Window* window = GetWindow()) window->SetTitle(Title);
    GD::Print("[main] Morvek " + ProjectSettings::GetSetting("application/config/version").AsString() + " started");
}

} // namespace Morvek::App
