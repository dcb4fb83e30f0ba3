#pragma once
// The tournament lists (championships, blitz, custom tournaments) and the
// players of the chosen tournament. Rows carry named children that updates
// find again ("Button", "MatchStatus", "MatchPlayers", "Avatar", ...).

#include "engine/base/Ref.h"
#include "features/competitions/MatchRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class MatchListControl : public ItemListControl<tagMatchListItem> {
public:
    static constexpr float kRowWidth = 640;
    static constexpr float kRowHeight = 160;

    CREATE_FUNC(MatchListControl)

    // Copies the record and appends its row.
    void addItem(const tagMatchListItem& record);
    // The row of the same match takes the whole record; only its status
    // picture and player count are drawn again. Nothing for an unknown id.
    void updateItem(const tagMatchListItem& record);
    // Records, rows and the row counter go.
    void removeAllItems() { clearItems(); }
};

class MatchPlayerListControl : public ItemListControl<tagMatchPlayerListItem> {
public:
    static constexpr float kRowWidth = 500;
    static constexpr float kRowHeight = 80;

    CREATE_FUNC(MatchPlayerListControl)

    void addItem(const tagMatchPlayerListItem& record);
    // Every row of that user shows the arrived face; a face that is not
    // cached leaves the row's own stock picture. unused is not read.
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t faceVersion);
};
