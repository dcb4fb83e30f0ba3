#pragma once
// The one way a game is saved as a RenLib record, shared by the records
// panel and the game table: ask for a path, write the record beside it under
// a temporary name, put it in place only after a clean close, and tell the
// player on the caller's screen whether it worked.

#include "game/rules/CGameLogic.h"

#include <functional>
#include <memory>
#include <string>

class ISaveFileChooser;
class LibraryFile;
namespace cocos2d {
class Node;
}

enum class RecordWriteResult { Saved, OpenFailed, WriteFailed };

using LibraryFileFactory = std::function<std::unique_ptr<LibraryFile>()>;

inline constexpr const char16_t* kRecordSavedText = u"棋谱已保存！";
inline constexpr const char16_t* kRecordSaveFailedText = u"棋谱保存失败！";
inline constexpr const char16_t* kPassComment = u"放弃一手";

// The header and one straight line of nodes: an empty root first unless the
// first stone or pass is a stone on the centre; passes carry "放弃一手";
// letter marks leave no node.
void writeRecordNodes(LibraryFile& file, const CGameLogic::MoveList& moves);

// Writes the whole record to path; an existing file there keeps its bytes
// unless everything was written. makeFile defaults to a plain LibraryFile.
RecordWriteResult writeGameRecordFile(const std::string& path, const CGameLogic::MoveList& moves,
                                      const LibraryFileFactory& makeFile = {});

// The chooser opens with the caller's last name (updated to the chosen one);
// a cancel does nothing; otherwise the record is written and a toast says
// "棋谱已保存！" or "棋谱保存失败！" on screen at z 1000. The screen is not
// kept alive for the answer: once it is gone the chosen file is still
// written, without toast or name; lastName must live as long as the screen
// (a member of the screen serves).
void saveGameRecord(cocos2d::Node* screen, const CGameLogic::MoveList& moves, ISaveFileChooser& chooser,
                    std::string& lastName, LibraryFileFactory makeFile = {});
