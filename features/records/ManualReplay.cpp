/*
 * Works out what each step-bar press does and whether a record may be shared. press returns the
 * new step and also stores it in _step, so the next press starts from it. While analysing it
 * leaves _step alone.
 */
#include "features/records/ManualReplay.h"

ManualReplay::Outcome ManualReplay::press(ReplayButton button, uint16_t total)
{
    Outcome out;
    if (_analysing) {
        // Only "previous" acts while analysing: it takes back a trial stone.
        if (button == ReplayButton::Previous) {
            out.acts = true;
            out.trialBack = true;
            out.sound = kBackSound;
        }
        return out;
    }
    // At step 3 of 6, BackFive gives 0, Next gives 4 and ForwardFive gives 6, each clamped to the
    // game's ends.
    const int s = _step;
    const int t = total;
    int next = s;
    switch (button) {
    case ReplayButton::First: next = 0; break;
    case ReplayButton::BackFive: next = s >= 5 ? s - 5 : 0; break;
    case ReplayButton::Previous: next = s >= 1 ? s - 1 : 0; break;
    case ReplayButton::Next: next = s < t ? s + 1 : t; break;
    // Signed, so a game shorter than five moves jumps to its end.
    case ReplayButton::ForwardFive: next = s <= t - 5 ? s + 5 : t; break;
    case ReplayButton::Last: next = t; break;
    }
    const bool forwards =
        button == ReplayButton::Next || button == ReplayButton::ForwardFive || button == ReplayButton::Last;
    out.acts = true;
    out.step = static_cast<uint8_t>(next);
    out.sound = forwards ? kNextSound : kBackSound;
    _step = out.step;
    return out;
}

ShareCheck ManualReplay::checkShare(uint32_t societyId, uint32_t selectedRecord)
{
    // The society is checked first, so without one NoSelection is never returned.
    if (societyId == 0) return ShareCheck::NoSociety;
    if (selectedRecord == 0) return ShareCheck::NoSelection;
    return ShareCheck::Share;
}
