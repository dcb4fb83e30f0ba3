/*
 * Keeps requests by id in the order they were added. A map from id to each entry's position serves
 * lookup and removal, and _fresh lists the ids still to send.
 */
#include "session/PlazaRequestQueue.h"

bool PlazaRequestQueue::add(uint32_t id)
{
    // Duplicates are refused, so each id has one entry.
    if (_byId.count(id)) return false;
    _entries.push_back(Entry{id});
    _byId.emplace(id, std::prev(_entries.end()));
    _fresh.push_back(id);
    return true;
}

PlazaRequestQueue::Entry* PlazaRequestQueue::find(uint32_t id)
{
    const auto found = _byId.find(id);
    return found == _byId.end() ? nullptr : &*found->second;
}

bool PlazaRequestQueue::remove(uint32_t id)
{
    const auto found = _byId.find(id);
    if (found == _byId.end()) return false;
    // Any copy of the id still in _fresh is left there.
    _entries.erase(found->second);
    _byId.erase(found);
    return true;
}

void PlazaRequestQueue::sendAgain(Entry& entry)
{
    entry.sentOn = 0;
    entry.askAgain = false;
    // If the earlier push has not been taken yet, the id now stands in _fresh twice.
    _fresh.push_back(entry.id);
}

std::vector<uint32_t> PlazaRequestQueue::ids() const
{
    std::vector<uint32_t> ids;
    ids.reserve(_entries.size());
    for (const Entry& entry : _entries) ids.push_back(entry.id);
    return ids;
}
