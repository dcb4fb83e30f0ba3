#include "game/records/RecordSaving.h"

#include "engine/2d/Node.h"
#include "engine/platform/AtomicFile.h"
#include "game/records/LibraryFile.h"
#include "game/records/MoveNode.h"
#include "platform/ISaveFileChooser.h"
#include "widgets/QuickMessageLayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>

using namespace cocos2d;

namespace {
constexpr float kSavedSeconds = 0.5f;
constexpr float kFailedSeconds = 1.5f;

bool isPass(uint8_t colour)
{
    return colour == kPassBlack || colour == kPassWhite;
}
bool isLetter(uint8_t colour)
{
    return colour >= kLetterFirst && colour <= kLetterLast;
}

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A record goes where the player chose, as any other document: the usual
// mode for new files.
mode_t modeForNewFiles()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Tells a save whose answer comes later whether its screen still lives: a
// child dies with its parent. The screen is not retained, since the answer
// may come from a prompt on that very screen, which would then never go.
class ScreenLife : public Node {
public:
    static ScreenLife* attachTo(Node* screen)
    {
        auto* life = new (std::nothrow) ScreenLife;
        if (!life) return nullptr;
        // Owned by the screen alone, so it goes with the screen even within
        // the frame.
        screen->addChild(life);
        life->release();
        return life;
    }
    ~ScreenLife() override { *_alive = false; }
    std::shared_ptr<bool> alive() const { return _alive; }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

void showToast(Node* screen, const char16_t* text, float seconds)
{
    if (!screen) return;
    QuickMessageLayer::showOn(screen, text, seconds);
}
} // namespace

void writeRecordNodes(LibraryFile& file, const CGameLogic::MoveList& moves)
{
    file.writeHeader();
    const int count = moves.GetSize();
    bool rootDecided = false;
    for (int i = 0; i < count; ++i) {
        const tagStoneInfo& move = *moves.GetAt(i);
        if (isLetter(move.colour)) continue;
        if (!rootDecided) {
            // A record that opens on the centre needs no empty root before it.
            const bool centreStone = !isPass(move.colour) && move.x == 7 && move.y == 7;
            if (!centreStone) file.writeNode(MoveNode(0, 0));
            rootDecided = true;
        }
        if (isPass(move.colour)) {
            MoveNode pass(255, 255);
            pass.setComment(kPassComment);
            file.writeNode(pass);
            file.writeComment(kPassComment);
        } else {
            file.writeNode(MoveNode(move.x + 1, move.y + 1));
        }
    }
    if (!rootDecided && count > 0) file.writeNode(MoveNode(0, 0));
}

RecordWriteResult writeGameRecordFile(const std::string& path, const CGameLogic::MoveList& moves,
                                      const LibraryFileFactory& makeFile)
{
    AtomicFile target(path, modeForNewFiles());
    if (!target.open()) return RecordWriteResult::OpenFailed;
    std::unique_ptr<LibraryFile> file = makeFile ? makeFile() : std::make_unique<LibraryFile>();
    // The writer closes its own copy; the target keeps one to sync before the rename.
    if (!file->attach(target.duplicateDescriptor())) return RecordWriteResult::OpenFailed;
    writeRecordNodes(*file, moves);
    if (!file->close() || !target.commit()) return RecordWriteResult::WriteFailed;
    return RecordWriteResult::Saved;
}

void saveGameRecord(Node* screen, const CGameLogic::MoveList& moves, ISaveFileChooser& chooser, std::string& lastName,
                    LibraryFileFactory makeFile)
{
    SaveFileRequest request;
    request.lastName = lastName;
    ScreenLife* life = screen ? ScreenLife::attachTo(screen) : nullptr;
    std::shared_ptr<bool> alive = life ? life->alive() : std::make_shared<bool>(screen == nullptr);
    CGameLogic::MoveList copy(moves);
    chooser.chooseSaveFile(request, [screen, life, alive, copy, &lastName, makeFile](std::optional<std::string> path) {
        // A screen gone before the answer takes no toast and no name (it
        // may own lastName); the chosen file is still written.
        const bool live = *alive;
        if (path) {
            if (live) lastName = baseNameOf(*path);
            const bool saved = writeGameRecordFile(*path, copy, makeFile) == RecordWriteResult::Saved;
            if (live)
                showToast(screen, saved ? kRecordSavedText : kRecordSaveFailedText,
                          saved ? kSavedSeconds : kFailedSeconds);
        }
        if (live && life) life->removeFromParent();
    });
}
