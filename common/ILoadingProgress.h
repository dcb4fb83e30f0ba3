#pragma once
// The start-up loading screen as the resource manager sees it: the steps
// announced and done, and the bar that shows done * 100 / total.

#include <cstdint>

class ILoadingProgress {
public:
    virtual ~ILoadingProgress() = default;
    virtual void setLoadingPercent(int percent) = 0;

    int32_t loadingDone = 0;
    int32_t loadingTotal = 0;
};
