// The society replies with random subs and bodies. Byte 0 picks the panel
// (built or not) and whether a room record is offered, byte 1 the sub (500..575,
// 900, 901), the rest is the body. With bit 2 of byte 0 set, the body is cut
// into records of the list byte 1 picks, which go straight into that list and
// through its operations. With bit 3 set, the body is a society chat message
// (main 30, byte 1 picks the sub). This build has no resources, so the built
// panel and the lists run with their frames missing.

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/tagUserData.h"
#include "engine/2d/Scene.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPanel.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/QuietPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "widgets/AwardPanel.h"

#include <stdlib.h>

#include <algorithm>

namespace {

// The shared quiet plaza, with a room the fuzz bytes may show.
struct RoomPlaza : qptest::QuietPlaza {
    tagUserData* roomOwnUserData() override { return roomShown ? &roomOwn : nullptr; }
    bool roomShown = false;
    tagUserData roomOwn{};
};

struct Fixture {
    Fixture()
    {
        // Leaving a society and hiding the panel write chat histories.
        ::setenv("APPDATA", folder.path().c_str(), 1);
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().silver = 1000;
        scene = cocos2d::Scene::create();
        engine.show(scene);
        award = AwardPanel::create();
        scene->addChild(award);
        for (SocietyPanel*& panel : panels) {
            panel = SocietyPanel::create();
            panel->setRequester(&plaza);
            panel->setAwardPanel(award);
            scene->addChild(panel);
        }
        panels[1]->show(true);
        members = SocietyMemberListControl::create();
        funds = SocietyFundListControl::create();
        applications = SocietyApplyListControl::create();
        exchanges = SocietyExchangeListControl::create();
        ranks = SocietyRankListControl::create();
        recruits = SocietyRecruitListControl::create();
        searches = SocietySearchListControl::create();
        challengers = ChallengeApplicationListControl::create();
        for (ListControlBase* list :
             {static_cast<ListControlBase*>(members), static_cast<ListControlBase*>(funds),
              static_cast<ListControlBase*>(applications), static_cast<ListControlBase*>(exchanges),
              static_cast<ListControlBase*>(ranks), static_cast<ListControlBase*>(recruits),
              static_cast<ListControlBase*>(searches), static_cast<ListControlBase*>(challengers)})
            scene->addChild(list);
    }
    qptest::EngineHarness engine;
    qptest::ScratchFolder folder{"qp-society-fuzz"};
    CGlobalUserInfo userInfo;
    RoomPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    AwardPanel* award = nullptr;
    SocietyPanel* panels[2] = {};
    SocietyMemberListControl* members = nullptr;
    SocietyFundListControl* funds = nullptr;
    SocietyApplyListControl* applications = nullptr;
    SocietyExchangeListControl* exchanges = nullptr;
    SocietyRankListControl* ranks = nullptr;
    SocietyRecruitListControl* recruits = nullptr;
    SocietySearchListControl* searches = nullptr;
    ChallengeApplicationListControl* challengers = nullptr;
};

Fixture* g_fixture = nullptr;

// Each whole record of the body into the list; the lists start again when long.
template <typename Record, typename List, typename Visit>
void fuzzSocietyRecords(List* list, const uint8_t* body, size_t size, Visit visit)
{
    if (list->getItemCount() > 64) list->clearItems();
    for (size_t at = 0; at + sizeof(Record) <= size; at += sizeof(Record)) {
        Record record;
        if (decodeSocietyRecord(body + at, sizeof(Record), record)) visit(record);
    }
}

void fuzzSocietyList(uint8_t which, const uint8_t* body, size_t size)
{
    Fixture& f = *g_fixture;
    switch (which % 8) {
    case 0:
        fuzzSocietyRecords<tagSocietyMemberItem>(f.members, body, size, [&](const tagSocietyMemberItem& r) {
            f.members->addItem(r);
            tagSocietyMemberItem changed = r;
            changed.matchBoard = uint8_t(r.matchBoard ^ r.role);
            f.members->updateItem(changed);
            f.members->setOnline(r.userId);
            f.members->updateAvatar(r.userId, r.customFaceVersion);
            if (r.role & 1) f.members->clearOnlineMarks();
            if (r.vipLevel & 1) f.members->removeItem(f.members->findItem(r.userId));
        });
        break;
    case 1:
        fuzzSocietyRecords<tagSocietyFundItem>(f.funds, body, size,
                                               [&](const tagSocietyFundItem& r) { f.funds->addItem(r); });
        break;
    case 2:
        fuzzSocietyRecords<tagSocietyApplyItem>(f.applications, body, size,
                                                [&](const tagSocietyApplyItem& r) { f.applications->addItem(r); });
        break;
    case 3:
        fuzzSocietyRecords<tagSocietyExchangeRecord>(f.exchanges, body, size, [&](const tagSocietyExchangeRecord& r) {
            static const std::u16string known = u"已知的棋社";
            f.exchanges->addItem(
                makeExchangeItem(r, [](uint32_t id) -> const char16_t* { return id & 1 ? known.c_str() : nullptr; }));
            f.exchanges->updateSocietyName(r.sideB, boundedText(&r, sizeof r / sizeof(char16_t)));
        });
        break;
    case 4:
        fuzzSocietyRecords<tagSocietyRankItem>(f.ranks, body, size,
                                               [&](const tagSocietyRankItem& r) { f.ranks->addItem(r); });
        break;
    case 5:
        fuzzSocietyRecords<tagSocietyRecruitItem>(f.recruits, body, size,
                                                  [&](const tagSocietyRecruitItem& r) { f.recruits->addItem(r); });
        break;
    case 6:
        fuzzSocietyRecords<tagSocietySearchItem>(f.searches, body, size,
                                                 [&](const tagSocietySearchItem& r) { f.searches->addItem(r); });
        break;
    default:
        fuzzSocietyRecords<tagSocietyChallengeApplicationItem>(
            f.challengers, body, size, [&](const tagSocietyChallengeApplicationItem& r) { f.challengers->addItem(r); });
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_fixture = new Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    if (choice & 4) {
        qptest::FuzzBody body(data + 2, size - 2);
        fuzzSocietyList(data[1], body.data(), body.size());
        g_fixture->engine.step(1, 0.0f);
        return 0;
    }
    if (choice & 8) {
        // The society chat's messages, subs 99..107 of main 30.
        qptest::FuzzBody body(data + 2, size - 2);
        const uint32_t command = 30u | uint32_t(99 + data[1] % 9) << 16;
        g_fixture->panels[1]->chat().onChatMessage(command, body.data(),
                                                   uint16_t(std::min<size_t>(body.size(), 65535)));
        g_fixture->engine.step(1, 0.0f);
        return 0;
    }
    const uint16_t sub = data[1] < 76 ? uint16_t(500 + data[1]) : (data[1] & 1 ? 901 : 900);
    g_fixture->plaza.roomShown = choice & 2;
    SocietyPanel* panel = g_fixture->panels[choice & 1];
    qptest::FuzzBody body(data + 2, size - 2);
    panel->onSocietyMessage(sub, body.data(), body.size());
    // A hidden built panel comes back, so every reply meets the built widgets.
    if (panel == g_fixture->panels[1] && !panel->isVisible()) panel->show(true);
    g_fixture->engine.step();
    return 0;
}
