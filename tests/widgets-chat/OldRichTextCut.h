#pragma once
// The wrap as it was before a text was measured once: each cut made a label
// of the whole remaining text, measured it and cut it by the estimate's
// fraction, so a long run cost the square of its length. Kept only as the
// reference the layout's cuts are compared against.

#include "widgets/RichTextLayout.h"

#include "common/TextHelpers.h"
#include "engine/base/LineBreakRules.h"

#include <string>
#include <vector>

namespace oldcut {

inline size_t cutIndex(const std::u16string& text, float fraction)
{
    auto estimate = [](char16_t unit) { return unit > 128 ? 1.0f : 0.54f; };
    float total = 0;
    for (char16_t unit : text) total += estimate(unit);
    if (total <= 0) return 0;
    float running = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        running += estimate(text[k]);
        if (running / total > fraction) return k;
    }
    return 0;
}

// The pieces (handles) of each line, oldest first, the newest maxLines lines.
inline std::vector<std::vector<int>> lines(IRichLayoutHost& host, float viewWidth, int maxLines = 200)
{
    const float wrap = viewWidth - RichTextLayout::kWrapMargin;
    auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::vector<std::vector<int>> out(1);
    float space = wrap;
    auto newLine = [&] {
        out.emplace_back();
        space = wrap;
    };
    for (int i = 0; i < host.itemCount(); ++i) {
        const int type = host.itemType(i);
        if (type == IRichLayoutHost::kNewLine) newLine();
        if (type == IRichLayoutHost::kImage || type == IRichLayoutHost::kCustom) {
            int handle = type == IRichLayoutHost::kImage ? host.makeImage(i) : host.makeCustom(i);
            if (handle < 0) continue;
            float w = host.pieceWidth(handle);
            space -= w;
            if (space < 0) {
                newLine();
                space -= w;
            }
            out.back().push_back(handle);
        }
        if (type != IRichLayoutHost::kText) continue;
        std::string text = host.itemText(i);
        while (!text.empty()) {
            int handle = host.makeText(i, text);
            if (handle < 0) break;
            float w = host.pieceWidth(handle);
            float before = space;
            space -= w;
            if (space >= 0) {
                out.back().push_back(handle);
                break;
            }
            std::u16string units = toWideString(text);
            size_t k = cutIndex(units, w > 0 ? before / w : 0);
            if (k > 0 && k < units.size() && low(units[k]) && high(units[k - 1])) --k;
            if (k > 0) k = cocos2d::LineBreakRules::settle(units, 0, k);
            if (k == 0 && out.back().empty()) k = (units.size() > 1 && high(units[0]) && low(units[1])) ? 2 : 1;
            if (units.empty() || k >= units.size()) {
                out.back().push_back(handle);
                break;
            }
            if (k > 0) {
                int head = host.makeText(i, toUtf8String(units.substr(0, k)));
                if (head >= 0) out.back().push_back(head);
            }
            newLine();
            text = toUtf8String(units.substr(k));
        }
    }
    if (out.size() > size_t(maxLines)) out.erase(out.begin(), out.end() - maxLines);
    return out;
}

} // namespace oldcut
