#pragma once
// A fuzz input read as a run of messages for one live fixture, so that state
// left by one message meets the next: each step is a selector byte, a body
// size (16 bits, little-endian, cut at what is left) and the body. The run is
// cut at kMostSteps so one input stays cheap.

#include <cstddef>
#include <cstdint>

namespace qptest {

class FuzzSequence {
public:
    static constexpr int kMostSteps = 48;

    struct Step {
        uint8_t selector = 0;
        const uint8_t* body = nullptr;
        size_t size = 0;
    };

    FuzzSequence(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    // Takes `count` bytes ahead of the steps (a configuration); false when
    // the input is shorter.
    bool take(size_t count, const uint8_t*& bytes)
    {
        if (_size - _at < count) return false;
        bytes = _data + _at;
        _at += count;
        return true;
    }

    bool next(Step& step)
    {
        if (_steps >= kMostSteps || _size - _at < 3) return false;
        step.selector = _data[_at];
        size_t length = size_t(_data[_at + 1]) | size_t(_data[_at + 2]) << 8;
        _at += 3;
        if (length > _size - _at) length = _size - _at;
        step.body = _data + _at;
        step.size = length;
        _at += length;
        ++_steps;
        return true;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
    int _steps = 0;
};

} // namespace qptest
