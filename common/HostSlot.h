#pragma once
// The one host of a kind that the shell sets at start-up, so code below the
// shell reaches it through an interface declared below the shell. Null until
// set, and again once the shell clears it.

template <class Host>
class HostSlot {
public:
    static Host* get() { return _host; }
    static void set(Host* host) { _host = host; }

private:
    static inline Host* _host = nullptr;
};
