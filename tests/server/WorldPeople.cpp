/*
 * Builds everyone but the player from fixed tables and their ids, and lays out the byte records
 * the servers send for any person. person() derives a person's figures from his place in the
 * ranked order, then overrides name, dan and society for the known people, the computer players
 * and the ranked players. nameTaken, societyMembers and rankingRows all go through person(), so a
 * name or figure is the same wherever it is asked for. OthersRecord adds the charm the player gave
 * on top of person() under its own mutex, and addResult edits a Person the caller holds.
 */
#include "tests/server/WorldPeople.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ProfileBehaviours.h"
#include "tests/server/RankingBehaviours.h"
#include "tests/server/WorldOpponent.h"

#include <algorithm>
#include <iterator>

namespace WorldPeople {

namespace {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

// societyRole 0xFF keeps person() from setting any society fields, so such a person shows no
// society.
struct Known {
    uint32_t id;
    const char16_t* name;
    uint8_t dan;
    uint8_t societyRole; // in 黑白社; 0xFF: not a member
};
// The people the rooms, the friends list, the society and the tournaments name.
const Known kKnown[] = {
    {2101, u"棋友小李", 4, 5},      {2102, u"观棋不语", 2, 4},    {2103, u"新来的", 1, 0xFF},
    {2201, u"黑子", 5, 1},          {2202, u"白子", 5, 0xFF},     {2203, u"落子无悔", 3, 0},
    {2204, u"举棋不定", 2, 0xFF},   {2205, u"复盘达人", 6, 0xFF}, {2206, u"一着不慎", 1, 0xFF},
    {2301, u"路过的棋手", 2, 0xFF},
};
// Ranked players past the known ones: ids 3001 on, named from these.
constexpr uint32_t kFirstRanked = 3001;
// Ids 3001..3060 are ranked. The name block in person() covers 72 ids, which is 12 heads times 6
// tails, so each ranked id gets its own head and tail pair.
constexpr uint32_t kRankedCount = 60;
const char16_t* const kNameHeads[] = {u"青", u"白", u"松", u"竹", u"梅", u"兰",
                                      u"云", u"风", u"石", u"江", u"月", u"星"};
const char16_t* const kNameTails[] = {u"弈客", u"棋痴", u"居士", u"少年", u"散人", u"书生"};

// The player's starting figures, which the others' figures are spread around.
// trophies/score, arena, experience, reputation, charm, wealth, wins, losses,
// draws, guess wins, guess losses, guess income, gold, silver, kept, titles
constexpr uint32_t kPlayerStart[kCounters] = {1580, 340, 1250, 80, 66, 2500, 42, 17, 3, 5, 2, 900, 500, 20000, 0, 0x7};

// The counter each ranking type ranks by: scores, arena, total silver,
// silver, reputation, charm, wealth, guess wins, guess income.
constexpr Counter kRankedBy[11] = {kScore,      kScore, kScore,  kArena,     kSilver,     kSilver,
                                   kReputation, kCharm, kWealth, kGuessWins, kGuessIncome};

// The ranked people, in the order of their figures (highest first).
std::vector<uint32_t> rankedIds()
{
    // The ten known people come first in table order, then the sixty ranked ids, 70 in all. A
    // lower index here means higher figures in spreadCounter.
    std::vector<uint32_t> ids;
    for (const Known& known : kKnown) ids.push_back(known.id);
    for (uint32_t i = 0; i < kRankedCount; ++i) ids.push_back(kFirstRanked + i);
    return ids;
}

// Counter c of the person at `index` of the ranked order: six above the
// player's start, the rest below, so the player starts seventh everywhere.
uint32_t spreadCounter(int c, size_t index)
{
    // The sum is signed, so indexes past six can go negative before the clamp to 0. For the score,
    // base 1580 gives step 52: index 0 gets 1866, index 5 gets 1606 and index 6 gets 1554, just
    // below the player's 1580.
    const int64_t base = kPlayerStart[c];
    const int64_t step = std::max<int64_t>(2, base / 30);
    const int64_t value = base + step * (6 - int64_t(index)) - step / 2;
    return uint32_t(std::max<int64_t>(0, value));
}

// Every counter is spread by rank, then wins, losses, draws, gold and titles are reset from the id
// alone, so they don't follow rank. For id 2101, 2101 % 11 is 0, which gives face 1 and gender 1.
Person figuresFor(uint32_t id, size_t index)
{
    Person who;
    who.id = id;
    who.face = uint16_t(1 + id % 11);
    who.gender = who.face < 6 ? 1 : 2;
    who.signature = u"以棋会友";
    for (int c = 0; c < kCounters; ++c) who.counters[c] = spreadCounter(c, index);
    who.counters[kWins] = 20 + uint32_t(id % 37);
    who.counters[kLosses] = 10 + uint32_t(id % 23);
    who.counters[kDraws] = uint32_t(id % 5);
    who.counters[kGold] = 100 + uint32_t(id % 7) * 50;
    who.counters[kTitles] = 0x1;
    who.dan = uint8_t(1 + id % 9);
    return who;
}

// Empty text writes nothing, not even the header. The length is in bytes and counts the
// terminator: three units give 8.
void putUnitsItem(Bytes& bytes, uint16_t type, const std::u16string& text)
{
    if (text.empty()) return;
    putU16(bytes, uint16_t((text.size() + 1) * 2));
    putU16(bytes, type);
    for (char16_t unit : text) putU16(bytes, uint16_t(unit));
    putU16(bytes, 0);
}

} // namespace

Person newPlayer(uint32_t id, const std::u16string& nickname)
{
    Person player;
    player.id = id;
    player.name = nickname;
    player.face = 1;
    player.gender = 1;
    player.dan = 3;
    player.memberLevel = 2;
    player.memberDays = 30;
    player.signature = u"每天一盘棋";
    player.societyId = kSociety;
    player.societyName = kSocietyName;
    player.societyRole = 0;
    // The player's counters are exactly kPlayerStart, which spreadCounter measures everyone else
    // against.
    std::copy(std::begin(kPlayerStart), std::end(kPlayerStart), player.counters);
    player.wornTitle = 1;
    return player;
}

Person person(uint32_t id)
{
    const std::vector<uint32_t> ranked = rankedIds();
    const auto at = std::find(ranked.begin(), ranked.end(), id);
    // Ids outside the ranked list use index 70, past the last one. For the score that is 1580 +
    // 52·(−64) − 26, which is below zero, so it clamps to 0.
    Person who = figuresFor(id, at == ranked.end() ? ranked.size() : size_t(at - ranked.begin()));
    for (const Known& known : kKnown)
        if (known.id == id) {
            who.name = known.name;
            who.dan = known.dan;
            if (known.societyRole != 0xFF) {
                who.societyId = kSociety;
                who.societyName = kSocietyName;
                who.societyRole = known.societyRole;
            }
            return who;
        }
    // Computer players are 9000 plus the table number, and their names come from WorldOpponent.
    if (id >= 9000 && id < 9100) {
        who.name = WorldOpponent::opponentName(uint16_t(id - 9000));
        who.dan = WorldOpponent::kOpponentDan;
        who.signature = u"电脑棋手，随时奉陪";
        return who;
    }
    // This range also names ids 3061..3072, which are not ranked.
    if (id >= kFirstRanked && id < kFirstRanked + 72) {
        const uint32_t n = id - kFirstRanked;
        who.name = std::u16string(kNameHeads[n % 12]) + kNameTails[(n / 12) % 6];
    } else {
        // Any other id is "棋手" followed by its decimal digits, the same on every call.
        who.name = u"棋手";
        for (char c : std::to_string(id)) who.name.push_back(char16_t(c));
    }
    return who;
}

// Checks the 70 ranked ids and 100 computer players, each through person(), so a rename is
// compared against the names they actually show. Names built from other ids are not checked.
bool nameTaken(const std::u16string& name)
{
    std::vector<uint32_t> ids = rankedIds();
    for (uint32_t table = 0; table < 100; ++table) ids.push_back(9000 + table);
    for (uint32_t id : ids)
        if (person(id).name == name) return true;
    return false;
}

// Only known people with a role other than 0xFF are members. The sort is descending by role and
// stable, so members with the same role keep their table order.
std::vector<Person> societyMembers()
{
    std::vector<Person> members;
    for (const Known& known : kKnown)
        if (known.societyRole != 0xFF) members.push_back(person(known.id));
    // The head first, then by role.
    std::stable_sort(members.begin(), members.end(),
                     [](const Person& a, const Person& b) { return a.societyRole > b.societyRole; });
    return members;
}

// The loss is capped at the current score. A score of 6 loses 6 and ends at 0, so the unsigned
// counter never wraps. A draw only adds experience.
GamePay addResult(Person& player, int outcome)
{
    uint32_t* counters = player.counters;
    GamePay pay;
    if (outcome > 0) {
        counters[kWins] += 1;
        pay.score = kWinScore;
        pay.silver = kWinSilver;
        counters[kExperience] += 20;
    } else if (outcome < 0) {
        counters[kLosses] += 1;
        pay.score = -int32_t(std::min<uint32_t>(counters[kScore], kLossScore));
        counters[kExperience] += 5;
    } else {
        counters[kDraws] += 1;
        counters[kExperience] += 10;
    }
    // The sum is taken in int64 and then stored, so the negative pay of a loss is applied without
    // unsigned overflow.
    counters[kScore] = uint32_t(int64_t(counters[kScore]) + pay.score);
    counters[kSilver] += uint32_t(pay.silver);
    return pay;
}

int32_t rankValue(const Person& who, uint8_t type)
{
    // Type 0..10 picks a counter through kRankedBy. Any other type ranks everyone at 0.
    return type < 11 ? int32_t(who.counters[kRankedBy[type]]) : 0;
}

Person OthersRecord::get(uint32_t id) const
{
    // person() runs outside the lock. Only the charm lookup needs the mutex.
    Person who = person(id);
    std::lock_guard<std::mutex> lock(_mutex);
    const auto charm = _charm.find(id);
    if (charm != _charm.end()) who.counters[kCharm] += charm->second;
    return who;
}

void OthersRecord::addCharm(uint32_t id, uint32_t charm)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _charm[id] += charm;
}

Bytes rankingRows(uint8_t type, const Person& player, const OthersRecord* others)
{
    // The player is inserted first so the stable sort keeps him ahead of anyone he ties with. This
    // matters for counters such as kKept, where the clamp leaves many people at the player's 0. Of
    // the 71 people, the first 50 become rows.
    std::vector<Person> people{player};
    for (uint32_t id : rankedIds()) people.push_back(others ? others->get(id) : person(id));
    // Ties go to the player: he is listed first.
    std::stable_sort(people.begin(), people.end(),
                     [type](const Person& a, const Person& b) { return rankValue(a, type) > rankValue(b, type); });
    Bytes rows;
    for (uint16_t rank = 1; rank <= 50; ++rank) {
        const Person& who = people[rank - 1];
        Bytes row = RankingBehaviours::row(rank, who.id, who.name, int32_t(who.counters[kScore]), rankValue(who, type),
                                           who.dan);
        // The row's face, member level and society are the person's.
        row[7] = uint8_t(who.face);
        row[8] = uint8_t(who.face >> 8);
        for (int i = 0; i < 4; ++i) row[size_t(9 + i)] = uint8_t(who.faceVersion >> (8 * i));
        row[13] = who.memberLevel;
        Bytes society;
        putText(society, who.societyName, 11);
        std::copy(society.begin(), society.end(), row.begin() + 36);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

std::vector<int32_t> myRankValues(const Person& player)
{
    std::vector<int32_t> values;
    // The values go out in the order the 5/201 reply lists them.
    for (uint8_t type : {3, 5, 6, 7, 8, 9, 10}) values.push_back(rankValue(player, type));
    return values;
}

Bytes logonRecord(const Person& player, const std::u16string& account)
{
    LoginBehaviours::LogonSuccessFields fields;
    fields.userId = player.id;
    fields.faceId = player.face;
    fields.customFaceVersion = player.faceVersion;
    fields.account = account;
    fields.nickname = player.name;
    fields.gender = player.gender;
    fields.societyId = player.societyId;
    fields.societyName = player.societyName;
    fields.societyRole = player.societyRole;
    fields.dan = player.dan;
    std::copy(std::begin(player.counters), std::end(player.counters), fields.counters);
    fields.wornTitle = player.wornTitle;
    Bytes member{player.memberLevel};
    putU16(member, player.memberDays);
    Bytes signature;
    for (char16_t unit : player.signature) putU16(signature, uint16_t(unit));
    // Trailer item 2 carries the member level byte and then the days. Item 5 carries the
    // signature's units with no terminator.
    Bytes trailer = LoginBehaviours::trailerItem(2, member);
    const Bytes item = LoginBehaviours::trailerItem(5, signature);
    trailer.insert(trailer.end(), item.begin(), item.end());
    return LoginBehaviours::logonSuccess(fields, trailer);
}

Bytes profileRecord(const Person& who)
{
    ProfileBehaviours::Profile profile;
    profile.userId = who.id;
    profile.name = who.name;
    profile.face = who.face;
    profile.signature = who.signature;
    profile.memberLevel = who.memberLevel;
    profile.societyId = who.societyId;
    profile.societyName = who.societyName;
    profile.dan = who.dan;
    std::copy(std::begin(who.counters), std::end(who.counters), profile.counters);
    profile.wornTitle = who.wornTitle;
    Bytes bytes = ProfileBehaviours::publicProfile(profile);
    // Bytes 28..31 of the public profile are overwritten with the face version in little-endian
    // order.
    for (int i = 0; i < 4; ++i) bytes[size_t(28 + i)] = uint8_t(who.faceVersion >> (8 * i));
    return bytes;
}

Bytes roomRecord(const Person& who, uint16_t table, uint16_t chair, uint8_t status, const uint16_t* watched)
{
    Bytes bytes;
    putU32(bytes, who.id);
    putU16(bytes, who.face);
    putU32(bytes, who.faceVersion);
    // The gender byte follows the face, with faces below 6 giving 1, as in figuresFor.
    bytes.push_back(who.face < 6 ? 1 : 0);
    bytes.push_back(0); // country
    bytes.push_back(0); // province
    bytes.push_back(0); // no administrator
    bytes.push_back(0);
    bytes.push_back(who.memberLevel);
    putU32(bytes, who.societyId);
    bytes.push_back(0);
    bytes.push_back(who.dan);
    // The sixteen counters, bytes 22 to 85: scores, games, guesses, gold, silver, kept, titles.
    for (uint32_t counter : who.counters) putU32(bytes, counter);
    bytes.push_back(who.wornTitle);
    bytes.push_back(0);
    putU16(bytes, table);
    putU16(bytes, chair);
    // Without a watched list all five slots are 0xFFFF.
    for (int i = 0; i < 5; ++i) putU16(bytes, watched ? watched[i] : 0xFFFF);
    bytes.push_back(status);
    bytes.push_back(0);
    putU32(bytes, 0); // refuse flags
    putUnitsItem(bytes, 10, who.name);
    putUnitsItem(bytes, 11, who.societyName);
    putUnitsItem(bytes, 12, who.signature);
    return bytes;
}

// The order differs from the Counter enum: score through wealth, then gold and silver, then wins
// through guess income. kKept and kTitles are not sent, making 61 bytes.
Bytes roomScore(const Person& who)
{
    Bytes bytes;
    putU32(bytes, who.id);
    bytes.push_back(who.dan);
    for (int c = kScore; c <= kWealth; ++c) putU32(bytes, who.counters[c]);
    putU32(bytes, who.counters[kGold]);
    putU32(bytes, who.counters[kSilver]);
    for (int c = kWins; c <= kGuessIncome; ++c) putU32(bytes, who.counters[c]);
    return bytes;
}

Bytes memberRow(const Person& who)
{
    Bytes bytes;
    putU32(bytes, who.id);
    putU16(bytes, who.face);
    putU32(bytes, who.faceVersion);
    bytes.push_back(who.memberLevel);
    putText(bytes, who.name, 11);
    bytes.push_back(who.societyRole);
    bytes.push_back(0); // not a match player
    // Contribution is reputation plus 40, and honour is reputation itself.
    putU32(bytes, 40 + who.counters[kReputation]); // contribution
    putU32(bytes, who.counters[kReputation]); // honour
    putU32(bytes, 0);
    bytes.push_back(who.dan);
    putText(bytes, u"2026-12-14", 11);
    return bytes;
}

} // namespace WorldPeople
