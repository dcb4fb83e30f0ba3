/*
 * Sets each shader-cache variable, and the rasteriser thread count only for a renderer that is
 * only looked at, before the renderer is made. Any name already in the environment is skipped, and
 * the destructor unsets just the names recorded in _set.
 */
#include "engine/platform/RendererProbeEnvironment.h"

#include <cstdlib>

namespace cocos2d {

namespace {

struct Setting {
    const char* name;
    const char* value;
    bool lookOnly; // only for a renderer looked at
};

const Setting kSettings[] = {
    {"MESA_SHADER_CACHE_DISABLE", "true", false},
    {"MESA_GLSL_CACHE_DISABLE", "true", false}, // its name before Mesa 20
    {"__GL_SHADER_DISK_CACHE", "0", false}, // NVIDIA's driver
    {"LP_NUM_THREADS", "0", true},
};

} // namespace

RendererProbeEnvironment::RendererProbeEnvironment(bool lookOnly)
{
    for (const Setting& setting : kSettings) {
        if ((setting.lookOnly && !lookOnly) || std::getenv(setting.name)) continue;
        // With overwrite 0, setenv changes nothing already present.
        if (::setenv(setting.name, setting.value, 0) == 0) _set.emplace_back(setting.name);
    }
}

RendererProbeEnvironment::~RendererProbeEnvironment()
{
    for (const std::string& name : _set) ::unsetenv(name.c_str());
}

} // namespace cocos2d
