#pragma once
// The plaza's panel numbers, 1..15, with 0 for no panel.

enum class PlazaPanelId : int {
    None = 0,
    UserInfo = 1,
    Manual = 2,
    Message = 3,
    GameSetting = 4,
    Present = 5,
    Arena = 6,
    Match = 7,
    Institute = 8,
    Society = 9,
    Guide = 10,
    Collection = 11,
    RankList = 12,
    PuzzleMatch = 13,
    Store = 14,
    RoomList = 15,
};
