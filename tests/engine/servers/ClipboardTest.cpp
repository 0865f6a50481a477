/*
 * Checks that clipboard text goes through the registered functions while they report success, and
 * otherwise comes from the last text given to Set.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/servers/Clipboard.h"

using namespace engine;

namespace {
// A system clipboard that only answers while its video is up.
std::string gSystem;
bool gVideo = false;
bool FakeSet(const std::string& text) {
    if (gVideo) gSystem = text;
    return gVideo;
}
bool FakeGet(std::string& text) {
    if (gVideo) text = gSystem;
    return gVideo;
}
} // namespace

TEST(Clipboard, UsesTheDriversClipboardWhileItServesAndKeepsItsOwnTextForWhenItDoesNot) {
    Clipboard::Backend previous = Clipboard::RegisterBackend({&FakeSet, &FakeGet});
    gVideo = true;
    Clipboard::Set("uno");
    EXPECT_EQ(gSystem, "uno");
    gSystem = "de otra ventana";
    EXPECT_EQ(Clipboard::Get(), "de otra ventana");

    gVideo = false;
    // The earlier Get did not overwrite the stored text: "uno" comes back, not what the other
    // window had put there.
    EXPECT_EQ(Clipboard::Get(), "uno");
    Clipboard::Set("dos");
    EXPECT_EQ(gSystem, "de otra ventana");
    EXPECT_EQ(Clipboard::Get(), "dos");
    EXPECT_TRUE(Clipboard::Has());

    Clipboard::RegisterBackend({});
    gVideo = true;
    // With no functions registered, gVideo no longer matters.
    EXPECT_EQ(Clipboard::Get(), "dos");
    Clipboard::Set("");
    EXPECT_FALSE(Clipboard::Has());
    Clipboard::RegisterBackend(previous);
}
