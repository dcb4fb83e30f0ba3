/*
 * Runs one RenjuAI search on a background thread: start refuses while a search is running and
 * joins the previous thread, and wait joins and returns the stored answer.
 */
#include "game/renju/RenjuSearchWorker.h"

#include "game/renju/RenjuAI.h"

RenjuSearchWorker::~RenjuSearchWorker() {
    if (thread_.joinable()) thread_.join();
}

bool RenjuSearchWorker::start(RenjuAI& ai, int level, int seconds) {
    if (running()) return false;
    if (thread_.joinable()) thread_.join();
    finished_.store(false);
    answer_ = Answer{};
    thread_ = std::thread([this, &ai, level, seconds] {
        Answer answer;
        answer.result = ai.search(answer.x, answer.y, level, seconds);
        answer_ = answer;
        finished_.store(true);
    });
    return true;
}

RenjuSearchWorker::Answer RenjuSearchWorker::wait() {
    if (thread_.joinable()) thread_.join();
    return answer_;
}
