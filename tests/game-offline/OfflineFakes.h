/*
 * A RecordingView turns each display call into either a log entry or a typed record, and
 * ScriptedEngine serves both rule slots of the controller. OfflineRig builds one view and one
 * controller, hands the controller two ScriptedEngines while keeping raw pointers to them, and
 * feeds it the rig's own seconds counter and draws queue as clock and random source. Tests drive
 * the controller through start, play and settle, then read the view and the engine counters.
 * Searches run away from the test thread (ThinkingIsSetBeforeTheWorkerRuns polls for onSearch
 * without calling frame), so the hold/release/stop handshake is guarded by a mutex and condition
 * variable, and the counters the test polls are atomics.
 */
#pragma once
// Stand-ins for the offline game's screen and engines: the view writes what
// it is told into a log; the engine answers from a script, can hold its
// search until released or stopped, and can judge with the real renju rules.

#include "game/rules/IOfflineEngine.h"
#include "screens/offline/IOfflineGameView.h"
#include "screens/offline/OfflineGameController.h"
#include "screens/offline/OfflineRenjuEngine.h"
#include "tests/support/AnswerWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace offlinetest {

// Keeps two kinds of record. events is the ordered log that logged() searches. stones, results,
// toasts, status, caption and clickMask are compared directly. showTitle, setClickMask and
// showToast write only to the typed records, so they never appear in events.
class RecordingView : public IOfflineGameView {
public:
    void startBoard() override { log("start"); }
    void drawStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override
    {
        stones.push_back({x, y, colour, number});
        // The move number is kept in stones but left out of the log, so a black stone at (7, 7)
        // logs "stone 7,7 c1" whatever its number.
        log("stone " + std::to_string(x) + "," + std::to_string(y) + " c" + std::to_string(colour));
    }
    // logged() matches whole entries, so a check for "takeback" does not match "takeback sound";
    // this lets tests tell a sounded pair undo from a silent single one.
    void takeBackStone(bool withSound) override { log(withSound ? "takeback sound" : "takeback"); }
    void clearBoard() override { log("clear"); }
    void setClickMask(uint8_t mask) override { clickMask = mask; }
    void showFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override
    {
        log("five " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
            std::to_string(y2));
    }
    void showForbiddenPoint(uint8_t x, uint8_t y) override
    {
        log("forbidden " + std::to_string(x) + "," + std::to_string(y));
    }
    void showTitle(const std::string& s, const std::string& c) override { status = s, caption = c; }
    void showResult(GameResult result) override
    {
        // Stored as the enum's integer value so tests can compare against plain numbers such as 4,
        // 5 or 6.
        const int kind = int(result);
        results.push_back(kind);
        log("result " + std::to_string(kind));
    }
    // The duration is ignored; only the texts are kept, in the order shown.
    void showToast(const std::u16string& text, float) override { toasts.push_back(text); }
    void playSound(uint16_t index) override { log("sound " + std::to_string(index)); }
    void leaveScreen() override { log("leave"); }

    // An exact match against any entry in the log; an empty log gives false.
    bool logged(const std::string& entry) const
    {
        for (const auto& e : events)
            if (e == entry) return true;
        return false;
    }

    struct Stone {
        uint8_t x, y, colour, number;
    };
    std::vector<std::string> events;
    std::vector<Stone> stones;
    std::vector<int> results;
    std::vector<std::u16string> toasts;
    std::string status, caption;
    // -1 means setClickMask was never called; tests expect 0 once a game has ended.
    int clickMask = -1;

private:
    void log(const std::string& e) { events.push_back(e); }
};

// Answers from a queue of moves, else the first empty cell from (0, 0).
class ScriptedEngine : public IOfflineEngine {
public:
    // With renjuJudge, each newGame, placeStone and undoMove is mirrored into a real
    // OfflineRenjuEngine, so placeStone returns a real judgement; without it placeStone always
    // returns kNothing.
    explicit ScriptedEngine(bool renjuJudge = false)
    {
        if (renjuJudge) judge = std::make_unique<OfflineRenjuEngine>();
    }

    // Counts starts so tests can see which engine a start reached; answers, hold and released are
    // left as they are.
    void newGame() override
    {
        ++newGames;
        placed.clear();
        stop = false;
        if (judge) judge->newGame();
    }
    int placeStone(int x, int y) override
    {
        placed.push_back({x, y});
        return judge ? judge->placeStone(x, y) : kNothing;
    }
    void undoMove() override
    {
        // Counted even when nothing is placed, so the count shows how often the controller asked.
        ++undos;
        if (!placed.empty()) placed.pop_back();
        if (judge) judge->undoMove();
    }
    void search(int level, uint8_t& x, uint8_t& y) override
    {
        lastLevel = level;
        ++searches;
        // The counter rises whenever search returns, by any path, so searchesEnded lags searches
        // only while a search is inside.
        struct Ended {
            std::atomic<int>& count;
            ~Ended() { ++count; }
        } ended{searchesEnded};
        // Runs on the searching thread before any wait, so it sees the controller's state as the
        // search begins.
        if (onSearch) onSearch();
        {
            std::unique_lock<std::mutex> lock(mutex);
            // This branch ignores both stop and hold: only release() or the time bound ends the
            // wait.
            if (holdThroughStop) {
                // Bounded, so a controller that waits for its worker fails instead of hanging.
                cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
            } else {
                // With hold false this passes at once; otherwise it waits for release() or
                // requestStop().
                cv.wait(lock, [&] { return !hold || released || stop; });
            }
            // One release serves one search; a release that comes before a held search starts lets
            // that search pass at once.
            released = false;
        }
        // Checked after the wait, so a search released after requestStop still returns no move and
        // leaves answers untouched.
        if (stop) {
            x = y = 255;
            return;
        }
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            x = uint8_t(a.first), y = uint8_t(a.second);
            return;
        }
        // Scans cells as i = x * 15 + y. For example, with only the human's (7, 7) in placed, i =
        // 0 is free and the answer is (0, 0).
        for (int i = 0; i < 225; ++i) {
            bool used = false;
            for (auto& p : placed) used = used || (p.first * 15 + p.second == i);
            if (!used) {
                x = uint8_t(i / 15), y = uint8_t(i % 15);
                return;
            }
        }
        // Every cell is taken: no move.
        x = y = 255;
    }
    void requestStop() override
    {
        // stop is set under the mutex so a search between its predicate check and its wait cannot
        // miss the notify.
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        ++stopRequests;
        cv.notify_all();
    }
    // Neither locks nor notifies; it only affects searches that check the flag later.
    void clearStop() override { stop = false; }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }

    // Taken from the front, one per unstopped search; each value is cast to uint8_t, so {255, 255}
    // gives the no-move answer.
    std::deque<std::pair<int, int>> answers;
    std::vector<std::pair<int, int>> placed;
    std::function<void()> onSearch;
    // Clearing hold does not wake a waiting search; only release() or requestStop() does.
    std::atomic<bool> hold{false};
    std::atomic<bool> stop{false};
    // Holds the search on past a stop request, until released.
    std::atomic<bool> holdThroughStop{false};
    std::atomic<int> searches{0};
    std::atomic<int> searchesEnded{0};
    std::atomic<int> lastLevel{-1}; // of the latest search
    int newGames = 0, undos = 0, stopRequests = 0;

private:
    std::unique_ptr<OfflineRenjuEngine> judge;
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
};

// A controller with scripted engines, a settable clock and a scripted random source.
struct OfflineRig {
    // Declared before controller, so it is built first and already exists when the controller is
    // constructed from it.
    RecordingView view;
    OfflineGameController controller{view};
    // Raw pointers kept after the constructor passes ownership to the controller; they are used
    // only while the rig and its controller live.
    ScriptedEngine* freeEngine = nullptr;
    ScriptedEngine* renjuEngine = nullptr;
    // Only tests move this value; nothing advances it on its own.
    int64_t seconds = 1000;
    std::deque<int> draws;

    // Only the renju engine gets the real judge; the free-style engine's placeStone always returns
    // kNothing.
    explicit OfflineRig(bool renjuJudge = true)
    {
        auto f = std::make_unique<ScriptedEngine>();
        auto r = std::make_unique<ScriptedEngine>(renjuJudge);
        freeEngine = f.get();
        renjuEngine = r.get();
        controller.setEngines(std::move(f), std::move(r));
        controller.setClock([this] { return seconds; });
        controller.setRandom([this] {
            // With the queue empty every draw is 0.
            if (draws.empty()) return 0;
            int r = draws.front();
            draws.pop_front();
            return r;
        });
    }

    void start(int mode, int level, int rule)
    {
        // The three choices come before start(), which is where a chosen rule takes effect.
        controller.chooseMode(mode);
        controller.chooseLevel(level);
        controller.chooseRule(rule);
        controller.start();
    }

    // Frames until the computer's worker has been collected.
    bool settle(const qptest::WaitSite& site = {})
    {
        return qptest::waitWithoutFrames(
            [&] {
                controller.frame();
                return !controller.computerBusy();
            },
            site);
    }

    void play(int x, int y)
    {
        // A refused click still settles, which returns at once when no search is running.
        controller.boardClick(uint8_t(x), uint8_t(y));
        settle();
    }
};

} // namespace offlinetest
