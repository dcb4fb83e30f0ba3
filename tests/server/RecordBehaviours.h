#pragma once
// The plaza server's game-record messages (main 6), laid out byte by byte,
// independently of the client's records, and a record keeper that charges
// for looking at another player's games.
//
//   server.send(6, 101, RecordBehaviours::list({RecordBehaviours::row(9, u"甲", u"乙", u"2026-12-13", 5)}));
//   RecordBehaviours::Keeper keeper(1000, 200);
//   keeper.install(server); // 6/101 from another player -> 6/103 {1, 200}, 200 silver less

#include "tests/server/Bytes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TestServer;

namespace RecordBehaviours {

// One 139-byte list row; names beyond the first two are for mode 7.
Bytes row(uint32_t recordId, const std::u16string& first, const std::u16string& second, const std::u16string& date,
          uint32_t key, uint8_t mode = 1, const std::u16string& third = {}, const std::u16string& fourth = {});
// 6/101: the rows one after another.
Bytes list(const std::vector<Bytes>& rows);
// 6/103: {found, charge}, exactly 6 bytes.
Bytes queryResult(uint16_t found, uint32_t charge);
// 6/104: 119 unread bytes, the info text in 128 units and the move text in
// 460; a text that fills its field gets no terminator. `extra` bytes follow.
Bytes record(const std::u16string& info, const std::u16string& moves, size_t extra = 0);
// 6/106: 4 unread bytes, then the text's units.
Bytes failure(const std::u16string& text);

// A player's silver as the server keeps it: a 6/101 asking for someone
// else's records is answered with 6/103 {1, charge} and costs the charge.
class Keeper {
public:
    Keeper(uint32_t silver, uint32_t charge) : _silver(silver), _charge(charge) {}
    void install(TestServer& server);
    uint32_t silver() const { return _silver; }

private:
    std::atomic<uint32_t> _silver;
    uint32_t _charge;
};

} // namespace RecordBehaviours
