// The society-name cache: lookups and queries, its file of 26-byte records,
// and the resource manager's entry points that start-up and quitting use.

#include "common/SocietyNameCache.h"
#include "FakePlaza.h"
#include "ScratchUserData.h"
#include "common/ResourceManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds one 26-byte file record: the id in four little-endian bytes, then up to 11 UTF-16 units,
// each as two little-endian bytes, in the other 22. Longer names are cut to 11 units and shorter
// ones leave zeros behind; a one-unit name, for example, is followed by twenty zero bytes.
Bytes record(uint32_t id, const std::u16string& name)
{
    Bytes bytes(26, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(id >> (8 * i));
    for (size_t i = 0; i < name.size() && i < 11; ++i) {
        bytes[4 + 2 * i] = uint8_t(name[i]);
        bytes[5 + 2 * i] = uint8_t(name[i] >> 8);
    }
    return bytes;
}

// Concatenates the records in the order given.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class SocietyNames : public ::testing::Test {
protected:
    // The cache asks the plaza for unknown ids through this requester.
    void SetUp() override { names.setRequester(&plaza); }
    // The name file the cache reads and writes, under the scratch user data folder.
    std::filesystem::path file() const { return folder.path() / "society" / "society_name.dat"; }
    void writeNameFile(const Bytes& bytes) const
    {
        std::filesystem::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes readNameFile() const
    {
        std::ifstream in(file(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before names, so APPDATA points at the scratch folder for the whole life of the
    // cache; members are destroyed in reverse order.
    ScratchUserData folder;
    FakePlaza plaza;
    SocietyNameCache names;
};

TEST_F(SocietyNames, LookupsAskThePlazaForUnknownIds)
{
    EXPECT_EQ(names.getSocietyName(0), nullptr);
    // Looking up an id does not add it, so the later size counts stay exact.
    EXPECT_TRUE(plaza.societyQueries.empty()) << "id 0 is no society";
    EXPECT_EQ(names.getSocietyName(12), nullptr);
    EXPECT_EQ(plaza.societyQueries, std::vector<uint32_t>{12});

    names.setSocietyName(12, u"黑白社");
    ASSERT_NE(names.getSocietyName(12), nullptr);
    EXPECT_EQ(std::u16string(names.getSocietyName(12)), u"黑白社");
    names.setSocietyName(12, u"新名");
    EXPECT_EQ(std::u16string(names.getSocietyName(12)), u"新名");
    // Only the first lookup of the unknown 12 sent a query; setting and reading known names send
    // none.
    EXPECT_EQ(plaza.societyQueries.size(), 1u);
}

TEST_F(SocietyNames, FileSizeMustBeAWholeNumberOfRecords)
{
    // The cached 99 is what a failed load must leave in place; it is the count of 1 below.
    names.setSocietyName(99, u"before");
    EXPECT_FALSE(names.loadSocietyNames()) << "no file";

    const Bytes two = join({record(1, u"一"), record(2, u"二")});
    // 53 bytes: two records plus one stray byte.
    Bytes thirteenHalf = two;
    thirteenHalf.push_back(0);
    const struct {
        const char* what;
        Bytes file;
        bool loaded;
        size_t count;
    } cases[] = {
        {"53 bytes", thirteenHalf, false, 1},
        {"empty", Bytes{}, false, 1},
        {"52 bytes", two, true, 2},
    };
    for (const auto& c : cases) {
        writeNameFile(c.file);
        // A rejected file leaves only society 99; an accepted one holds exactly its two records.
        EXPECT_EQ(names.loadSocietyNames(), c.loaded) << c.what;
        EXPECT_EQ(names.size(), c.count) << c.what;
    }
    EXPECT_EQ(names.getSocietyName(99), nullptr) << "a good file replaces the cache";
    EXPECT_EQ(std::u16string(names.getSocietyName(2)), u"二");
}

// A file far longer than any player's (100 MB cost seconds and half a
// gigabyte at the loading screen) loads its first 65,536 records and no more;
// the next save writes back what the cache then holds.
TEST_F(SocietyNames, AHugeFileLoadsItsFirstRecordsOnly)
{
    writeNameFile(record(5, u"五子"));
    // 100 MiB as 26-byte records: 104,857,600 / 26 = 4,032,984 whole records. resize_file extends
    // the file with zeros, so the test does not write that data itself.
    const uint64_t records = (uint64_t(100) << 20) / 26;
    std::filesystem::resize_file(file(), records * 26);
    {
        // A record past the bound, at the very end of the sparse file.
        std::fstream out(file(), std::ios::binary | std::ios::in | std::ios::out);
        const Bytes last = record(9, u"末");
        // Offset of the last record, far past the first 65,536.
        out.seekp(std::streamoff((records - 1) * 26));
        out.write(reinterpret_cast<const char*>(last.data()), std::streamsize(last.size()));
    }
    ASSERT_TRUE(names.loadSocietyNames());
    EXPECT_EQ(names.size(), 2u) << "society 5 and the zero records' id 0";
    ASSERT_NE(names.getSocietyName(5), nullptr);
    EXPECT_TRUE(plaza.societyQueries.empty());
    EXPECT_EQ(names.getSocietyName(9), nullptr) << "read past the bound";

    ASSERT_TRUE(names.saveSocietyNames());
    // The save writes back only what the cache holds: two 26-byte records.
    EXPECT_EQ(std::filesystem::file_size(file()), 2 * 26);
}

TEST(SocietyNameFile, RecordsAreReadWithABound)
{
    // Eleven units without a terminator; a repeated id keeps the later name.
    const Bytes bytes = join({record(7, u"ABCDEFGHIJK"), record(3, u"x"), record(7, u"later")});
    SocietyNameCache::NameMap out;
    // readNameFile is static and parses the bytes straight into the map, with no file or cache
    // involved.
    ASSERT_TRUE(SocietyNameCache::readNameFile(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.size(), 2u);
    // Id 7 appears twice and is counted once.
    EXPECT_EQ(out[7], u"later");

    // A name that fills all 11 units needs no terminator to be read whole.
    const Bytes full = record(8, u"ABCDEFGHIJK");
    ASSERT_TRUE(SocietyNameCache::readNameFile(full.data(), full.size(), out));
    EXPECT_EQ(out[8], u"ABCDEFGHIJK");
}

TEST_F(SocietyNames, SavedInAscendingOrderWithNamesCut)
{
    EXPECT_FALSE(names.saveSocietyNames()) << "nothing to save";
    EXPECT_FALSE(std::filesystem::exists(file()));

    // 300 is set before 5 yet saved after it. Its 14 units are saved as 10, which leaves a zero in
    // the record's last unit.
    names.setSocietyName(300, u"ABCDEFGHIJKLMN");
    names.setSocietyName(5, u"五子");
    ASSERT_TRUE(names.saveSocietyNames());
    EXPECT_EQ(readNameFile(), join({record(5, u"五子"), record(300, u"ABCDEFGHIJ")}));

    // A second cache reads the same file from the scratch folder.
    SocietyNameCache again;
    ASSERT_TRUE(again.loadSocietyNames());
    EXPECT_EQ(std::u16string(again.getSocietyName(300)), u"ABCDEFGHIJ");
}

TEST(ResourceManagerSocietyNames, SaveAndLoadThroughTheManager)
{
    ScratchUserData folder;
    FakePlaza plaza;
    // The manager is reached through getInstance, so its state outlives this test; the requester
    // is cleared at the end, before plaza goes out of scope.
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setPlazaRequester(&plaza);
    EXPECT_EQ(resources->getSocietyName(4), nullptr);
    EXPECT_EQ(plaza.societyQueries, std::vector<uint32_t>{4});
    resources->setSocietyName(4, u"四");
    EXPECT_TRUE(resources->saveSocietyNames());
    // One society, one 26-byte record.
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "society" / "society_name.dat"), 26u);
    EXPECT_TRUE(resources->loadSocietyNames());
    EXPECT_EQ(std::u16string(resources->getSocietyName(4)), u"四");
    resources->setPlazaRequester(nullptr);
}

} // namespace
