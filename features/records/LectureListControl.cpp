/*
 * Shows the server's lectures as a list of rows while keeping a copy of each lecture in _lectures,
 * so getItem can return the record behind a row. addItem stores the copy and appends a row built
 * from stateIcon and lectureLines. clearItems empties both the copies and the rows. Both take
 * listMutex, so the copies and the rows change together and row i always matches _lectures[i].
 */
#include "features/records/LectureListControl.h"

#include "common/BoundedText.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetParts.h"

#include <mutex>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace lectures {

std::string stateIcon(uint8_t state)
{
    // State 2 (over) has no case of its own: it falls to the default, the same as any unknown
    // value.
    switch (state) {
    case 0: return "status_preparing.png";
    case 1: return "status_ongoing.png";
    case 3: return "status_cancelled.png";
    default: return "status_over.png";
    }
}

LectureLines lectureLines(const tagLectureInfo& lecture)
{
    // The fields need no terminator when full: each is read within its size.
    LectureLines lines;
    // The teacher and the title share the first line, joined by one space, so two empty fields
    // still give " ".
    lines.line1 = toUtf8String(boundedText(lecture.teacher, 11)) + " " + toUtf8String(boundedText(lecture.title, 32));
    lines.line2 = toUtf8String(boundedText(lecture.line2, 31));
    lines.line3 = toUtf8String(boundedText(lecture.line3, 32));
    return lines;
}

} // namespace lectures

void LectureListControl::addItem(const tagLectureInfo& lecture)
{
    std::lock_guard<std::mutex> lock(listMutex);
    _lectures.push_back(lecture);
    const float w = kRowWidth, h = kRowHeight;
    Layout* row = createRow(Size(w, h), stripeBackground());
    // The counter is bumped here and reset to zero by clearItems.
    ++rowCounter;

    Sprite* state = createFrameSprite(lectures::stateIcon(lecture.state));
    state->setName("LectureStatus");
    state->setScale(0.75f);
    state->setAnchorPoint(Vec2(0, 1));
    // The icon is anchored top-left at the row's top-left corner, shrunk to three quarters.
    state->setPosition(Vec2(0, h));
    row->addChild(state, 1);
    Sprite* item = createFrameSprite("lecture_list_item.png");
    item->setPosition(Vec2(120, h / 2));
    row->addChild(item);

    const lectures::LectureLines lines = lectures::lectureLines(lecture);
    const struct {
        const std::string& text;
        float y;
        Color4B colour;
        const char* name;
    } labels[3] = {{lines.line1, 0.8f * h, Color4B(108, 49, 10, 255), "Line1"},
                   {lines.line2, 0.5f * h, Color4B(141, 93, 44, 255), "Line2"},
                   {lines.line3, 0.2f * h, Color4B(141, 93, 44, 255), "Line3"}};
    for (const auto& spec : labels) {
        Label* label = createWidgetLabel(spec.text, 20);
        label->setName(spec.name);
        label->setTextColor(spec.colour);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(Vec2(160, spec.y));
        row->addChild(label, 1);
    }
    pushBackCustomItem(row);
}

void LectureListControl::clearItems()
{
    std::lock_guard<std::mutex> lock(listMutex);
    _lectures.clear();
    removeAllItems();
    rowCounter = 0;
    // Dropping the selection keeps it from naming a row that no longer exists.
    selectedRow = kNoSelection;
}
