#pragma once
// The lectures the plaza server announces (plaza main 13 sub 383), one
// 740 x 120 row each: the state icon and three lines. Rows are read only.

#include "widgets/ListControlBase.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct tagLectureInfo {
    uint8_t unread[5];
    uint8_t state; // 0 preparing, 1 running, 2 over, 3 cancelled
    uint8_t unread2[6];
    char16_t teacher[11]; // line 1, first text
    char16_t title[32]; // line 1, second text
    char16_t line3[32];
    char16_t line2[31];
    uint16_t unread3;
};
#pragma pack(pop)
static_assert(sizeof(tagLectureInfo) == 226, "a lecture is 226 bytes");
static_assert(offsetof(tagLectureInfo, state) == 5, "state at 5");
static_assert(offsetof(tagLectureInfo, teacher) == 12, "line 1 first text at 12");
static_assert(offsetof(tagLectureInfo, title) == 34, "line 1 second text at 34");
static_assert(offsetof(tagLectureInfo, line3) == 98, "line 3 at 98");
static_assert(offsetof(tagLectureInfo, line2) == 162, "line 2 at 162");

namespace lectures {
constexpr uint16_t kMain = 13;
constexpr uint16_t kSub = 383;
// "status_over.png" for a state the client does not know.
std::string stateIcon(uint8_t state);
// The three lines of a row, each read within its field.
struct LectureLines {
    std::string line1, line2, line3;
};
LectureLines lectureLines(const tagLectureInfo& lecture);
} // namespace lectures

class LectureListControl : public ListControlBase {
public:
    static constexpr float kRowWidth = 740;
    static constexpr float kRowHeight = 120;

    CREATE_FUNC(LectureListControl)

    void addItem(const tagLectureInfo& lecture);
    void clearItems();
    int getItemCount() const { return int(_lectures.size()); }
    const tagLectureInfo* getItem(int index) const
    {
        return index >= 0 && index < int(_lectures.size()) ? &_lectures[size_t(index)] : nullptr;
    }

private:
    std::vector<tagLectureInfo> _lectures;
};
