/*
 * Keeps one process-wide emoticon table. Loading parses a file's bytes into CExpression entries
 * numbered in file order. Lookups either fetch an entry by number or scan a chat text for the
 * first "#" that is followed by a stored code. inputCode loads the table lazily, while
 * findExpression searches only what is already loaded.
 */
#include "widgets/CExpressionManager.h"

#include "common/TextHelpers.h"

#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"

#include <cstring>
#include <string_view>

CExpressionManager* CExpressionManager::s_instance = nullptr;

CExpressionManager* CExpressionManager::getInstance()
{
    // Created on the first call; the destructor clears this pointer only when it is destroying
    // this same instance.
    if (!s_instance) s_instance = new CExpressionManager();
    return s_instance;
}

CExpressionManager::~CExpressionManager()
{
    clear();
    if (s_instance == this) s_instance = nullptr;
}

void CExpressionManager::clear()
{
    // The table owns its entries, so each one is deleted before the array is emptied.
    for (int i = 0; i < _entries.GetSize(); ++i) delete *_entries.GetAt(i);
    _entries.RemoveAll();
    _loaded = false;
}

bool CExpressionManager::load()
{
    auto* files = cocos2d::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(kFileName);
    cocos2d::Data data;
    // A missing file leaves data empty, so loadFromData gets no bytes, adds no entries and still
    // marks the table loaded.
    if (!path.empty()) data = files->getDataFromFile(path);
    return loadFromData(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()));
}

bool CExpressionManager::loadFromData(const char* bytes, size_t size)
{
    std::string_view rest(bytes ? bytes : "", bytes ? size : 0);
    // Ids continue from the current count, so a second load appends to the table instead of
    // replacing it.
    int nextId = _entries.GetSize();
    size_t d = rest.find("NB");
    while (d != std::string_view::npos) {
        rest.remove_prefix(d);
        size_t f = rest.find('\r');
        // Parsing stops at the first marker that has no carriage return after it.
        if (f == std::string_view::npos || f == 0) break;
        std::string_view entry = rest.substr(0, f);
        rest.remove_prefix(f + 1);
        d = rest.find("NB");
        // Entries shorter than the marker plus four bytes are skipped without using up an id.
        if (entry.size() < 6) continue;
        std::string_view code = entry.substr(6);
        // The code ends at a zero byte if one comes before the carriage return: "NB", four bytes,
        // then "ab", a zero and "x" gives "ab".
        code = code.substr(0, code.find('\0'));
        auto* expression = new CExpression();
        expression->id = uint16_t(nextId);
        // Only slot 2 is filled here; inputCode's scan over the slots still reaches it.
        expression->setCode(2, toWideString(std::string(code)));
        _entries.SetAtGrow(nextId, expression);
        ++nextId;
    }
    _loaded = true;
    return true;
}

const CExpression* CExpressionManager::getExpression(uint16_t index) const
{
    if (int(index) >= _entries.GetSize()) return nullptr;
    return *_entries.GetAt(index);
}

bool CExpressionManager::inputCode(uint16_t index, std::u16string& code)
{
    if (!_loaded) load();
    const CExpression* expression = getExpression(index);
    if (!expression) return false;
    code.clear();
    // Stops at the first non-empty slot; if every slot is empty the code stays empty and true is
    // still returned.
    for (int slot = 0; slot < CExpression::kCodeSlots && code.empty(); ++slot) code = expression->code(slot);
    return true;
}

int CExpressionManager::findExpression(const char16_t* text, size_t len, Match& match) const
{
    if (!text || len == 0) return 0;
    // The condition i + 1 < len skips a "#" in the last position, since nothing follows it.
    for (size_t i = 0; i + 1 < len; ++i) {
        if (text[i] != u'#') continue;
        // The longest code at this "#" wins (earliest in the table among equals),
        // so a code that is the prefix of another does not hide it.
        int best = -1;
        size_t bestLength = 0;
        for (int e = 0; e < _entries.GetSize(); ++e) {
            const CExpression* expression = *_entries.GetAt(e);
            for (int slot = 0; slot < CExpression::kCodeSlots; ++slot) {
                size_t k = size_t(expression->codeLength[slot]);
                // Skips empty slots, codes no longer than the best so far (so a later entry of
                // equal length loses), and codes longer than the units after the "#": with len 5
                // and i 1 there are 3.
                if (k == 0 || k <= bestLength || len - 1 - i < k) continue;
                if (std::memcmp(text + i + 1, expression->codes[slot], k * sizeof(char16_t)) != 0) continue;
                best = e;
                bestLength = k;
            }
        }
        if (best >= 0) {
            match.offset = int32_t(i);
            match.length = int32_t(bestLength + 1);
            match.expression = *_entries.GetAt(best);
            // Ids 0 to 39 count as small emoticons and later ids as big ones.
            return best < kSmallCount ? 1 : 2;
        }
    }
    // With no match, match is reset to zero offset and length and a null entry.
    match = Match();
    return 0;
}
