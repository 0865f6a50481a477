#pragma once
// A client of a running server whose new character is already in the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RunningServer.h"
#include "TestClient.h"

namespace Morvek::DevServer::Testing {

inline std::unique_ptr<TestClient> PlayerInWorld(const RunningServer& server, const std::string& name) {
    auto c = std::make_unique<TestClient>(server.Port(), false);
    auto list = c->Register(name + "@example.com", "secreto123");
    EXPECT_TRUE(list);
    if (!list) return c;
    // A new character goes straight into the world.
    c->Send(P::CreateCharacterRequest{name, 1, 2, 1, 3, 1, list->Cities[0].Name, {}});
    EXPECT_TRUE(c->Wait<P::EnterWorld>());
    return c;
}

} // namespace Morvek::DevServer::Testing
