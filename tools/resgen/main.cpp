// qp_resgen --source <resources folder> --font <font.ttf> --out <resource root> [--contact <folder>]
// Draws, packs and enciphers every generated resource; the same sources give
// the same bytes.

#include "tools/resgen/Generator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    resgen::GeneratorOptions opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--source")
            opt.source = argv[i + 1];
        else if (arg == "--font")
            opt.font = argv[i + 1];
        else if (arg == "--out")
            opt.out = argv[i + 1];
        else if (arg == "--contact")
            opt.contact = argv[i + 1];
        else {
            std::fprintf(stderr, "qp_resgen: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (opt.source.empty() || opt.font.empty() || opt.out.empty()) {
        std::fprintf(stderr, "usage: qp_resgen --source <dir> --font <ttf> --out <dir> [--contact <dir>]\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "qp_resgen: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    std::string error;
    bool ok = false;
    {
        resgen::Generator generator(opt); // closes its fonts before TTF_Quit
        ok = generator.run(error);
    }
    if (!ok) std::fprintf(stderr, "qp_resgen: %s\n", error.c_str());
    IMG_Quit();
    TTF_Quit();
    return ok ? 0 : 1;
}
