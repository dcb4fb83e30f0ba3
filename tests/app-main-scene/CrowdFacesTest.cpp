// A room of 3,000 level-2 members with uploaded faces, entered from the
// plaza on a loopback game server: the room asks the plaza for every face,
// and the plaza server receives each request once, whether it takes them at
// once without answering or cannot be reached until later.

#include "LoopbackRoom.h"

#include "common/CustomFaceCache.h"
#include "common/FaceFile.h"
#include "common/ResourceManager.h"
#include "engine/platform/FileUtils.h"
#include "screens/room/RoomLayer.h"
#include "session/PlazaConnection.h"
#include "session/PlazaSession.h"
#include "session/RoomCatalogue.h"
#include "tests/server/ClosedPort.h"
#include "tests/server/ServerScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace plazahub;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kFirstMember = 20000;
constexpr int kMembers = 3000;

std::string hexWord(uint32_t value, int bytes)
{
    return toHex(Bytes{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)})
        .substr(0, size_t(bytes) * 2);
}

// The face versions a test's members have: (user, version) pairs are asked
// once per process, so every test takes its own.
uint32_t freshVersions(uint32_t count)
{
    static uint32_t next = 100;
    const uint32_t first = next;
    next += count;
    return first;
}

class CrowdFaces : public PlazaHubTest {
protected:
    void TearDown() override
    {
        if (room) room->connection().stopNetworkThread();
        PlazaHubTest::TearDown();
    }

    // The game server's logon: 20 tables, the members standing, each a
    // level-2 member with a face of `version`, named by his id.
    void scriptCrowd(uint32_t version)
    {
        const std::string record = "0000" + hexWord(version, 4) + "00000000" + "02" + "00000000" + "03" + "00000000" +
            "0000" + "ffffffff" + "ffffffffffffffffffff" + "01" + "00" + "00000000";
        std::stringstream text;
        text << "on 1 1 reply 1 100 00000000 00000000\non 1 1 reply 2 101 1400 0200 0300 00000000\n"
             << "repeat " << kMembers << " from " << kFirstMember << " on 1 1 reply 3 100 {n:u32} " << record
             << " 0c00 0a00 {n:text:5} 0000\non 1 1 reply 1 102\n";
        ServerScript script;
        std::string error;
        ASSERT_TRUE(script.parse(text, error)) << error;
        script.applyTo(game);
    }

    // Enters the room from the plaza and waits until every member is in.
    void enterCrowdRoom()
    {
        room = openLoopbackRoom(scene, plaza, game.port());
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(settle([&] {
            return room->getStage() == RoomLayer::kStageInRoom && room->connection().receiveQueueSize() == 0 &&
                room->getUserManager().UserCount() == kMembers;
        }));
    }

    // The ids of the faces the plaza server was asked for, in order.
    std::vector<uint32_t> facesAsked() const
    {
        std::vector<uint32_t> ids;
        for (const ReceivedMessage& message : plazaServer.received(3, 310)) {
            uint32_t id = 0;
            std::memcpy(&id, message.payload.data(), sizeof id);
            ids.push_back(id);
        }
        return ids;
    }

    void expectEveryMemberAskedOnce()
    {
        const std::vector<uint32_t> ids = facesAsked();
        EXPECT_EQ(ids.size(), size_t(kMembers));
        const std::set<uint32_t> distinct(ids.begin(), ids.end());
        EXPECT_EQ(distinct.size(), size_t(kMembers));
        EXPECT_EQ(*distinct.begin(), kFirstMember);
        EXPECT_EQ(*distinct.rbegin(), kFirstMember + kMembers - 1);
    }

    PlazaConnection& plazaConnection() { return dynamic_cast<PlazaConnection&>(plaza->session().connection()); }

    TestServer game;
    RoomLayer* room = nullptr;
};

// The plaza server takes the requests and answers none: one request per
// face, however the member's face changes while it waits; the answer that
// comes at last brings one more request, for the version now wanted.
TEST_F(CrowdFaces, EveryFaceIsAskedOnceOfAPlazaThatDoesNotAnswer)
{
    const uint32_t version = freshVersions(21);
    scriptCrowd(version);
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    enterCrowdRoom();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(plazaServer.waitForMessage(3, 310, kMembers));
    settleFor(50ms);
    expectEveryMemberAskedOnce();

    // The first member changes his face twenty times while it is asked for.
    for (uint32_t next = version + 1; next <= version + 20; ++next) {
        UserInfoRecord info{};
        info.userId = kFirstMember;
        info.customFaceVersion = next;
        info.memberLevel = 2;
        info.dan = 3;
        info.tableId = 0xFFFF;
        info.chairId = 0xFFFF;
        for (uint16_t& watched : info.watchedTables) watched = 0xFFFF;
        info.userStatus = 1;
        const auto* raw = reinterpret_cast<const uint8_t*>(&info);
        game.send(3, 101, Bytes(raw, raw + sizeof info));
    }
    ASSERT_TRUE(settle([&] {
        IClientUserItem* member = room->getUserManager().FindUserById(kFirstMember);
        return member && member->UserData()->customFaceVersion == version + 20;
    }));
    settleFor(50ms);
    EXPECT_EQ(facesAsked().size(), size_t(kMembers));

    plazaServer.send(3, 311, Bytes{uint8_t(kFirstMember), uint8_t(kFirstMember >> 8), 0, 0});
    ASSERT_TRUE(settle([&] { return facesAsked().size() > size_t(kMembers); }));
    settleFor(50ms);
    EXPECT_EQ(facesAsked().size(), size_t(kMembers + 1));
    EXPECT_EQ(facesAsked().back(), kFirstMember);
}

// A regular's face folder holds the faces of half the crowd, some of them
// outdated: only the missing and the outdated are asked, from one listing of
// the folder and at most one read of each file's header.
TEST_F(CrowdFaces, FacesTheFolderHoldsAreNotAsked)
{
    const uint32_t version = freshVersions(2) + 1;
    scriptCrowd(version);
    auto* files = cocos2d::FileUtils::getInstance();
    for (uint32_t i = 0; i < kMembers; ++i) {
        if (i % 4 == 3) continue;
        const uint32_t held = i % 4 == 1 ? version - 1 : version;
        const uint8_t file[] = {
            uint8_t(held), uint8_t(held >> 8), uint8_t(held >> 16), uint8_t(held >> 24), 0, 0, 0, 0};
        const std::string path = FaceFile::path(kFirstMember + i);
        files->createDirectory(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
    }
    const FaceFolderIndex& index = ResourceManager::getInstance()->faceCache().folderIndex();
    const size_t listings = index.listings();
    const size_t headers = index.headersRead();
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    enterCrowdRoom();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(plazaServer.waitForMessage(3, 310, kMembers / 2));
    settleFor(50ms);
    const std::vector<uint32_t> ids = facesAsked();
    ASSERT_EQ(ids.size(), size_t(kMembers / 2));
    for (uint32_t id : ids) EXPECT_EQ((id - kFirstMember) % 2, 1u) << id;
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(index.listings() - listings, 1u);
    // At most once each: the rows drawn meanwhile look their members up themselves.
    EXPECT_LE(index.headersRead() - headers, size_t(kMembers / 4 * 3));
    EXPECT_GE(index.headersRead() - headers, size_t(kMembers / 2));
}

// The plaza refuses its connection: the faces wait without a connection
// attempt each, and go once on the connection the next request opens.
TEST_F(CrowdFaces, FacesForAPlazaThatCannotBeReachedWaitForItsConnection)
{
    scriptCrowd(freshVersions(1));
    ClosedPort closed;
    host.port = closed.port();
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(settle([&] {
        return plaza->session().connection().getState() == NET_CONNECT_FAILED &&
            plazaConnection().connectFailures() > 0;
    }));
    settleFor(20ms);
    const int failures = plazaConnection().connectFailures();
    enterCrowdRoom();
    if (HasFatalFailure()) return;
    settleFor(20ms);
    EXPECT_EQ(plazaConnection().connectFailures(), failures);

    plaza->session().setServerAddress(TestServer::kHost, plazaServer.port());
    plaza->queryUserInfo(kOwnId);
    ASSERT_TRUE(plazaServer.waitForMessage(3, 355));
    ASSERT_TRUE(plazaServer.waitForMessage(3, 310, kMembers));
    settleFor(50ms);
    expectEveryMemberAskedOnce();
    EXPECT_EQ(plazaServer.sessionCount(), 1);
}

} // namespace
