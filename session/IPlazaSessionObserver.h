#pragma once
// What the plaza session tells the plaza's view, on the UI thread: the
// replies it routes to the view's panels, and what it read from the
// messages it takes itself.

#include <cstddef>
#include <cstdint>
#include <string>

class IPlazaSessionObserver {
public:
    // The panel a routed reply goes to.
    enum class Route : uint8_t {
        User,
        Society,
        Rank,
        Manual,
        Messages,
        Match,
        Journey, // the institute's journey, then the puzzle event
        Collection,
        Lectures,
        Store,
        BetRecords,
        MatchGuess,
        Sect,
        BagChanged, // no body: the store asks for the bag again
        Relation,
        Payment,
    };

    virtual ~IPlazaSessionObserver() = default;
    // True when the panel took the reply.
    virtual bool onPanelMessage(Route route, uint16_t sub, const uint8_t* payload, uint16_t size) = 0;
    // A banner notice of the plaza server.
    virtual void onPlazaNotice(const std::u16string& text) = 0;
    // The arena state record as received, kArenaStateSize bytes.
    virtual void onArenaState(const uint8_t* record) = 0;
    // A whole face that was asked for; an image that is no picture counts as
    // no face. The session forgets the request afterwards either way.
    virtual void onCustomFace(uint32_t userId, uint32_t version, const uint8_t* image, uint32_t length) = 0;
};
