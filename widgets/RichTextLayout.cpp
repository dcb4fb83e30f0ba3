/*
 * Wraps a host's items into lines. Texts are measured once and cut by index in handleText, while
 * other pieces are made at once and placed whole. Once the oldest lines beyond maxLines are
 * dropped, makePiece turns the kept text slices into labels, and heights and positions come from
 * the pieces actually made.
 */
#include "widgets/RichTextLayout.h"

#include "common/TextHelpers.h"
#include "engine/base/LineBreakRules.h"

#include <algorithm>
#include <utility>

// A maxLines below 1 counts as 1, so at least the newest line is kept.
RichTextLayout::RichTextLayout(float viewWidth, float viewHeight, int maxLines, int lineSpacing)
    : _viewWidth(viewWidth), _viewHeight(viewHeight), _maxLines(std::max(1, maxLines)), _lineSpacing(lineSpacing)
{
}

void RichTextLayout::addNewLine()
{
    _spaceLeft = _viewWidth - kWrapMargin;
    _lines.emplace_back();
}

static bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
static bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

MeasuredText::MeasuredText(std::u16string text, std::vector<float> tails)
    : units(std::move(text)), tailWidths(std::move(tails))
{
    tailWidths.resize(units.size() + 1, 0.f);
    estimate.reserve(units.size() + 1);
    uint64_t sum = 0;
    estimate.push_back(sum);
    // For two ASCII units and one above 128, the sums are 0, 54, 108, 208.
    for (char16_t unit : units) estimate.push_back(sum += RichTextLayout::unitEstimate(unit));
}

size_t MeasuredText::cutIndex(size_t begin, float fraction) const
{
    const size_t n = units.size();
    if (begin >= n) return 0;
    const uint64_t base = estimate[begin];
    const float total = float(estimate[n] - base);
    // The first unit whose running sum passes the fraction; the sums only
    // grow, so a binary search finds it.
    size_t low = begin, high = n;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (float(estimate[mid + 1] - base) / total > fraction)
            high = mid;
        else
            low = mid + 1;
    }
    // Example: with sums 54, 108, 208 from begin 0 and a fraction of 0.5, the result is 1, since
    // 108/208 passes 0.5. It is 0 when no unit passes, as with a fraction of 1 or more.
    return low == n ? 0 : low - begin;
}

void RichTextLayout::handleText(int item, const MeasuredText& text)
{
    // Each pass places at least one unit or moves to a fresh line, so a unit
    // wider than the line cannot spin.
    const std::u16string& units = text.units;
    const size_t n = units.size();
    if (n == 0) {
        // Text that decodes to nothing still leaves its (empty) label.
        _lines.back().push_back({-1, item, 0, 0, true});
        return;
    }
    const size_t firstLine = _lines.size();
    size_t begin = 0;
    while (begin < n) {
        const float w = text.tailWidths[begin];
        const float before = _spaceLeft;
        _spaceLeft -= w;
        if (_spaceLeft >= 0) {
            // own is set only when the whole text fits where the item began, so its label can use
            // the item's own text.
            _lines.back().push_back({-1, item, begin, n, begin == 0 && _lines.size() == firstLine});
            return;
        }
        // The space left is taken as a share of the tail's width: 100 left against a tail 250 wide
        // keeps the units estimated to fill the first 40%.
        size_t k = begin + text.cutIndex(begin, w > 0 ? before / w : 0);
        // A cut that falls between a surrogate pair moves back one unit, so the pair stays
        // together.
        if (k > begin && k < n && isLowSurrogate(units[k]) && isHighSurrogate(units[k - 1])) --k;
        // The cut follows the labels' punctuation rule within this text.
        if (k > begin) k = cocos2d::LineBreakRules::settle(units, begin, k);
        if (k == begin && _lines.back().empty()) {
            // Not even the first unit fits an empty line: it goes here anyway.
            k = begin + ((n - begin > 1 && isHighSurrogate(units[begin]) && isLowSurrogate(units[begin + 1])) ? 2 : 1);
        }
        if (k >= n) {
            // One unit wider than the line: it stays, overflowing.
            _lines.back().push_back({-1, item, begin, n, false});
            return;
        }
        // A cut at begin on a non-empty line places nothing here, and the same units are tried
        // again on a new line.
        if (k > begin) _lines.back().push_back({-1, item, begin, k, false});
        addNewLine();
        begin = k;
    }
}

void RichTextLayout::place(IRichLayoutHost& host, int handle)
{
    if (handle < 0) return;
    float w = host.pieceWidth(handle);
    _spaceLeft -= w;
    if (_spaceLeft < 0) {
        addNewLine();
        _lines.back().push_back({handle, -1, 0, 0, false});
        // A piece wider than a fresh line leaves the space negative, so the next piece wraps.
        _spaceLeft -= w;
    } else {
        _lines.back().push_back({handle, -1, 0, 0, false});
    }
}

int RichTextLayout::makePiece(IRichLayoutHost& host, const Piece& piece)
{
    if (piece.handle >= 0 || piece.item < 0) return piece.handle;
    const MeasuredText& text = *_texts[size_t(piece.item)];
    // A whole text is made from the item's own string rather than from its UTF-16 units converted
    // back.
    if (piece.own) return host.makeText(piece.item, host.itemText(piece.item));
    return host.makeText(piece.item, toUtf8String(text.units.substr(piece.begin, piece.end - piece.begin)));
}

RichTextLayout::Result RichTextLayout::run(IRichLayoutHost& host)
{
    _lines.clear();
    addNewLine();
    const int n = host.itemCount();
    _texts.assign(size_t(std::max(0, n)), nullptr);
    for (int i = 0; i < n; ++i) {
        switch (host.itemType(i)) {
        case IRichLayoutHost::kText:
            // An empty string adds no piece at all, unlike text that only decodes to nothing.
            if (host.itemText(i).empty()) break;
            if ((_texts[size_t(i)] = host.measureText(i))) handleText(i, *_texts[size_t(i)]);
            break;
        case IRichLayoutHost::kNewLine: addNewLine(); break;
        case IRichLayoutHost::kImage: place(host, host.makeImage(i)); break;
        case IRichLayoutHost::kCustom: place(host, host.makeCustom(i)); break;
        default: break;
        }
    }

    Result result;
    // Example: 205 lines with a maxLines of 200 drop the oldest 5; their text slices are never
    // made into labels.
    size_t first = _lines.size() > size_t(_maxLines) ? _lines.size() - size_t(_maxLines) : 0;
    for (size_t i = 0; i < first; ++i)
        for (const Piece& piece : _lines[i])
            if (piece.handle >= 0) host.dropPiece(piece.handle);
    // Only now are the kept lines' texts made into labels; a piece that
    // cannot be made leaves no gap in the line's tags.
    std::vector<std::vector<int>> kept;
    kept.reserve(_lines.size() - first);
    for (size_t i = first; i < _lines.size(); ++i) {
        kept.emplace_back();
        for (const Piece& piece : _lines[i]) {
            int handle = makePiece(host, piece);
            if (handle >= 0) kept.back().push_back(handle);
        }
    }
    _lines.clear();
    _texts.clear();
    for (const std::vector<int>& line : kept) {
        float h = kMinLineHeight;
        for (int handle : line) h = std::max(h, host.pieceHeight(handle));
        // Example: pieces 30 and 64 high with a spacing of 2 give a line of 66; an empty line
        // still takes 52.
        h += float(_lineSpacing);
        result.lineHeights.push_back(h);
        result.totalHeight += h;
    }
    float y = result.totalHeight + kBottomCentre;
    for (size_t line = 0; line < kept.size(); ++line) {
        // Lines run from the oldest down: heights of 52 and 66 total 118, so y starts at 153 and
        // the lines sit at 101 and 35.
        y -= result.lineHeights[line];
        float x = kLeftMargin;
        for (size_t j = 0; j < kept[line].size(); ++j) {
            int handle = kept[line][j];
            result.placed.push_back({handle, x, y, int(10 * line + j)});
            x += host.pieceWidth(handle);
        }
    }
    result.innerWidth = _viewWidth - kLeftMargin;
    result.innerHeight = std::max(_viewHeight, result.totalHeight);
    return result;
}
