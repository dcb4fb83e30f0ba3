// One very long chat line from another player in the 422-wide hall chat
// view: main-thread CPU of the frame that lays it out, and of each short
// line added after it while the long one stays in the view. Texts: full
// stops, mixed Chinese and Latin with spaces, and emoticon codes.
#include "tests/widgets-chat/ChatFixture.h"

#include "widgets/CRichEditMessage.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

using namespace cocos2d;

namespace {

constexpr int kShortLines = 8;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::u16string repeated(const std::u16string& pattern, size_t length)
{
    std::u16string text;
    while (text.size() < length) text += pattern;
    text.resize(length);
    return text;
}

std::u16string emoticonCodes(size_t length)
{
    std::u16string text;
    for (int i = 0; text.size() < length; ++i) {
        std::string code = "#e" + std::to_string(i % 45) + "x";
        text.append(code.begin(), code.end());
    }
    text.resize(length);
    return text;
}

std::u16string longText(int kind, size_t length)
{
    switch (kind) {
    case 0: return repeated(u"。", length);
    case 1: return repeated(u"今天下棋 good game 再来一盘 ok ", length);
    default: return emoticonCodes(length);
    }
}

void BM_LongChatLine(benchmark::State& state)
{
    qptest::EngineHarness engine;
    widgettest::addWidgetFrames();
    chattest::searchChatResources();
    Scene* scene = Scene::create();
    engine.show(scene);
    const std::u16string text = longText(int(state.range(0)), size_t(state.range(1)));

    double longMs = 0, shortMs = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        CRichEditMessage* view = CRichEditMessage::create();
        view->setContentSize(Size(422, 550));
        scene->addChild(view);
        view->addSystemMessage(u"欢迎来到五子棋房间");
        engine.step();

        double start = threadCpuMs();
        view->addChatMessage(9, u"visitor", 0, 1, 0, 0, 1, text);
        engine.step();
        longMs += threadCpuMs() - start;

        start = threadCpuMs();
        for (int i = 0; i < kShortLines; ++i) {
            view->addChatMessage(7, u"alice", 0, 1, 0, 0, 1, u"大家好，一起下一盘吧 ok");
            engine.step();
        }
        shortMs += (threadCpuMs() - start) / kShortLines;
        ++runs;
        scene->removeChild(view);
        engine.step();
    }
    state.counters["long_line_ms"] = longMs / double(runs);
    state.counters["short_line_ms"] = shortMs / double(runs);
}
// Args: kind (0 full stops, 1 mixed, 2 emoticon codes), characters.
BENCHMARK(BM_LongChatLine)->ArgsProduct({{0, 1, 2}, {1000, 8000, 32000}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
