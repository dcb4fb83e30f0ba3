// Cost of making and laying out the 200 labels of a busy screen (mixed CJK
// and Latin, some wrapped, some outlined) once the glyph caches are warm.
// Drawing them is part of the frame benchmark in bench/engine.
#include "engine/2d/Label.h"
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace cocos2d;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kTexts[] = {
    "青枰弈苑",          "第12局 黑方胜",  "Player_2048 joined the room",
    "五子棋 Renju 规则", "房间 7 · 桌 15", "今天的对局真精彩，再来一盘吧！",
    "Silver: 1,234,567", "禁手",           "Time 05:00",
    "观战 3 人",
};

Label* makeLabel(int i)
{
    Label* label = Label::createWithTTF(kTexts[i % 10], kFont, float(18 + (i % 4) * 4));
    if (i % 5 == 0) label->setMaxLineWidth(160);
    if (i % 7 == 0) label->enableOutline(Color4B::BLACK, 2);
    label->setPosition(float(60 + (i % 10) * 120), float(20 + (i / 10) * 34));
    return label;
}

void BM_Create200Labels(benchmark::State& state)
{
    Node* warm = Node::create();
    for (int i = 0; i < 200; ++i) warm->addChild(makeLabel(i));
    for (auto _ : state) {
        float total = 0;
        for (int i = 0; i < 200; ++i) total += makeLabel(i)->getContentSize().width;
        benchmark::DoNotOptimize(total);
        PoolManager::getInstance()->drain();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Create200Labels)->Unit(benchmark::kMillisecond);

// Rich-text relayouts set new strings on existing labels.
void BM_Restring200Labels(benchmark::State& state)
{
    std::vector<Label*> labels;
    for (int i = 0; i < 200; ++i) {
        labels.push_back(makeLabel(i));
        labels.back()->retain();
    }
    int round = 0;
    for (auto _ : state) {
        float total = 0;
        ++round;
        for (int i = 0; i < 200; ++i) {
            labels[size_t(i)]->setString(kTexts[(i + round) % 10]);
            total += labels[size_t(i)]->getContentSize().width;
        }
        benchmark::DoNotOptimize(total);
    }
    for (Label* label : labels) label->release();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Restring200Labels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
