#pragma once
// The environment the accelerated renderer is made in, for the GL driver to
// read as it makes its context. No driver writes a shader cache: Mesa maps
// its cache index into memory, and on a full disk the first store into it
// ends the process with SIGBUS (the few shaders of SDL's renderer cost
// nothing to compile). A renderer only looked at (dropped when it draws in
// software) starts no llvmpipe rasteriser threads either. A name the user
// set is left as the user set it; the others are taken back at the end.

#include <string>
#include <vector>

namespace cocos2d {

class RendererProbeEnvironment {
public:
    // lookOnly: the renderer is only looked at; false for one the user chose.
    explicit RendererProbeEnvironment(bool lookOnly);
    ~RendererProbeEnvironment();
    RendererProbeEnvironment(const RendererProbeEnvironment&) = delete;
    RendererProbeEnvironment& operator=(const RendererProbeEnvironment&) = delete;

private:
    std::vector<std::string> _set; // the names set here
};

} // namespace cocos2d
