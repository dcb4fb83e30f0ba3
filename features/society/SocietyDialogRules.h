#pragma once
// The checks of the society dialogs as pure functions: the text checks of a
// name, a declaration, a notice and a recruit text, and the gates of
// creating, joining, leaving, donating and recruiting. The panel runs the
// dialogs; these say what each step leads to. The server checks rights
// again: these only spare the player a pointless request.

#include <cstdint>
#include <functional>
#include <string>

// True when no filtered word occurs in the text (ResourceManager::isTextClean in the panel).
using SocietyTextCleanCheck = std::function<bool(const std::u16string&)>;

constexpr uint32_t kSocietyFoundingSilver = 3000;
constexpr uint32_t kSocietyFoundingExperience = 1000;
constexpr uint32_t kSocietyDonateExperience = 1000;
constexpr uint32_t kSocietyDonateStep = 1000;
constexpr uint32_t kSocietyJoinExperience = 100;
constexpr uint32_t kSocietyRecruitFund = 1000;

// A text check: passed, or refused with its message (empty: refused without
// one, for a text longer than its dialog lets through).
struct SocietyTextCheck {
    bool passed = true;
    std::u16string refusal;
};

// The name of a new society: 2..10 units, then the filter, then no blank.
SocietyTextCheck checkSocietyName(const std::u16string& name, const SocietyTextCleanCheck& isClean);

enum class SocietyText { declaration, notice, recruit };
// Longest text of each kind in UTF-16 units: 40, 60 and 30.
size_t societyTextLimit(SocietyText kind);
// Empty texts pass; a filtered word is refused with the kind's message.
SocietyTextCheck checkSocietyText(SocietyText kind, const std::u16string& text, const SocietyTextCleanCheck& isClean);

bool isSocietyManager(uint8_t role);

// The create button.
enum class SocietyCreateStep { nothing, experienceToast, silverNotice, confirm };
SocietyCreateStep societyCreateStep(uint32_t ownSocietyId, uint32_t experience, uint32_t silver);

// The join button, for the society shown (currentSociety).
enum class SocietyJoinStep { nothing, experienceToast, send };
SocietyJoinStep societyJoinStep(uint32_t ownSocietyId, uint32_t shownSocietyId, uint32_t experience);

// The quit button: the president stays.
bool mayLeaveSociety(uint8_t role);

// The donate button. With exactly one step of silver no number dialog can
// exist (its minimum must be below its maximum): a yes/no question stands
// for it.
struct SocietyDonatePlan {
    enum class Step { refuse, confirmOneStep, chooseAmount };
    Step step = Step::refuse;
    std::u16string refusal;
    uint32_t min = 0, max = 0, start = 0, increment = 0;
};
SocietyDonatePlan societyDonatePlan(uint32_t silver, uint32_t experience);

// The recruit button: the fund is known only when the society shown is the
// player's own.
struct SocietyRecruitGate {
    bool allowed = false;
    std::u16string refusal;
};
SocietyRecruitGate societyRecruitGate(uint8_t role, uint32_t ownSocietyId, uint32_t shownSocietyId, uint32_t shownFund);
