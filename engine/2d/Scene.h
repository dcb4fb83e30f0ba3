#pragma once
// Root of a screen. Its content size is the visible size; anchor (0.5,0.5)
// ignored for position, so the scene sits at the design origin.

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include <new>

namespace cocos2d {

class Scene : public Node {
public:
    CREATE_FUNC(Scene)
    bool init() override;
    std::string getDescription() const override;
};

} // namespace cocos2d
