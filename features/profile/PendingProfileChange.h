#pragma once
// The one own-profile change that waits for the server's word. Only 900
// completes it; 901 drops it, 439 drops a phone binding, and a change that
// hears nothing for a minute is dropped too, so a late 900 applies nothing.
// The kept text (a game name, a signature or the new password's digest) is
// wiped whenever the change ends.

#include <cstdint>
#include <string>

class PendingProfileChange {
public:
    enum Operation : int {
        kNone = 0,
        kPassword = 101,
        kSignature = 102,
        kGameName = 304,
        kPhone = 410,
    };
    static constexpr double kLifetimeSeconds = 60;

    // False while another change waits.
    bool begin(Operation operation, const std::u16string& text, double now)
    {
        if (_operation != kNone) return false;
        _operation = operation;
        _text = text;
        _startedAt = now;
        return true;
    }
    // Drops a change older than its lifetime.
    void expire(double now)
    {
        if (_operation != kNone && now - _startedAt >= kLifetimeSeconds) clear();
    }
    void clear()
    {
        _operation = kNone;
        // Overwrite before freeing: the digest is password-equivalent.
        for (char16_t& unit : _text) unit = 0;
        _text.clear();
    }

    Operation operation() const { return _operation; }
    const std::u16string& text() const { return _text; }

private:
    Operation _operation = kNone;
    std::u16string _text;
    double _startedAt = 0;
};
