// The desktop save dialog: the portal's file URIs as paths, the extension
// added, and no portal chooser where there is no session bus.

#include "platform/PortalSaveFileChooser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Valid escapes, multibyte UTF-8 included, are decoded; a decoded NUL, a cut-off or non-hex
// escape, another scheme, or a host with no absolute path all give nothing.
TEST(PortalSaveFileChooserTest, UrisBecomePathsAndBadOnesNothing)
{
    const struct {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/p/game1.lib", std::string("/home/p/game1.lib")},
        {"file:///home/p/my%20game.lib", std::string("/home/p/my game.lib")},
        {"file:///home/p/%E6%A3%8B%E8%B0%B1.lib", std::string("/home/p/棋谱.lib")},
        {"file:///home/p/a%00b.lib", std::nullopt},
        {"file:///home/p/a%2", std::nullopt},
        {"file:///home/p/a%zz", std::nullopt},
        {"https://example.invalid/x.lib", std::nullopt},
        {"file://relative", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PortalSaveFileChooser::pathFromUri(c.uri), c.path) << c.uri;
}

TEST(PortalSaveFileChooserTest, ExtensionAddedOnlyWhenMissing)
{
    EXPECT_EQ(PortalSaveFileChooser::withExtension("/r/game1", "lib"), "/r/game1.lib");
    EXPECT_EQ(PortalSaveFileChooser::withExtension("/r/game1.lib", "lib"), "/r/game1.lib");
    // Only the last extension counts: ".txt" is not "lib", so ".lib" is appended.
    EXPECT_EQ(PortalSaveFileChooser::withExtension("/r/game1.lib.txt", "lib"), "/r/game1.lib.txt.lib");
}

TEST(PortalSaveFileChooserTest, NoSessionBusMeansNoPortalChooser)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qp-test-bus", 1);
    EXPECT_EQ(PortalSaveFileChooser::create(), nullptr);
}

} // namespace
