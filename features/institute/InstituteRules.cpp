/*
 * Free functions that check reply sizes and turn decoded records into what the institute panel
 * shows; none keeps state, so they can be called in any order. The two size checks compare a
 * reply's length with the packed record for its sub-command. The rest derive display values:
 * countdown and time texts, the stone, badge and corner pictures of a game row, the order of the
 * game list, the rows and bars of the variation list, candidate vote bars, and whether an
 * experience gain raises the level.
 */
#include "features/institute/InstituteRules.h"

#include "common/UserLevel.h"
#include "features/institute/InstituteCatalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace institute {

bool journeyReplyFits(uint16_t sub, uint16_t size)
{
    // Each journey reply must match its record's size exactly, and unknown subs are rejected.
    switch (sub) {
    case JourneySub::Info: return size == sizeof(tagJourneyInfo);
    case JourneySub::Progress: return size == sizeof(tagJourneyProgress);
    case JourneySub::OpenLevel: return size == sizeof(tagLevelOpened);
    case JourneySub::LevelResult: return size == sizeof(tagLevelResult);
    case JourneySub::AddAttempts: return size == sizeof(tagAttemptsAdded);
    default: return false;
    }
}

bool sectReplyFits(uint16_t sub, uint16_t size)
{
    switch (sub) {
    case SectSub::Status: return size == sizeof(tagSectStatus);
    case SectSub::Info: return size == sizeof(tagSectInfo);
    case SectSub::Join: return size == 8;
    // Quit and candidacy replies are accepted at any length.
    case SectSub::Quit:
    case SectSub::Candidacy: return true;
    // Any multiple of the item size passes, including zero, which is an empty list.
    case SectSub::Election: return size % sizeof(tagInstituteCandidateItem) == 0;
    case SectSub::Vote: return size == 8;
    case SectSub::GameCountdown: return size == 3;
    case SectSub::GameList: return size % sizeof(tagInstituteGameItem) == 0;
    case SectSub::GameMoves: return size % 2 == 0;
    case SectSub::ProposalStatus: return size == sizeof(tagProposalStatus);
    case SectSub::MyProposal: return size == 4;
    case SectSub::Variations: return size == sizeof(tagVariationSummary);
    case SectSub::Proposal:
    case SectSub::ClaimReward: return size == sizeof(tagInstituteReward);
    // A failure reply needs at least four bytes, and anything longer also passes.
    case SectSub::Failure: return size >= 4;
    default: return false;
    }
}

std::string timeLeftText(uint16_t seconds, bool running)
{
    // Empty when no time is left or the game is not running.
    if (seconds == 0 || !running) return std::string();
    char text[16];
    // An hour or more shows h:mm:ss, so 3725 gives 1:02:05; less than an hour shows m:ss, so 125
    // gives 2:05.
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

bool gameIsRunning(uint8_t state)
{
    return state == 4;
}

GameRowPictures gameRowPictures(uint8_t state, uint8_t sideToMove)
{
    GameRowPictures pictures;
    static const char* const kStones[2][5] = {{"status_black_win.png", "status_black_lose.png", "status_black_draw.png",
                                               "status_black_normal.png", "status_black_normal.png"},
                                              {"status_white_lose.png", "status_white_win.png", "status_white_draw.png",
                                               "status_white_normal.png", "status_white_normal.png"}};
    for (int side = 0; side < 2; ++side) {
        // States above 4 lie outside the table, so both stones get blank.png before the table
        // would be indexed.
        if (state > 4) {
            pictures.stone[side] = "blank.png";
        } else if (state == 4 && sideToMove == side) {
            pictures.stone[side] = side == 0 ? "status_black_thinking.png" : "status_white_thinking.png";
        } else {
            pictures.stone[side] = kStones[side][state];
        }
    }
    // The badge follows black's result: state 0 gives win, 1 lose and 2 draw, while running or
    // unknown states give none.
    switch (state) {
    case 0: pictures.badge = "game_result_win.png"; break;
    case 1: pictures.badge = "game_result_lose.png"; break;
    case 2: pictures.badge = "game_result_draw.png"; break;
    default: pictures.badge = "game_result_none.png"; break;
    }
    pictures.corner = gameIsRunning(state) ? "status_ongoing.png" : "status_over.png";
    return pictures;
}

bool showsPlayButton(bool ownGame, uint8_t state, uint8_t sideToMove, int ownSide)
{
    return ownGame && gameIsRunning(state) && int(sideToMove) == ownSide;
}

std::vector<OrderedGame> orderGames(const std::vector<tagInstituteGameItem>& games, uint32_t ownSectId)
{
    std::vector<OrderedGame> ordered;
    size_t end = 0;
    // First pass: own games in list order, one row per side the own sect plays, with side 0 for
    // black and 1 for white. A game where both sides are the own sect gives two rows.
    for (; end < games.size(); ++end) {
        const tagInstituteGameItem& game = games[end];
        // A game with a zero sect skips the second pass as well, so only the own rows found before
        // it are returned.
        if (game.sectA == 0 || game.sectB == 0) {
            // The first pass stops here and adds nothing after it.
            return ordered;
        }
        if (game.sectA == ownSectId) ordered.push_back({game, true, 0});
        if (game.sectB == ownSectId) ordered.push_back({game, true, 1});
    }
    // Second pass: every game without the own sect, in input order, marked as not own with side 0.
    for (const tagInstituteGameItem& game : games)
        if (game.sectA != ownSectId && game.sectB != ownSectId) ordered.push_back({game, false, 0});
    return ordered;
}

bool summaryCellToPoint(uint16_t cell, uint8_t& x, uint8_t& y)
{
    if (cell >= kPassCell) {
        x = y = 255;
        return false;
    }
    // For cell 47 on the 15-wide board this gives x 2 and y 3.
    x = uint8_t(cell % kBoardSize);
    y = uint8_t(cell / kBoardSize);
    return true;
}

std::string pointText(uint8_t x, uint8_t y)
{
    if (x >= kBoardSize || y >= kBoardSize) return std::string();
    // Columns are consecutive letters from A and rows count up from the bottom, so x 2, y 3 gives
    // C12.
    return std::string(1, char('A' + x)) + std::to_string(kBoardSize - y);
}

// votes x 100 / max cut to an integer; the remainder row may exceed 100 but
// never the integer's range.
static int32_t barAgainstLeader(int64_t votes, int32_t max)
{
    // Callers pass a max of at least 1; 30 votes against a leader with 40 gives 75.
    const double percent = double(votes) * 100 / max;
    return percent >= double(INT32_MAX) ? INT32_MAX : int32_t(percent);
}

std::vector<tagVariationInfo> variationRows(const tagVariationSummary& summary)
{
    std::vector<tagVariationInfo> rows;
    const int32_t total = summary.total;
    if (total <= 0) return rows;
    // Copying the packed arrays into aligned locals lets std::max_element work on plain pointers.
    int32_t votes[5];
    uint16_t cells[5];
    for (int i = 0; i < 5; ++i) {
        votes[i] = summary.votes[i];
        cells[i] = summary.cells[i];
    }
    // Clamped to 1 so that all-zero or negative votes cannot divide by zero.
    const int32_t max = std::max(1, *std::max_element(votes, votes + 5));
    int64_t sum = 0;
    // With total 100 and votes 40, 30, 10, 0, 5, the rows get shares 0.4, 0.3, 0.1 and 0.05 and
    // bars 100, 75, 25 and 12. The zero slot is skipped and sum becomes 85.
    for (int i = 0; i < 5; ++i) {
        if (votes[i] <= 0) continue;
        tagVariationInfo row{};
        row.kind = summaryCellToPoint(cells[i], row.x, row.y) ? 0 : 1;
        row.share = float(double(votes[i]) / total);
        row.percent = barAgainstLeader(votes[i], max);
        rows.push_back(row);
        sum += votes[i];
    }
    // When the fifth slot has votes, a remainder row follows with no point and kind 0, which sets
    // it apart from a pass row. In the example it gets 15 votes, share 0.15 and bar 37.
    if (votes[4] > 0) {
        // A server total below the counts would give a negative remainder.
        const int64_t rest = std::max<int64_t>(0, int64_t(total) - sum);
        tagVariationInfo row{};
        row.x = row.y = 255;
        row.share = float(double(rest) / total);
        row.percent = barAgainstLeader(rest, max);
        rows.push_back(row);
    }
    return rows;
}

std::string shareText(float share)
{
    char text[16];
    // A share of 0.375 gives 37.5%.
    std::snprintf(text, sizeof text, "%.1f%%", double(share) * 100);
    return text;
}

int candidateBarPercent(uint32_t votes, uint32_t maxVotes)
{
    // A zero maximum counts as 1. The 64-bit product keeps large vote counts from overflowing, and
    // the result is capped at 100, so 30 of 40 gives 75.
    const uint64_t denominator = maxVotes == 0 ? 1 : maxVotes;
    const uint64_t percent = uint64_t(votes) * 100 / denominator;
    return int(std::min<uint64_t>(percent, 100));
}

bool experienceLevelsUp(uint32_t experience, uint32_t gain)
{
    const uint16_t before = uint16_t(levelFromExperience(experience));
    // The sum is taken in 64 bits and clamped to UINT32_MAX, so a large gain cannot wrap around to
    // a lower experience.
    const uint64_t sum = uint64_t(experience) + gain;
    const uint16_t after = uint16_t(levelFromExperience(sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum)));
    return after > before;
}

ElectionCountdown electionCountdown(int64_t secondsLeft)
{
    constexpr int64_t kDay = 86400;
    ElectionCountdown countdown;
    // Negative times count as zero and leave the countdown hidden.
    int64_t t = secondsLeft > 0 ? secondsLeft : 0;
    // The time is split into three phases at 4 and 2 days left. Each caption counts down to its
    // own phase boundary, so that boundary is subtracted first.
    if (t > 4 * kDay) {
        countdown.caption = "距下届选举开始";
        t -= 4 * kDay;
    } else if (t > 2 * kDay) {
        countdown.caption = "距报名结束";
        t -= 2 * kDay;
    } else {
        countdown.caption = "距投票结束";
    }
    countdown.shown = secondsLeft > 0;
    // A whole day or more shows only the day count; less shows hh:mm:ss. Five days plus 3600 s
    // leave 90000 after the first phase and show 1 day, while two days plus 7265 s show 02:01:05.
    if (t / kDay != 0) {
        countdown.time = std::to_string(t / kDay) + "天";
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(t / 3600), int(t % 3600 / 60), int(t % 60));
        countdown.time = text;
    }
    return countdown;
}

} // namespace institute
