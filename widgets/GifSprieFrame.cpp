/*
 * Holds one GIF frame's sprite frame, with a cocos2d reference for its whole lifetime.
 */
#include "widgets/GifSprieFrame.h"

#include "engine/2d/SpriteFrame.h"

GifSprieFrame::GifSprieFrame(int32_t duration, int32_t index, cocos2d::SpriteFrame* frame)
    : duration(duration), index(index), spriteFrame(frame)
{
    // The reference taken here is the one the destructor gives back; a null frame takes none.
    if (spriteFrame) spriteFrame->retain();
}

GifSprieFrame::~GifSprieFrame()
{
    if (spriteFrame) spriteFrame->release();
}
