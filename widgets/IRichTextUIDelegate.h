#pragma once
// What the owner of a chat view answers: avatar clicks, and whether
// comment-channel lines get their icon.

#include <cstdint>

namespace cocos2d {

class IRichTextUIDelegate {
public:
    virtual ~IRichTextUIDelegate() = default;
    virtual void onChatLinkClicked(int32_t userId) = 0;
    virtual bool showCommentIcon() = 0;
};

} // namespace cocos2d
