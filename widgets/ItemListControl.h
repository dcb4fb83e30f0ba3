#pragma once
// The item half of a list control: the list owns an array of plain records
// of one type, allocated zero-filled and freed with a plain delete. Every
// record begins with a 32-bit id (user id, message id, record id ...). The
// list view holds one row per shown record in array order; long lists may
// keep records beyond the rows they have built.
//
// The plain operations take no lock. The *Locked ones hold listMutex for the
// whole change, for lists that message handlers and timers change; they call
// no other locking operation of the same list.

#include "common/CDArray.h"
#include "common/WireRead.h"
#include "widgets/ListControlBase.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

template <class Item>
class ItemListControl : public ListControlBase {
    static_assert(std::is_trivially_copyable_v<Item> && std::is_standard_layout_v<Item>,
                  "list items are plain records");
    static_assert(sizeof(Item) >= sizeof(uint32_t), "list items begin with a 32-bit id");

public:
    ~ItemListControl() override { deleteRecords(); }

    int getItemCount() const { return items.GetSize(); }

    // The record at that index; null outside 0 .. count - 1.
    Item* getItem(int index) const
    {
        if (index < 0 || index >= items.GetSize()) return nullptr;
        return items.GetData()[index];
    }

    // The first record whose leading 32-bit field is id, or null.
    Item* findItem(uint32_t id) const { return getItem(indexOf(id)); }
    int indexOf(uint32_t id) const
    {
        for (int i = 0; i < items.GetSize(); ++i) {
            if (leadingId(items.GetData()[i]) == id) return i;
        }
        return -1;
    }

    // A zero-filled record, null when memory runs out.
    static Item* newItem()
    {
        Item* item = new (std::nothrow) Item;
        if (item) std::memset(static_cast<void*>(item), 0, sizeof(Item));
        return item;
    }

    // Takes ownership of the record; with a row, the row joins the list view
    // and counts for the alternating pictures.
    void addItem(Item* item, cocos2d::ui::Widget* row = nullptr)
    {
        items.Add(item);
        if (row) {
            pushBackCustomItem(row);
            ++rowCounter;
        }
    }

    // Deletes the record at that index and its row when built; false when
    // there is none. A removed selected row leaves no selection.
    bool removeItemAt(int index)
    {
        if (index < 0 || index >= items.GetSize()) return false;
        delete items.GetData()[index];
        items.RemoveAt(index);
        if (index < int(getItems().size())) removeItem(index);
        if (selectedRow == index) {
            selectedRow = kNoSelection;
        } else if (selectedRow > index) {
            --selectedRow;
        }
        return true;
    }

    // Deletes every record, empties the array (capacity kept) and the list
    // view and restarts the row counter.
    void clearItems()
    {
        deleteRecords();
        items.RemoveAll();
        if (!getItems().empty()) removeAllItems();
        rowCounter = 0;
        selectedRow = kNoSelection;
    }

    void addItemLocked(Item* item, cocos2d::ui::Widget* row = nullptr)
    {
        std::lock_guard<std::mutex> lock(listMutex);
        addItem(item, row);
    }
    // Runs change on the record of that id; false when there is none.
    bool updateItemLocked(uint32_t id, const std::function<void(Item&)>& change)
    {
        std::lock_guard<std::mutex> lock(listMutex);
        Item* item = findItem(id);
        if (!item) return false;
        change(*item);
        return true;
    }
    bool removeItemLocked(uint32_t id)
    {
        std::lock_guard<std::mutex> lock(listMutex);
        return removeItemAt(indexOf(id));
    }
    void clearItemsLocked()
    {
        std::lock_guard<std::mutex> lock(listMutex);
        clearItems();
    }
    // Visits every record in order while holding the mutex.
    void forEachItemLocked(const std::function<void(const Item&)>& visit)
    {
        std::lock_guard<std::mutex> lock(listMutex);
        for (int i = 0; i < items.GetSize(); ++i) visit(*items.GetData()[i]);
    }

protected:
    CDArray<Item*, Item*> items;

private:
    static uint32_t leadingId(const Item* item) { return readAt<uint32_t>(item); }
    void deleteRecords()
    {
        for (int i = 0; i < items.GetSize(); ++i) {
            delete items.GetData()[i];
            items.GetData()[i] = nullptr;
        }
    }
};
