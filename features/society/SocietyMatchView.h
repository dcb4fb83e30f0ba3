#pragma once
// What pages 3 and 4 of the society panel show, worked out from the panel's
// state alone: the institute map and detail, and the exchange stage and
// match. The widgets apply these views; every index a server value picks
// stays inside its widgets (four challenge rows, eight exchange rows, twelve
// institutes).

#include "features/society/SocietyRecords.h"

#include <cstdint>
#include <functional>
#include <string>

// The name of a rule code; "请选择比赛规则" for codes without one.
std::u16string matchRuleName(uint8_t rule);
// The help page of a challenge rule; 0 for none.
int challengeRuleHelpPage(uint8_t rule);
// The picture of a game result code; codes outside the table show "none".
std::string gameResultPicture(uint8_t result);
// Adds a result's points to the two sides.
void addGameResultPoints(uint8_t result, double& left, double& right);
// "%.1f : %.1f".
std::u16string matchScoreText(double left, double right);

// Names: a society's cached name (empty while unknown), an institute's name.
using MatchSocietyNames = std::function<std::u16string(uint32_t societyId)>;
using MatchInstituteNames = std::function<std::u16string(uint32_t instituteId)>;

struct MatchRowView {
    bool visible = false;
    std::u16string left, right;
    // Board numbers and missing players are written in grey.
    bool leftGrey = false, rightGrey = false;
    std::string picture = "game_result_none.png";
};

// A society's logo button: "blank.png" or its logo, with the society as tag.
struct MatchLogoView {
    bool blank = true;
    uint32_t logo = 0;
    uint32_t tag = 0;
};

struct InstituteDetailView {
    bool drawn = false; // false: the detail is left as it is
    std::u16string title;
    bool residentShown = false;
    MatchLogoView resident;
    std::u16string residentName;
    std::u16string rewardTexts[2];
    std::u16string challengerName, defenderName;
    bool rowsShown = false;
    MatchRowView rows[4];
    bool scoreShown = false;
    std::u16string scoreText;
    MatchLogoView challenger, defender;
    // The win mark, placed from the score label.
    bool winShown = false;
    std::string winPicture = "game_result_win.png";
    float winDx = 0, winDy = 0;
    std::u16string infoText;
};
InstituteDetailView instituteDetailView(uint32_t currentInstituteId, uint8_t challengeRule,
                                        const tagInstituteChallenge& detail, const MatchSocietyNames& societyName,
                                        const MatchInstituteNames& instituteName);

struct ChallengeMapView {
    bool flags[12] = {};
    bool viewApplicationsVisible = false;
    std::string statusPicture; // empty: left as it is
    bool enterArenaVisible = false;
};
ChallengeMapView challengeMapView(const tagChallengeOverview& overview);

struct ExchangeView {
    std::u16string stageText;
    bool startExchangeVisible = false;
    bool exchangeEnterArenaVisible = false;

    bool detailDrawn = false; // false: the detail's texts are left as they are
    std::u16string leftName, rightName;
    MatchRowView rows[8];
    bool scoreShown = false;
    std::u16string scoreText;
    MatchLogoView left, right;
    std::u16string matchTimeTitle; // empty: left as it is
    std::u16string tableCountTitle;
    std::u16string ruleTitle;

    bool noAidTicked = false;
    // Time, table count, rule and the no-aid box.
    bool editEnabled = false;
    bool sendEnabled = false, sendVisible = false;
    std::u16string sendTitle; // empty: left as it is
    bool answerEnabled = false, answerVisible = false; // accept and refuse
    bool manualVisible = false;
};
ExchangeView exchangeView(const tagExchangeStage& stage, const tagExchangeMatch& match, uint8_t ownRole,
                          uint32_t ownSocietyId, const MatchSocietyNames& societyName);
