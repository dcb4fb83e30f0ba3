// What the GL driver finds while the accelerated renderer is made: no shader
// cache to write (a full disk would end the start in the driver), and no
// rasteriser threads for a renderer only looked at. A name the user set
// stays as set; the others are gone again once the renderer is made.
#include "engine/platform/RendererProbeEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using cocos2d::RendererProbeEnvironment;

namespace {

const char* const kNames[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE", "__GL_SHADER_DISK_CACHE",
                              "LP_NUM_THREADS"};

using Environment = std::map<std::string, std::string>; // the names above that are set

Environment seen()
{
    Environment found;
    for (const char* name : kNames)
        if (const char* value = std::getenv(name)) found[name] = value;
    return found;
}

void setOnly(const Environment& wanted)
{
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : wanted) ::setenv(name.c_str(), value.c_str(), 1);
}

TEST(RendererProbeEnvironment, TheDriverWritesNoCacheAndTheUsersOwnSettingsStay)
{
    const Environment before = seen();
    const Environment noCache = {
        {"MESA_SHADER_CACHE_DISABLE", "true"}, {"MESA_GLSL_CACHE_DISABLE", "true"}, {"__GL_SHADER_DISK_CACHE", "0"}};
    Environment noCacheNoThreads = noCache;
    noCacheNoThreads["LP_NUM_THREADS"] = "0";
    const Environment users = {{"MESA_SHADER_CACHE_DISABLE", "false"}, {"LP_NUM_THREADS", "4"}};
    Environment usersAndNoCache = noCache;
    for (const auto& [name, value] : users) usersAndNoCache[name] = value;

    struct Case {
        const char* what;
        bool lookOnly;
        Environment user;
        Environment during;
    } cases[] = {
        {"a renderer looked at", true, {}, noCacheNoThreads},
        {"the renderer the user chose", false, {}, noCache},
        {"the user's own settings", true, users, usersAndNoCache},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOnly(c.user);
        {
            const RendererProbeEnvironment probe(c.lookOnly);
            EXPECT_EQ(seen(), c.during);
        }
        EXPECT_EQ(seen(), c.user);
    }
    setOnly(before);
}

} // namespace
