// Throughput of the digest and the file cipher, and the cost of reading a
// 5,000-row enciphered table (goal: at most 20 ms per table).
#include "common/CSVParser.h"
#include "common/KeySettings.h"
#include "common/MD5.h"
#include "common/XXTEA.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Used both by the cipher benchmarks and as the DataFileKey setting, so the table written below
// deciphers with the same key that loadCSVFile reads with.
const std::string kKey = "1f7c4e0b9a3d6e2c8b05f4a1d7e93c60";

// Deterministic input from a linear congruential sequence seeded with 12345. Each byte comes from
// bits 16 to 23 of the state, so every run digests and enciphers the same bytes.
std::vector<unsigned char> patternBytes(size_t size)
{
    std::vector<unsigned char> bytes(size);
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

void BM_Md5(benchmark::State& state)
{
    const auto bytes = patternBytes(size_t(state.range(0)));
    uint8_t digest[16];
    for (auto _ : state) {
        md5Digest(bytes.data(), bytes.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// 64 bytes shows the cost of each call, and 1 MiB shows bulk throughput.
BENCHMARK(BM_Md5)->Arg(64)->Arg(1 << 20);

void BM_XxteaEncrypt(benchmark::State& state)
{
    const auto bytes = patternBytes(size_t(state.range(0)));
    for (auto _ : state) {
        size_t length = 0;
        unsigned char* cipher = xxteaEncrypt(bytes.data(), bytes.size(), kKey, &length);
        benchmark::DoNotOptimize(cipher);
        std::free(cipher);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XxteaEncrypt)->Arg(16)->Arg(1 << 20);

void BM_XxteaDecrypt(benchmark::State& state)
{
    const auto bytes = patternBytes(size_t(state.range(0)));
    size_t cipherLength = 0;
    // Enciphered once before the loop, so only decryption is timed. The buffer is freed after the
    // loop.
    unsigned char* cipher = xxteaEncrypt(bytes.data(), bytes.size(), kKey, &cipherLength);
    for (auto _ : state) {
        size_t length = 0;
        unsigned char* plain = xxteaDecrypt(cipher, cipherLength, kKey, &length);
        benchmark::DoNotOptimize(plain);
        std::free(plain);
    }
    std::free(cipher);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XxteaDecrypt)->Arg(20)->Arg(1 << 20);

// An item table like the real catalogue: 8 columns, quoted texts with commas.
std::string itemTable(int rows)
{
    std::string text = "UniqueID,MainType,SubType,SubID,ItemName,Description,MainTypeInfo,SubTypeInfo\r\n";
    char line[256];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(line, sizeof line, "%d,4,%d,%d,卡片%d,\"一张卡片, 第%d张\",收藏,套装%d\r\n",
                      0x04000000 | (i % 200) << 16 | i, i % 200, i, i, i, i % 200);
        text += line;
    }
    return text;
}

void BM_LoadEncipheredTable5000Rows(benchmark::State& state)
{
    KeySettings::getInstance()->loadFromText("DataFileKey=" + kKey);
    const std::string text = itemTable(5000);
    size_t length = 0;
    unsigned char* cipher =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kKey, &length);
    const std::string path = (std::filesystem::temp_directory_path() / "qp_bench_items.csv").string();
    // The enciphered file is written once, so each iteration times only loadCSVFile on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
    std::free(cipher);

    for (auto _ : state) {
        cocos2d::ValueVector table;
        loadCSVFile(path, table, true);
        // The header row plus 5000 rows. Any other count, such as an empty table from a failed
        // read, stops the benchmark rather than timing the failure.
        if (table.size() != 5001) {
            state.SkipWithError("table not read");
            break;
        }
        benchmark::DoNotOptimize(table);
    }
    std::filesystem::remove(path);
    // Throughput is counted in plaintext table bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadEncipheredTable5000Rows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
