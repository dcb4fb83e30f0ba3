#pragma once
// Full-window container: ignores its anchor for position, content size = window size.

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include <new>

namespace cocos2d {

class Layer : public Node {
public:
    CREATE_FUNC(Layer)
    bool init() override;
    std::string getDescription() const override;
};

} // namespace cocos2d
