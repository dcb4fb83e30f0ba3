/*
 * Gives every profile test a freshly built UserInfoPanel wired to a recording ProfilePlaza, with
 * the global user swapped for one whose id is kOwnId and a clock value the test can change between
 * calls. SetUp points the app data and writable paths at a scratch folder before the engine
 * starts, then installs the user and builds the panel. TearDown releases the panel, restores the
 * previous global user and then stops the engine. The put helpers write little-endian reply
 * bodies, bytesOf copies a record's raw memory, and relationReply and userReply feed a body to the
 * panel's two message handlers.
 */
#pragma once
// A built profile panel on the headless engine, attached to a recording
// plaza, with a logged-in player and a clock the test turns.

#include "ProfilePlaza.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/TextHelpers.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "features/profile/UserInfoPanel.h"

#include <cstdlib>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace profiletest {

constexpr uint32_t kOwnId = 5001;

// Low byte first, so 0x1389 is written as 0x89, 0x13.
inline void put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// Four bytes, low byte first: kOwnId 5001 becomes 89 13 00 00.
inline void put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
}

inline void putText(std::vector<uint8_t>& bytes, const std::u16string& text)
{
    // Each UTF-16 unit becomes two bytes; no terminating unit is added.
    for (char16_t unit : text) put16(bytes, uint16_t(unit));
}

// Copies sizeof record bytes as they lie in memory, padding included, in host order.
template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(begin, begin + sizeof record);
}

// Starts from a zeroed item, so name units past the copied ones stay zero; at most 11 units of the
// name are copied.
inline tagUserRelationshipItem relation(uint32_t a, uint32_t b, uint8_t kind, const std::u16string& name = u"对手")
{
    tagUserRelationshipItem item{};
    item.userIdA = a;
    item.userIdB = b;
    item.kind = kind;
    for (size_t i = 0; i < name.size() && i < 11; ++i) item.nickname[i] = name[i];
    return item;
}

class ProfileTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // Faces are looked for and settings written in the test's own folder.
        ASSERT_TRUE(scratch.ok());
        ::setenv("APPDATA", scratch.path().c_str(), 1);
        cocos2d::FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        // Drops any UserDefault instance made earlier, so it is not reused from another test's
        // folder.
        cocos2d::UserDefault::destroyInstance();
        qptest::EngineTest::SetUp();
        // Kept so TearDown can put the previous global user back.
        previousUser = CGlobalUserInfo::instance;
        user.user().userId = kOwnId;
        CGlobalUserInfo::instance = &user;
        rebuildPanel();
    }
    // A new built panel and a plaza that has recorded nothing.
    void rebuildPanel()
    {
        // The old panel is released; the retain below keeps the new one alive while it is in no
        // scene.
        if (panel) panel->release();
        plaza = ProfilePlaza{};
        panel = UserInfoPanel::create();
        panel->retain();
        panel->setRequester(&plaza);
        // The lambda reads the member on every call, so a test that changes clock moves the
        // requests' time.
        panel->requests().setClock([this] { return clock; });
        panel->show(true);
        // Drops whatever show(true) sent, so each test counts its requests from zero.
        plaza.sent.clear();
    }
    void TearDown() override
    {
        panel->release();
        panel = nullptr;
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
        ::unsetenv("APPDATA");
    }

    bool relationReply(uint16_t sub, const std::vector<uint8_t>& body)
    {
        // The size is cut to uint16_t, the handlers' size type.
        return panel->onRelationMessage(sub, body.data(), uint16_t(body.size()));
    }
    bool userReply(uint16_t sub, const std::vector<uint8_t>& body)
    {
        return panel->onUserMessage(sub, body.data(), uint16_t(body.size()));
    }

    qptest::ScratchFolder scratch{"qp-profile"};
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    ProfilePlaza plaza;
    UserInfoPanel* panel = nullptr;
    double clock = 1000;
};

} // namespace profiletest
