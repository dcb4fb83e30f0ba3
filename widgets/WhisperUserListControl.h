#pragma once
// The partners of the player's private chats, one 228 x 42 button each; the
// partner whose conversation is shown is marked (its button disabled).

#include "engine/base/Ref.h"
#include "widgets/ItemListControl.h"
#include "widgets/tagWhisperUserListItem.h"

#include <cstdint>
#include <new>

class WhisperUserListControl : public ItemListControl<tagWhisperUserListItem> {
public:
    static constexpr float kRowWidth = 228;
    static constexpr float kRowHeight = 42;

    CREATE_FUNC(WhisperUserListControl)

    // Copies the record; the owner adds only partners not yet listed.
    void addPartner(const tagWhisperUserListItem* partner);
    // Nothing for a row that does not exist.
    void selectRow(int row);
    // Every row unmarked when no record has that id.
    void selectUser(uint32_t userId);
    void removeUser(uint32_t userId);

private:
    void markRow(int row);
};
