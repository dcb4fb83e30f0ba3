#pragma once
// The message box's list: one row per message with its read mark, kind and
// title. The read rule reads the settings store the list is given.

#include "engine/base/Ref.h"
#include "features/profile/MessageRecords.h"
#include "widgets/ItemListControl.h"

#include <new>

class IMessageReadStore;

class MessageListControl : public ItemListControl<tagMessageListItem> {
public:
    static constexpr float kRowWidth = 280;
    static constexpr float kRowHeight = 64;

    CREATE_FUNC(MessageListControl)

    void setReadStore(IMessageReadStore* store) { _store = store; }
    void addItem(const tagMessageListItem& record);
    // Replaces the record of the same id and redraws its read mark; nothing for an id not listed.
    void updateItem(const tagMessageListItem& record);
    // "read_flag1.png" or "read_flag0.png" by the read rule.
    std::string readFlagFrame(const tagMessageListItem& record) const;

private:
    IMessageReadStore* _store = nullptr;
};
