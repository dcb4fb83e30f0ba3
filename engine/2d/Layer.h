#pragma once
// Full-window container: ignores its anchor for position, content size = window size.

#include "engine/2d/Node.h"

namespace cocos2d {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string getDescription() const override;
};

} // namespace cocos2d
