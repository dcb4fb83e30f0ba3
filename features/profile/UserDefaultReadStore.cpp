/*
 * Keeps one UserDefault boolean per message id under keyFor's key; an id never marked reads as
 * unread.
 */
#include "features/profile/MessageModel.h"

#include "engine/platform/UserDefault.h"

bool UserDefaultReadStore::isMarked(uint32_t messageId)
{
    return cocos2d::UserDefault::getInstance()->getBoolForKey(keyFor(messageId).c_str(), false);
}

void UserDefaultReadStore::mark(uint32_t messageId)
{
    cocos2d::UserDefault::getInstance()->setBoolForKey(keyFor(messageId).c_str(), true);
}
