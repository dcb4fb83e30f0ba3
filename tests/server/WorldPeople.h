#pragma once
// The people of the loopback world. The player is one record that every
// server reads (the logon, the plaza's profile, the rooms, the rankings, the
// store, the society), so his figures agree wherever the client looks and
// move together after a game. Everyone else has one name, face, dan and set
// of figures, whichever server names him.
//
//   auto player = std::make_shared<WorldPeople::PlayerRecord>(WorldPeople::newPlayer(1001, u"新手"));
//   player->change([](WorldPeople::Person& p) { p.counters[WorldPeople::kSilver] += 100; });
//   WorldPeople::person(2101).name; // 棋友小李

#include "tests/server/Bytes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace WorldPeople {

// The sixteen counters of a user record, in their order.
enum Counter {
    kScore, // the game score of the score rankings
    kArena,
    kExperience,
    kReputation,
    kCharm,
    kWealth,
    kWins,
    kLosses,
    kDraws,
    kGuessWins,
    kGuessLosses,
    kGuessIncome,
    kGold,
    kSilver,
    kKept,
    kTitles,
    kCounters
};

constexpr uint32_t kSociety = 4242;
constexpr const char16_t* kSocietyName = u"黑白社";

struct Person {
    uint32_t id = 0;
    std::u16string name;
    uint16_t face = 1;
    uint32_t faceVersion = 0;
    uint8_t gender = 1;
    uint8_t dan = 1;
    uint8_t memberLevel = 0;
    uint16_t memberDays = 0;
    std::u16string signature;
    uint32_t societyId = 0;
    std::u16string societyName;
    uint8_t societyRole = 0; // 0 member, 1 elite, 4 vice-president, 5 president
    uint32_t counters[kCounters] = {};
    uint8_t wornTitle = 0;
};

// The player as the world starts him: a member of the society 黑白社 and a
// member of the site at level 2, which may upload an avatar, so every panel
// of his has something to show.
Person newPlayer(uint32_t id, const std::u16string& nickname);

// Anyone but the player: the room's and the plaza's people, the computer
// players (9000 + table) and the ranked players; an unknown id gets a name
// made from it, the same every time.
Person person(uint32_t id);

// Whether someone besides the player goes by `name`: the known people, the
// ranked players and the computer players; one name each, so a rename to
// one of theirs is refused.
bool nameTaken(const std::u16string& name);

// The society 黑白社: its members in list order (the head first), without the player.
std::vector<Person> societyMembers();

// The player's record, shared by the servers' threads.
class PlayerRecord {
public:
    explicit PlayerRecord(Person person) : _person(std::move(person)) {}
    Person get() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _person;
    }
    void change(const std::function<void(Person&)>& edit)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        edit(_person);
    }

private:
    mutable std::mutex _mutex;
    Person _person;
};

// What the player gave everyone else, which every server shows with their
// figures: the charm of the presents and gifts each received.
class OthersRecord {
public:
    // person(id) with what he received.
    Person get(uint32_t id) const;
    void addCharm(uint32_t id, uint32_t charm);

private:
    mutable std::mutex _mutex;
    std::map<uint32_t, uint32_t> _charm;
};

// What a finished game paid the player: the score (his trophies) and the
// silver it added, negative when it took some off. The end record announces
// it, and his record keeps it.
struct GamePay {
    int32_t score = 0;
    int32_t silver = 0;
};
// A win adds 10 to the score and 200 silver, a loss takes 10 off the score
// (never below 0), a draw neither.
constexpr int32_t kWinScore = 10;
constexpr int32_t kWinSilver = 200;
constexpr int32_t kLossScore = 10;
// A finished game in the player's figures: `outcome` 1 won, 0 drawn, -1 lost.
GamePay addResult(Person& player, int outcome);

// The value a ranking type (0..10) ranks a person by.
int32_t rankValue(const Person& who, uint8_t type);
// The 71-byte rows of ranks 1..50 of a ranking type: the ranked people (as
// `others` has them, when given) and the player, ordered by the type's value.
Bytes rankingRows(uint8_t type, const Person& player, const OthersRecord* others = nullptr);
// 5/201: the player's values of types 3, 5, 6, 7, 8, 9 and 10.
std::vector<int32_t> myRankValues(const Person& player);

// Records as each server lays them out.
// 1/100: the logon reply, its member level and signature in the trailer.
Bytes logonRecord(const Person& player, const std::u16string& account);
// 3/355: the public profile.
Bytes profileRecord(const Person& who);
// 3/101: the room's full user record, then nickname, society and signature
// items; `watched`, when given, his five watched tables.
Bytes roomRecord(const Person& who, uint16_t table, uint16_t chair, uint8_t status, const uint16_t* watched = nullptr);
// 3/103: the user's id and his score block.
Bytes roomScore(const Person& who);
// One 70-byte society member row.
Bytes memberRow(const Person& who);

} // namespace WorldPeople
