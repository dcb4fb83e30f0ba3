// A turned quad without a picture (a particle whose texture is missing)
// through the renderer: drawn in its colour, never looked up among the kept
// pictures.

#include "engine/renderer/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace cocos2d;

TEST(UntexturedQuad, ATurnedQuadWithoutAPictureIsDrawnInItsColour)
{
    constexpr int kSide = 40;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        Renderer renderer;
        renderer.setSDLRenderer(sdl);
        renderer.setSoftwareTarget(surface);
        renderer.setViewport(1, 1, 0, 0, kSide, kSide);
        // A square of half side 10 turned by 30 degrees about (20, 20).
        V2F_C4B_T2F v[4];
        const float turn = 30 * float(M_PI) / 180, c = std::cos(turn), s = std::sin(turn);
        const float corners[4][2] = {{-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
        for (int i = 0; i < 4; ++i) {
            v[i].vertices =
                Vec2(20 + corners[i][0] * c - corners[i][1] * s, 20 + corners[i][0] * s + corners[i][1] * c);
            v[i].colors = Color4B(200, 40, 30, 255);
            v[i].texCoords = Tex2F{0, 0};
        }
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        for (int frame = 0; frame < 2; ++frame) { // kept pictures come from the second sighting on
            renderer.drawTriangles(nullptr, v, 4, indices, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED);
            renderer.endFrame();
        }
    }
    const auto* centre = static_cast<const uint8_t*>(surface->pixels) + 20 * surface->pitch + 20 * 4;
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[1], 40);
    EXPECT_EQ(centre[2], 30);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
