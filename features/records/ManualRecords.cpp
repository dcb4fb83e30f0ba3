/*
 * Decides what asking for another player's records leads to, words the question for each step, and
 * reads a record's move text and its "5A=" marks. questionText gives the empty string for SendNow,
 * which needs no question. parseMoveText only passes the text on to MoveText::parse.
 */
#include "features/records/ManualRecords.h"

#include "game/rules/MoveText.h"

namespace ManualRecords {

QueryStep decideQuery(uint32_t ownId, uint32_t askedId, uint8_t memberLevel, int32_t silver)
{
    // Own records are sent at once whatever the silver. A member is asked for free. Otherwise 199
    // silver is short and 200 is asked to pay.
    if (askedId == ownId) return QueryStep::SendNow;
    if (memberLevel != 0) return QueryStep::AskFree;
    if (silver < kQueryCost) return QueryStep::SilverShort;
    return QueryStep::AskPaid;
}

std::u16string questionText(QueryStep step)
{
    const std::u16string head = u"查询他人棋谱需要花费200";
    switch (step) {
    case QueryStep::AskFree: return u"会员可免费查询他人棋谱。";
    case QueryStep::SilverShort: return head + u"银两, 您的银两不足";
    case QueryStep::AskPaid: return head + u"银两（会员免费），若无记录则不收费。您确定要查询吗？";
    case QueryStep::SendNow: break;
    }
    return {};
}

bool parseMoveText(const std::u16string& text, CGameLogic::MoveList& moves)
{
    return MoveText::parse(text, moves);
}

std::vector<tagAlterationInfo> parseAlterations(const std::u16string& info)
{
    std::vector<tagAlterationInfo> marks;
    const size_t start = info.find(u"5A=");
    if (start == std::u16string::npos) return marks;
    size_t end = info.find(u';', start);
    if (end == std::u16string::npos) end = info.size();
    size_t pos = start + 3;
    while (pos < end && marks.size() < kMaxMarks) {
        size_t comma = info.find(u',', pos);
        if (comma == std::u16string::npos || comma > end) comma = end;
        const std::u16string point = info.substr(pos, comma - pos);
        pos = comma + 1;
        if (point.size() < 2 || point.size() > 3) continue;
        if (point[0] < u'A' || point[0] > u'O') continue;
        int row = 0;
        bool digits = true;
        for (size_t i = 1; i < point.size(); ++i) {
            if (point[i] < u'0' || point[i] > u'9') digits = false;
            row = row * 10 + (point[i] - u'0');
        }
        if (!digits || row < 1 || row > 15) continue;
        // Columns A to O give x 0 to 14, and rows count from the bottom: "C3" gives {2, 12}, while
        // "C0", "C16", "P3" and "C1x" are skipped.
        marks.push_back(tagAlterationInfo{static_cast<uint8_t>(point[0] - u'A'), static_cast<uint8_t>(15 - row)});
    }
    return marks;
}

} // namespace ManualRecords
