#pragma once
// A fuzz input read as a run of messages for one live fixture, so that state
// left by one message meets the next: each step is a selector byte, a body
// size (16 bits, little-endian, cut at what is left) and the body. Two sizes
// no body has (bodies end at 65,280 bytes) make steps without a body, so a
// large logon or a flood ahead of an answer is one small input:
//   0xFFFE  the next message comes 1 + 16 x selector times in a row;
//   0xFFFF  1 + selector ticks of the fixture's clock (a fixture that keeps
//           no clock is handed none: the step is skipped).
// The run is cut at kMostSteps steps, at a number of messages (copies
// counted; a fixture that handles them cheaply takes more) and at
// kMostTicks ticks, so one input stays cheap.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qptest {

class FuzzSequence {
public:
    static constexpr int kMostSteps = 48;
    static constexpr int kMostMessages = 1024;
    static constexpr int kMostTicks = 128;
    static constexpr size_t kCopiesStep = 0xFFFE;
    static constexpr size_t kTicksStep = 0xFFFF;
    static constexpr int kCopiesPerSelector = 16;

    enum class Kind { Message, Ticks };
    struct Step {
        Kind kind = Kind::Message;
        uint8_t selector = 0;
        const uint8_t* body = nullptr;
        size_t size = 0;
        int ticks = 0; // Kind::Ticks
    };

    FuzzSequence(const uint8_t* data, size_t size, bool withTicks = false, int mostMessages = kMostMessages)
        : _data(data), _size(size), _withTicks(withTicks), _mostMessages(mostMessages)
    {
    }

    // Takes `count` bytes ahead of the steps (a configuration); false when
    // the input is shorter.
    bool take(size_t count, const uint8_t*& bytes)
    {
        if (_size - _at < count) return false;
        bytes = _data + _at;
        _at += count;
        return true;
    }

    // The next message (a copy of the last one while copies are left) or
    // run of ticks; false at the end of the run.
    bool next(Step& step)
    {
        while (_copiesLeft == 0) {
            if (_steps >= kMostSteps || _size - _at < 3) return false;
            const uint8_t selector = _data[_at];
            const size_t declared = size_t(_data[_at + 1]) | size_t(_data[_at + 2]) << 8;
            _at += 3;
            ++_steps;
            if (declared == kCopiesStep) {
                _copies = 1 + kCopiesPerSelector * selector;
                continue;
            }
            if (declared == kTicksStep) {
                const int ticks = std::min(1 + int(selector), kMostTicks - _ticks);
                if (!_withTicks || ticks <= 0) continue;
                _ticks += ticks;
                step = Step{Kind::Ticks, selector, nullptr, 0, ticks};
                return true;
            }
            const size_t length = std::min(declared, _size - _at);
            _message = Step{Kind::Message, selector, _data + _at, length, 0};
            _at += length;
            _copiesLeft = _copies;
            _copies = 1;
        }
        if (_messages >= _mostMessages) return false;
        --_copiesLeft;
        ++_messages;
        step = _message;
        return true;
    }

private:
    const uint8_t* _data;
    size_t _size;
    bool _withTicks;
    int _mostMessages;
    size_t _at = 0;
    int _steps = 0;
    int _messages = 0;
    int _ticks = 0;
    int _copies = 1; // for the next message
    int _copiesLeft = 0; // of the message being repeated
    Step _message;
};

} // namespace qptest
