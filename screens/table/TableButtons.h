#pragma once
// The checks behind the table window's own buttons, apart from the widgets:
// when leaving asks first, what the voice join button does, which chat
// channel comes next and which colour the next commentary stone gets.

#include <cstdint>

namespace tablebuttons {

inline constexpr const char16_t* kLeaveQuestion = u"您正在游戏中，确实要强行退出吗？";
inline constexpr const char16_t* kNoStonesText = u"棋盘上尚无棋子！";
inline constexpr const char* kHideStoneIndexKey = "HideStoneIndex";

// The room stage of a closed room: leaving asks nothing then.
inline constexpr int kRoomClosedStage = 5;
inline constexpr uint8_t kPlayingStatus = 4;

// Asks first only while the room is open and the own user plays at this table.
bool leaveAsksFirst(int roomStage, bool ownUserKnown, uint8_t ownStatus, bool ownUserAtThisTable);

enum class VoiceJoin {
    Quit, // in this table's room: leave it
    JoinedElsewhere, // "您已经加入了其他语音组，请先退出。"
    Busy, // "处理中，请稍后。"
    AnchorNational, // seated, lecture: national room, role 3
    AnchorTeam, // seated: team room, role 3
    ListenerNational, // onlooker at a lecture: national room, role 1
    OnlookerRefused, // "受到桌主邀请的旁观者才可加入语言聊天。"
};
inline constexpr uint8_t kLectureMode = 4;

VoiceJoin decideVoiceJoin(bool inThisTablesRoom, bool joinedElsewhere, bool joining, bool seatedHere, uint8_t mode);

// 1 public, 3 comment. Seated players stay public; onlookers in arena and
// wealth rooms (kinds 1 and 2) stay on comment; other onlookers toggle.
uint8_t nextChatChannel(bool seatedHere, uint16_t roomKind, uint8_t current);

// Placement modes: 0 alternate, 1 black, 2 white, 3 letters. The next colour:
// 1 black, 2 white, 65 the letter A.
uint8_t placementNextColour(uint8_t mode, int stonesOnBoard);

} // namespace tablebuttons
