#pragma once
// One of the plaza's request queues (custom faces, society names): ids in the
// order they were asked for, each at most once, with the connection each was
// handed over for. An id is found, added and removed in constant time, and a
// hand-over visits only what is new unless the connection changed, so a
// crowd of thousands costs no more per id than one. Not locked: the plaza
// session's queue mutex guards it.

#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

class PlazaRequestQueue {
public:
    struct Entry {
        uint32_t id = 0;
        uint32_t sentOn = 0; // the connection number it was handed over for; 0: not yet
        bool askAgain = false; // asked for again after it went (a face's newer version)
    };

    // False when the id waits already.
    bool add(uint32_t id);
    Entry* find(uint32_t id);
    // False when the id does not wait.
    bool remove(uint32_t id);
    // The entry goes again at the next hand-over.
    void sendAgain(Entry& entry);
    std::vector<uint32_t> ids() const;
    size_t size() const { return _entries.size(); }

    // Calls send(entry) for every entry not yet handed over for connection
    // `on`, in queue order, and marks it handed over for it.
    template <typename Send>
    void handOver(uint32_t on, Send&& send)
    {
        auto take = [&](Entry& entry) {
            if (entry.sentOn == on) return;
            entry.sentOn = on;
            entry.askAgain = false;
            send(static_cast<const Entry&>(entry));
        };
        if (_handedFor == on) {
            std::vector<uint32_t> fresh;
            fresh.swap(_fresh);
            for (uint32_t id : fresh)
                if (Entry* entry = find(id)) take(*entry);
            return;
        }
        _fresh.clear();
        _handedFor = on;
        for (Entry& entry : _entries) take(entry);
    }

private:
    std::list<Entry> _entries;
    std::unordered_map<uint32_t, std::list<Entry>::iterator> _byId;
    // Added or to go again since the last hand-over; every other entry is
    // handed over for _handedFor.
    std::vector<uint32_t> _fresh;
    uint32_t _handedFor = 0;
};
