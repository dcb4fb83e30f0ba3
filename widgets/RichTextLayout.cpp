#include "widgets/RichTextLayout.h"

#include "common/TextHelpers.h"
#include "engine/base/LineBreakRules.h"

#include <algorithm>

RichTextLayout::RichTextLayout(float viewWidth, float viewHeight, int maxLines, int lineSpacing)
    : _viewWidth(viewWidth), _viewHeight(viewHeight), _maxLines(std::max(1, maxLines)), _lineSpacing(lineSpacing)
{
}

void RichTextLayout::addNewLine()
{
    _spaceLeft = _viewWidth - kWrapMargin;
    _lines.emplace_back();
}

size_t RichTextLayout::cutIndex(const std::u16string& text, float fraction)
{
    float total = 0;
    for (char16_t unit : text) total += unitEstimate(unit);
    if (total <= 0) return 0;
    float running = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        running += unitEstimate(text[k]);
        if (running / total > fraction) return k;
    }
    return 0;
}

static bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
static bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

void RichTextLayout::handleText(IRichLayoutHost& host, int item, const std::string& utf8)
{
    // A loop rather than recursion: each pass places at least one unit or
    // moves to a fresh line, so a unit wider than the line cannot spin.
    std::string text = utf8;
    while (!text.empty()) {
        int handle = host.makeText(item, text);
        if (handle < 0) return;
        float w = host.pieceWidth(handle);
        float before = _spaceLeft;
        _spaceLeft -= w;
        if (_spaceLeft >= 0) {
            _lines.back().push_back(handle);
            return;
        }
        std::u16string units = toWideString(text);
        size_t k = cutIndex(units, w > 0 ? before / w : 0);
        if (k > 0 && k < units.size() && isLowSurrogate(units[k]) && isHighSurrogate(units[k - 1])) --k;
        // The cut follows the labels' punctuation rule within this text.
        if (k > 0) k = cocos2d::LineBreakRules::settle(units, 0, k);
        if (k == 0 && _lines.back().empty()) {
            // Not even the first unit fits an empty line: it goes here anyway.
            k = (units.size() > 1 && isHighSurrogate(units[0]) && isLowSurrogate(units[1])) ? 2 : 1;
        }
        if (units.empty() || k >= units.size()) {
            // One unit wider than the line (or text we cannot cut): it stays, overflowing.
            _lines.back().push_back(handle);
            return;
        }
        host.dropPiece(handle);
        if (k > 0) {
            int head = host.makeText(item, toUtf8String(units.substr(0, k)));
            if (head >= 0) _lines.back().push_back(head);
        }
        addNewLine();
        text = toUtf8String(units.substr(k));
    }
}

void RichTextLayout::place(IRichLayoutHost& host, int handle)
{
    if (handle < 0) return;
    float w = host.pieceWidth(handle);
    _spaceLeft -= w;
    if (_spaceLeft < 0) {
        addNewLine();
        _lines.back().push_back(handle);
        _spaceLeft -= w;
    } else {
        _lines.back().push_back(handle);
    }
}

RichTextLayout::Result RichTextLayout::run(IRichLayoutHost& host)
{
    _lines.clear();
    addNewLine();
    const int n = host.itemCount();
    for (int i = 0; i < n; ++i) {
        switch (host.itemType(i)) {
        case IRichLayoutHost::kText: handleText(host, i, host.itemText(i)); break;
        case IRichLayoutHost::kNewLine: addNewLine(); break;
        case IRichLayoutHost::kImage: place(host, host.makeImage(i)); break;
        case IRichLayoutHost::kCustom: place(host, host.makeCustom(i)); break;
        default: break;
        }
    }

    Result result;
    size_t first = _lines.size() > size_t(_maxLines) ? _lines.size() - size_t(_maxLines) : 0;
    for (size_t i = 0; i < first; ++i)
        for (int handle : _lines[i]) host.dropPiece(handle);
    for (size_t i = first; i < _lines.size(); ++i) {
        float h = kMinLineHeight;
        for (int handle : _lines[i]) h = std::max(h, host.pieceHeight(handle));
        h += float(_lineSpacing);
        result.lineHeights.push_back(h);
        result.totalHeight += h;
    }
    float y = result.totalHeight + kBottomCentre;
    for (size_t i = first; i < _lines.size(); ++i) {
        size_t line = i - first;
        y -= result.lineHeights[line];
        float x = kLeftMargin;
        for (size_t j = 0; j < _lines[i].size(); ++j) {
            int handle = _lines[i][j];
            result.placed.push_back({handle, x, y, int(10 * line + j)});
            x += host.pieceWidth(handle);
        }
    }
    _lines.clear();
    result.innerWidth = _viewWidth - kLeftMargin;
    result.innerHeight = std::max(_viewHeight, result.totalHeight);
    return result;
}
