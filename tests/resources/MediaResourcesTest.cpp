// Fonts, emoticons and sounds of the generated resources.

#include "ResourceTestSupport.h"

#include "common/CSVParser.h"
#include "engine/2d/BMFontParser.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/GLProgram.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// Each sequence's length is read from its lead byte: below 0x80 it is 1, 110xxxxx gives 2,
// 1110xxxx gives 3, 11110xxx gives 4, and any other byte stands alone as its own value. 0x7F>>len
// masks the lead's payload, so E4 B8 AD gives 0x04, then 0x138, then 0x4E2D; a sequence cut short
// at the end keeps only the bits it read.
std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = len == 1 ? c : (c & (0x7F >> len));
        for (int k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The CJK Unified Ideographs with Extension A (0x3400–0x9FFF) and the CJK Compatibility Ideographs
// (0xF900–0xFAFF).
bool isHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
// Han characters plus CJK symbols and punctuation, and the full-width forms of ASCII
// (0xFF01–0xFF5E).
bool isWideText(char32_t c)
{
    return isHan(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E);
}

// Every table and text file of the built resources, deciphered where needed.
std::vector<std::pair<std::string, std::string>> builtTexts()
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::string key = restest::keyText("DataFileKey");
    for (const std::string folder : {"config", "puzzle"}) {
        for (const auto& rel : restest::listTree(restest::builtRoot() + "/" + folder)) {
            // A ".csv" file from either folder is deciphered; any other config file is kept raw,
            // and any other puzzle file is skipped.
            const bool csv = rel.size() > 4 && rel.substr(rel.size() - 4) == ".csv";
            // The puzzle folder's level files are records, not text.
            if (!csv && folder != "config") continue;
            const std::string bytes = restest::readFile(restest::builtRoot() + "/" + folder + "/" + rel);
            out.emplace_back(folder + "/" + rel, csv ? restest::decipher(bytes, key) : bytes);
        }
    }
    return out;
}

TEST(FontResources, BitmapFontsParseAndCoverTheirCharacters)
{
    // "num" must cover printable ASCII from 0x20 to 0x7E; "arena" must cover every character of
    // the level names in arena_info.csv.
    for (const char* name : {"num", "arena"}) {
        const std::string text = restest::readFile(restest::builtRoot() + "/fonts/" + name + ".fnt");
        cocos2d::BMFontData font;
        std::string error;
        ASSERT_TRUE(cocos2d::BMFontParser::parse(text.data(), text.size(), font, &error)) << name << ": " << error;
        // Each font must have exactly one page, and that page's texture file must exist beside it.
        ASSERT_EQ(font.pages.size(), 1u);
        EXPECT_TRUE(restest::fileExists(restest::builtRoot() + "/fonts/" + font.pages[0])) << font.pages[0];
        if (std::string(name) == "num") {
            for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(font.chars.count(c)) << "num lacks " << char(c);
        } else {
            CSVParser table;
            ASSERT_TRUE(table.parseText(restest::decipher(
                restest::readFile(restest::builtRoot() + "/config/arena_info.csv"), restest::keyText("DataFileKey"))));
            table.setHeader();
            // A header row plus one row per level, so the level loop starts at row 1.
            ASSERT_EQ(table.getRows().size(), 11u); // header + 10 levels
            for (size_t r = 1; r < table.getRows().size(); ++r) {
                const std::string* levelName = table.getRows()[r].find("Name");
                ASSERT_NE(levelName, nullptr);
                for (char32_t c : decodeUtf8(*levelName))
                    EXPECT_TRUE(font.chars.count(c)) << "arena.fnt lacks U+" << std::hex << uint32_t(c);
            }
        }
    }
}

// Every Chinese character the program's texts can show (quoted in its own
// sources and in our tables) has a glyph in the shipped font.
TEST(FontResources, TrueTypeFontCoversEveryTextCharacter)
{
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont((restest::builtRoot() + "/fonts/zhunyuan.ttf").c_str(), 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::set<char32_t> wanted;
    // Printable ASCII is always required; the data tables add all wide text, but the sources add
    // only Han characters.
    for (char32_t c = 0x20; c < 0x7F; ++c) wanted.insert(c);
    for (const auto& [name, text] : builtTexts())
        for (char32_t c : decodeUtf8(text))
            if (isWideText(c)) wanted.insert(c);
    // This counts occurrences, repeats included, not distinct characters.
    int sourceChars = 0;
    for (const char* folder : {"app", "common", "widgets", "game", "screens", "features", "net"}) {
        const std::string root = restest::repoRoot() + "/" + folder;
        for (const auto& rel : restest::listTree(root)) {
            const bool source = (rel.size() > 4 && rel.substr(rel.size() - 4) == ".cpp") ||
                (rel.size() > 2 && rel.substr(rel.size() - 2) == ".h");
            if (!source) continue;
            for (char32_t c : decodeUtf8(restest::readFile(root + "/" + rel)))
                if (isHan(c)) {
                    wanted.insert(c);
                    ++sourceChars;
                }
        }
    }
    RecordProperty("source_characters", sourceChars);
    std::string missing;
    // The set iterates in ascending order, so missing code points are listed in order, each as "
    // U+XXXX".
    for (char32_t c : wanted)
        if (!TTF_GlyphIsProvided32(font, Uint32(c))) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", unsigned(c));
            missing += buf;
        }
    EXPECT_TRUE(missing.empty()) << "no glyph for" << missing;
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(EmoticonResources, EightyGifsDecodeAndTheTableMatchesThem)
{
    // Files are named 000.gif to 079.gif; the first forty must be 40 pixels wide and the rest 64,
    // and each must hold 2 to 6 images.
    for (int id = 0; id < 80; ++id) {
        char path[64];
        std::snprintf(path, sizeof path, "/ui/expression/%03d.gif", id);
        int err = 0;
        GifFileType* gif = DGifOpenFileName((restest::builtRoot() + path).c_str(), &err);
        ASSERT_NE(gif, nullptr) << path;
        ASSERT_EQ(DGifSlurp(gif), GIF_OK) << path;
        EXPECT_GE(gif->ImageCount, 2) << path;
        EXPECT_LE(gif->ImageCount, 6) << path;
        EXPECT_EQ(gif->SWidth, id < 40 ? 40 : 64) << path;
        DGifCloseFile(gif, &err);
    }
    // Entries start at "NB", skip six bytes, and run to the carriage return.
    const std::string ini = restest::readFile(restest::builtRoot() + "/ui/expression/expression.ini");
    std::vector<std::string> codes;
    // Each entry runs from an "NB" to the next carriage return, and the code is what follows its
    // first six bytes; the search for the next entry resumes at that return.
    for (size_t at = ini.find("NB"); at != std::string::npos;) {
        const size_t cr = ini.find('\r', at);
        ASSERT_NE(cr, std::string::npos);
        // This keeps cr - at - 6 from wrapping around in size_t before substr uses it.
        ASSERT_GE(cr - at, 6u);
        codes.push_back(ini.substr(at + 6, cr - at - 6));
        at = ini.find("NB", cr);
    }
    ASSERT_EQ(codes.size(), 80u);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].size(), codes[0].size()) << "codes have one length, so none is a prefix of another";
        EXPECT_LE(codes[i].size(), 7u);
        // Codes are compared pairwise with every earlier code: 3160 comparisons for 80 codes.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(codes[i], codes[j]);
    }
}

TEST(SoundResources, EveryTableEntryExistsIsSmallAndDecodes)
{
    std::istringstream table(restest::readFile(restest::sourceRoot() + "/sound/sounds.txt"));
    std::string line;
    std::vector<std::string> paths;
    // Blank and '#' lines are skipped; each index must equal the count of paths read so far, so
    // indices run 0, 1, 2 and so on with no gaps.
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        int index = -1;
        std::string path;
        f >> index >> path;
        EXPECT_EQ(index, int(paths.size()));
        paths.push_back(path);
    }
    ASSERT_EQ(paths.size(), 56u);
    // If SDL's audio or the mixer fails to open, each file is only checked to be non-empty and its
    // size summed; SDL_Init failing skips Mix_OpenAudio by short-circuit.
    const bool audio = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    long total = 0;
    int decoded = 0;
    for (const auto& p : paths) {
        const std::string full = restest::builtRoot() + "/" + p;
        const std::string bytes = restest::readFile(full);
        ASSERT_FALSE(bytes.empty()) << p;
        total += long(bytes.size());
        if (audio) {
            Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
            EXPECT_NE(chunk, nullptr) << p << ": " << Mix_GetError();
            if (chunk) {
                EXPECT_GT(chunk->alen, 0u) << p;
                ++decoded;
                Mix_FreeChunk(chunk);
            }
        }
    }
    // The sound files together must stay under 5 MiB.
    EXPECT_LT(total, 5L * 1024 * 1024);
    RecordProperty("decoded", decoded); // 0 when no audio device opened
    if (audio) Mix_CloseAudio();
    SDL_Quit();
}

} // namespace

// The outline shader's uniforms are checked as plain text, so any occurrence of each name in the
// source satisfies the check.
TEST(EffectResources, BothSpriteEffectsShipAndAreRecognised)
{
    const std::string grey = restest::readFile(restest::builtRoot() + "/ui/effects/effectgrey.fsh");
    const std::string outline = restest::readFile(restest::builtRoot() + "/ui/effects/effectoutline.fsh");
    ASSERT_FALSE(grey.empty());
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(cocos2d::GLProgram::effectForSource(grey), cocos2d::SpriteEffect::GREY);
    EXPECT_EQ(cocos2d::GLProgram::effectForSource(outline), cocos2d::SpriteEffect::OUTLINE);
    for (const char* uniform : {"u_outlineColor", "u_radius", "u_threshold"})
        EXPECT_NE(outline.find(uniform), std::string::npos) << uniform;
}
