// Wire records of the logon connection, the LogonSuccess reader and its
// trailer, the server configuration file, remembered accounts and the
// machine id.

#include "TestFolder.h"
#include "common/BoundedText.h"
#include "common/DataDescriptorBuffer.h"
#include "common/MachineIdentity.h"
#include "common/PasswordScrambler.h"
#include "common/TextHelpers.h"
#include "common/tagGlobalUserData.h"
#include "engine/platform/UserDefault.h"
#include "screens/login/AccountRecords.h"
#include "screens/login/LoginHost.h"
#include "screens/login/LogonRequests.h"
#include "screens/login/LogonSuccessReader.h"
#include "screens/login/ServerConfigFile.h"
#include "tests/server/LoginBehaviours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace LoginBehaviours;

namespace {

// A fixed 32-character uppercase hex id handed to the request makers, so the expected bytes do not
// depend on the id this machine would get.
const std::u16string kMachineId = u"0123456789ABCDEF0123456789ABCDEF";
const std::u16string kSecretDigest = u"5EF50BDFAEBA5BE9DABDC9804099A663"; // MD5 of "secret"

// Copies the record's in-memory bytes as they stand, so a request matches only if its struct has
// exactly the expected size and holds nothing between its fields.
template <typename Record>
Bytes bytesOf(const Record& record)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(begin, begin + sizeof record);
}

// The six bytes that every request here starts with; only the first byte changes, by channel, and
// it defaults to 0.
Bytes header(uint8_t channel = 0)
{
    return Bytes{channel, 0x00, 0x2B, 0x00, 0x01, 0x03};
}

TEST(LogonRequests, VersionCheckIsSixBytes)
{
    // A version check is the header alone, with no body after it.
    EXPECT_EQ(bytesOf(makeVersionCheckRequest()), header());
}

TEST(LogonRequests, LogonCarriesMachineIdDigestAndAWholeSixteenUnitAccount)
{
    // The digest is checked on its own first, so a wrong digest is not mistaken for a wrong
    // layout.
    EXPECT_EQ(passwordDigest(u"secret"), kSecretDigest);
    struct Case {
        std::u16string account;
        std::u16string sent; // what the 16-unit field holds
    } cases[] = {
        {u"alice", u"alice"},
        {u"abcdefghijklmnop", u"abcdefghijklmnop"}, // full field, no terminator
        {u"abcdefghijklmnopq", u"abcdefghijklmnop"}, // cut to the field
    };
    // The 16-character case fills the field with no terminator, and the 17-character account is
    // cut to 16 rather than refused.
    for (const auto& c : cases) {
        Bytes expected = header();
        putText(expected, kMachineId, 33);
        putText(expected, kSecretDigest, 33);
        putText(expected, c.sent, 16);
        // Six header bytes, plus two 33-unit fields of two bytes each (132), plus a 16-unit
        // account (32), make 170.
        ASSERT_EQ(expected.size(), 170u);
        EXPECT_EQ(bytesOf(makeLogonRequest(kMachineId, passwordDigest(u"secret"), c.account)), expected);
    }
}

TEST(LogonRequests, RegisterCarriesFaceGenderAccountNicknameAndDigest)
{
    // Face 7, gender 0, then account, nickname and password in the order the wire record uses
    // them.
    RegisterInput input{7, 0, u"newuser", u"小棋手", u"secret"};
    Bytes expected = header();
    putText(expected, kMachineId, 33);
    putU16(expected, 7);
    expected.push_back(0); // female
    // Two zero bytes follow the gender byte before the account field starts.
    expected.push_back(0);
    expected.push_back(0);
    putText(expected, u"newuser", 16);
    putText(expected, u"小棋手", 11);
    putText(expected, kSecretDigest, 33);
    // 6 + 66 (machine id) + 2 (face) + 3 + 32 (account) + 22 (nickname) + 66 (digest) = 197 bytes.
    ASSERT_EQ(expected.size(), 197u);
    EXPECT_EQ(bytesOf(makeRegisterRequest(kMachineId, passwordDigest(input.password), input)), expected);
}

// ---- LogonSuccess ----

class LogonSuccessReader : public ::testing::Test {
protected:
    // Zeroes every byte, so a test sees only what applyLogonSuccess writes and not whatever the
    // constructor left.
    LogonSuccessReader() : user(std::make_unique<tagGlobalUserData>()) { std::memset(user.get(), 0, sizeof *user); }

    // Leftovers of an earlier logon that the reply must clear.
    void dirtyOptionalFields()
    {
        // Each optional field is set to a nonzero value, so a reply that lacks its trailer item
        // passes only if the reader resets that field to zero.
        user->memberLevel = 9;
        user->memberTerm = 9;
        user->privilegeRank = 9;
        user->extraFlag = 9;
        user->signature[0] = u'x';
    }

    // Feeds the payload with its exact size; the reader writes the trailing flag byte into `flag`
    // apart from the user record.
    bool apply(const Bytes& payload) { return applyLogonSuccess(payload.data(), payload.size(), *user, flag); }

    std::unique_ptr<tagGlobalUserData> user;
    uint8_t flag = 0;
};

TEST_F(LogonSuccessReader, CopiesTheFixedPart)
{
    LogonSuccessFields f;
    f.userId = 123456;
    f.faceId = 11;
    f.customFaceVersion = 77;
    f.account = u"abcdefghijklmnop"; // fills its field
    f.nickname = u"棋圣";
    f.gender = 0;
    f.country = 3;
    f.province = 4;
    f.societyId = 888;
    f.societyName = u"五子会";
    f.societyRole = 5;
    f.dan = 6;
    // A value of 1000 + i makes each counter's index show in its value: gold 1012 comes from
    // counter 12, silver 1013 from 13, and title bits 1015 from 15.
    for (uint32_t i = 0; i < 16; ++i) f.counters[i] = 1000 + i;
    f.wornTitle = 12;
    f.flag = 1;
    ASSERT_TRUE(apply(logonSuccess(f)));
    EXPECT_EQ(user->userId, 123456u);
    EXPECT_EQ(user->faceId, 11);
    EXPECT_EQ(user->customFaceVersion, 77u);
    EXPECT_EQ(boundedText(user->accountName, 16), u"abcdefghijklmnop");
    EXPECT_EQ(boundedText(user->nickname, 11), u"棋圣");
    EXPECT_EQ(user->gender, 0);
    EXPECT_EQ(user->countryIndex, 3);
    EXPECT_EQ(user->provinceIndex, 4);
    EXPECT_EQ(user->societyId, 888u);
    EXPECT_EQ(boundedText(user->societyName, 11), u"五子会");
    EXPECT_EQ(user->societyRole, 5);
    EXPECT_EQ(user->dan, 6);
    EXPECT_EQ(user->trophies, 1000u);
    EXPECT_EQ(user->gold, 1012u);
    EXPECT_EQ(user->silver, 1013u);
    EXPECT_EQ(user->titleBits, 1015u);
    EXPECT_EQ(user->wornTitle, 12);
    EXPECT_EQ(flag, 1);
}

TEST_F(LogonSuccessReader, ShorterThanTheFixedPartIsIgnored)
{
    user->userId = 5;
    // One byte short of the fixed part is refused outright, and userId stays 5, so nothing is
    // written partly.
    Bytes payload = logonSuccess(99);
    payload.pop_back();
    EXPECT_FALSE(apply(payload));
    EXPECT_EQ(user->userId, 5u);
}

TEST_F(LogonSuccessReader, TrailerItemsFillTheOptionalFields)
{
    const Bytes signature64(64, 'a');
    // Type 2 with three bytes: a level byte, then a little-endian 16-bit term, so {7, 0x34, 0x12}
    // gives level 7 and term 0x1234.
    const Bytes member = trailerItem(2, {7, 0x34, 0x12});
    struct Case {
        const char* name;
        Bytes trailer;
        uint8_t level;
        uint16_t term;
        uint8_t privilege;
        uint8_t extra;
        size_t signatureBytes; // bytes of 'a' expected at the start of the signature
    } cases[] = {
        {"no trailer", {}, 0, 0, 0, 0, 0},
        {"all four",
         [&] {
             Bytes t = member;
             for (const Bytes& item : {trailerItem(3, {4}), trailerItem(4, {5}), trailerItem(5, Bytes(6, 'a'))})
                 t.insert(t.end(), item.begin(), item.end());
             return t;
         }(),
         7, 0x1234, 4, 5, 6},
        {"wrong sizes skipped",
         [&] {
             // Items of the wrong length are each skipped without ending the list: type 2 with 4
             // bytes, type 3 with 2, an empty type 4, the unknown type 9 and a 66-byte signature.
             // The final type 3 item of one byte still sets privilege 8.
             Bytes t = trailerItem(2, {7, 1, 1, 1});
             for (const Bytes& item : {trailerItem(3, {4, 4}), trailerItem(4, {}), trailerItem(9, {1}),
                                       trailerItem(5, Bytes(66, 'a')), trailerItem(3, {8})})
                 t.insert(t.end(), item.begin(), item.end());
             return t;
         }(),
         0, 0, 8, 0, 0},
        {"64-byte signature fills the field", trailerItem(5, signature64), 0, 0, 0, 0, 64},
        {"an overrun ends the list",
         [&] {
             Bytes t = trailerItem(3, {4});
             // This item claims more bytes than follow it, so reading stops there; the privilege 4
             // read before it is kept.
             Bytes overrun = trailerItem(4, {5, 5}, 10);
             t.insert(t.end(), overrun.begin(), overrun.end());
             return t;
         }(),
         0, 0, 4, 0, 0},
        {"type 0 ends the list",
         [&] {
             // An item of type 0 ends the list, so the type 3 item after it is never read.
             Bytes t = trailerItem(0, {});
             Bytes later = trailerItem(3, {4});
             t.insert(t.end(), later.begin(), later.end());
             return t;
         }(),
         0, 0, 0, 0, 0},
        {"a cut item header",
         [&] {
             Bytes t = trailerItem(3, {4});
             // Three bytes after the last item are too few for an item header; they are ignored
             // and the earlier item still counts.
             t.insert(t.end(), {1, 0, 3});
             return t;
         }(),
         0, 0, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dirtyOptionalFields();
        // The reply is accepted whatever its trailer holds: a bad trailer only leaves optional
        // fields at zero.
        ASSERT_TRUE(apply(logonSuccess(1, c.trailer)));
        EXPECT_EQ(user->memberLevel, c.level);
        EXPECT_EQ(user->memberTerm, c.term);
        EXPECT_EQ(user->privilegeRank, c.privilege);
        EXPECT_EQ(user->extraFlag, c.extra);
        // The signature is compared byte for byte with 'a' bytes and then zeros, which shows the
        // 'x' left by dirtyOptionalFields is cleared before any new bytes are copied.
        Bytes signature(reinterpret_cast<const uint8_t*>(user->signature),
                        reinterpret_cast<const uint8_t*>(user->signature) + sizeof user->signature);
        Bytes expected(64, 0);
        std::fill(expected.begin(), expected.begin() + long(c.signatureBytes), 'a');
        EXPECT_EQ(signature, expected);
    }
}

TEST(DataDescriptorBuffer, ReadsItemsUntilTheEndOrAnOverrun)
{
    Bytes list = trailerItem(7, {});
    for (const Bytes& item : {trailerItem(8, {1, 2}), trailerItem(9, {3}, 5)})
        list.insert(list.end(), item.begin(), item.end());
    DataDescriptorBuffer buffer(list.data(), uint16_t(list.size()));
    // Starts nonzero, so the later check of 0 shows that readNext wrote it.
    uint32_t header = 1;
    // A null result does not mean the end: the empty type 7 item still fills the header, so a
    // caller has to look at the header to tell an empty item from the end.
    EXPECT_EQ(buffer.readNext(header), nullptr); // an empty item has no bytes
    EXPECT_EQ(DataDescriptorBuffer::itemType(header), 7);
    const uint8_t* bytes = buffer.readNext(header);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(DataDescriptorBuffer::itemSize(header), 2);
    EXPECT_EQ(bytes[1], 2);
    const uint16_t before = buffer.position();
    // The type 9 item claims 5 bytes but has only 1, so readNext returns null, zeroes the header
    // and leaves the read position where it was.
    EXPECT_EQ(buffer.readNext(header), nullptr);
    EXPECT_EQ(header, 0u);
    EXPECT_EQ(buffer.position(), before);
}

// ---- server configuration ----

TEST(ServerConfigFile, ReadsServersInFileOrderAndSkipsEmptyAddresses)
{
    TestFolder folder;
    const std::string path = folder.path() + "serverconfig.conf";
    // serverConfigText puts "version" after server_1 in the file, so this checks that servers come
    // out in file order (zeta before alpha), that the empty address is dropped, and that the
    // version block is still read.
    TestFolder::write(path,
                      serverConfigText({{"zeta.example", "normal", ""},
                                        {"", "normal", ""},
                                        {"alpha.example", "stop", "明天 8:00"},
                                        {"mid.example", "normal", ""}}));
    ServerConfigVersion version;
    ServerConfigFile::ServerList servers;
    ASSERT_TRUE(ServerConfigFile::read(path, version, servers));
    ASSERT_EQ(servers.GetSize(), 3);
    EXPECT_EQ(servers.GetAt(0)->logonAddress, "zeta.example");
    EXPECT_EQ(servers.GetAt(1)->logonAddress, "alpha.example");
    EXPECT_EQ(servers.GetAt(1)->status, "stop");
    EXPECT_EQ(servers.GetAt(1)->timeToServing, "明天 8:00");
    EXPECT_EQ(servers.GetAt(2)->logonAddress, "mid.example");
    EXPECT_EQ(version.productVersion, 7);
    EXPECT_EQ(version.mainVersion, 2);
    EXPECT_EQ(version.subVersion, 3);
    EXPECT_EQ(version.fileName, "serverconfig.conf");
    EXPECT_EQ(version.fileSize, 99);
}

TEST(ServerConfigFile, AFileThatIsNoDictionaryChangesNothing)
{
    TestFolder folder;
    const std::string path = folder.path() + "serverconfig.conf";
    ServerConfigVersion version;
    ServerConfigFile::ServerList servers;
    // A server already in the list must survive each failed read, which shows that read leaves the
    // list untouched when it returns false.
    servers.Add(ServerConfig{"kept.example", "normal", ""});
    for (const std::string& text : {std::string("<html>not found</html>"), std::string("<plist><array/></plist>"),
                                    std::string("\x01\x02garbage", 9)}) {
        TestFolder::write(path, text);
        EXPECT_FALSE(ServerConfigFile::read(path, version, servers));
        EXPECT_FALSE(ServerConfigFile::looksValid(path));
    }
    EXPECT_FALSE(ServerConfigFile::read(folder.path() + "missing.conf", version, servers));
    ASSERT_EQ(servers.GetSize(), 1);
    EXPECT_EQ(servers.GetAt(0)->logonAddress, "kept.example");

    TestFolder::write(path, serverConfigText({}));
    // A file with only a version is a successful read and replaces the list with an empty one.
    EXPECT_TRUE(ServerConfigFile::read(path, version, servers));
    EXPECT_EQ(servers.GetSize(), 0) << "a version-only file lists no server";
}

// ---- remembered accounts and the machine id ----

TEST(AccountRecords, NewestFirstAtMostEightDense)
{
    std::vector<AccountsRecordItem> records;
    // Nine accounts remembered in order leave eight, newest first, so user1 is the one dropped.
    for (int i = 1; i <= 9; ++i) AccountRecords::remember(records, "user" + std::to_string(i), "p" + std::to_string(i));
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.front().account, "user9");
    EXPECT_EQ(records.back().account, "user2") << "the ninth account drops the oldest";

    // Remembering an account already present moves it to the front with its new password, keeps it
    // once and keeps the size at 8.
    AccountRecords::remember(records, "user5", "new5");
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.front().account, "user5");
    EXPECT_EQ(records.front().password, "new5");
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](auto& r) { return r.account == "user5"; }), 1);
}

TEST(AccountRecords, StoredDenselyAndReadUpToTheFirstGap)
{
    TestFolder folder;
    auto* store = cocos2d::UserDefault::getInstance();
    // All eight slots start filled, so the test shows that store blanks the slots past the records
    // it writes.
    for (int i = 0; i < 8; ++i) store->setStringForKey(("AccountsRecord" + std::to_string(i)).c_str(), "old");
    AccountRecords::store({{"a", "pa"}, {"b", "pb"}});
    EXPECT_EQ(store->getStringForKey("AccountsRecord1"), "b");
    EXPECT_EQ(store->getStringForKey("PasswordRecord1"), "pb");
    EXPECT_EQ(store->getStringForKey("AccountsRecord2"), "");
    EXPECT_EQ(store->getStringForKey("AccountsRecord7"), "");

    // A value after the first empty slot is not read: load stops at slot 2.
    store->setStringForKey("AccountsRecord3", "hidden");
    const auto records = AccountRecords::load();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].account, "b");
}

TEST(AccountRecords, TheDigestIsRememberedScrambledAndRecovered)
{
    const std::string scrambled = AccountRecords::scrambleDigest(kSecretDigest);
    ASSERT_FALSE(scrambled.empty());
    // The scrambled form must not contain the digest's UTF-8 text.
    EXPECT_EQ(scrambled.find(toUtf8String(kSecretDigest)), std::string::npos);
    const std::vector<AccountsRecordItem> records{{"alice", scrambled}, {"bob", "not scrambled"}};
    // An account whose stored value is not scrambled, or an account that is not stored at all,
    // gives an empty digest.
    EXPECT_EQ(AccountRecords::rememberedDigest(records, "alice"), kSecretDigest);
    EXPECT_EQ(AccountRecords::rememberedDigest(records, "bob"), u"");
    EXPECT_EQ(AccountRecords::rememberedDigest(records, "carol"), u"");
}

// True for the empty string too; the size is checked apart from this.
bool isUpperHex(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

TEST(MachineIdentity, MadeOnceAndReused)
{
    std::u16string first;
    {
        // Each TestFolder gives a fresh settings store, so the id is made here the first time and
        // saved under MachineID.
        TestFolder folder;
        first = MachineIdentity::get();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_TRUE(isUpperHex(first));
        EXPECT_EQ(cocos2d::UserDefault::getInstance()->getStringForKey("MachineID"), toUtf8String(first));
        // Dropping the store makes the next get read the id back from its file rather than from
        // memory.
        cocos2d::UserDefault::destroyInstance(); // read back from the file
        EXPECT_EQ(MachineIdentity::get(), first);
    }
    TestFolder other;
    EXPECT_NE(MachineIdentity::get(), first) << "two installations get different ids";
    // A stored value longer than 32 characters comes back as its first 32.
    cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", std::string(40, 'C'));
    EXPECT_EQ(MachineIdentity::get(), std::u16string(32, u'C'));
}

TEST(LoginHost, TheWebHostSettingTakesOnlyHttpAddresses)
{
    TestFolder folder;
    LoginHost host;
    // With no setting, the address falls back to the loopback one.
    EXPECT_EQ(host.webHostAddress(), "http://127.0.0.1");
    // https and http addresses are kept, with any trailing slash removed from the https one. ftp
    // and file addresses are refused and give the fallback.
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example.org/", "https://cdn.example.org"},
        {"http://10.1.2.3:8080", "http://10.1.2.3:8080"},
        {"ftp://files.example.org", "http://127.0.0.1"},
        {"file:///etc/passwd", "http://127.0.0.1"},
    };
    for (const auto& [setting, expected] : cases) {
        cocos2d::UserDefault::getInstance()->setStringForKey(LoginHost::kWebHostKey, setting);
        EXPECT_EQ(host.webHostAddress(), expected) << setting;
    }
}

} // namespace
