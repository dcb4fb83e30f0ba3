// The table window's chat lines, on the chat view the screen made.

#include "screens/table/TableChatView.h"

#include "common/IClientUserItem.h"
#include "common/ItemManager.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableTalk.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/UserItemInfo.h"

// Looked up on each call; before the screen builds its chat view this is null and every line is
// dropped.
CRichEditMessage* TableChatView::chat() const
{
    return _table.chatView();
}

void TableChatView::addSystemLine(const std::u16string& text)
{
    if (chat()) chat()->addSystemMessage(text);
}

void TableChatView::addBigTrumpet(const std::u16string& name, const std::u16string& text)
{
    if (chat()) chat()->addBigTrumpet(name.c_str(), text);
}

// Entered and left lines pass the user item through unchecked, while offline and back lines need
// its nickname.
void TableChatView::addUserEntered(IClientUserItem* user)
{
    if (chat()) chat()->addUserEntered(user);
}

void TableChatView::addUserLeft(IClientUserItem* user)
{
    if (chat()) chat()->addUserLeft(user);
}

void TableChatView::addUserOffline(IClientUserItem* user)
{
    // A null user is dropped, since the line is built from the user's nickname.
    if (chat() && user) chat()->addUserOffline(user->Nickname().c_str());
}

void TableChatView::addUserBack(IClientUserItem* user)
{
    if (chat() && user) chat()->addUserBack(user->Nickname().c_str());
}

void TableChatView::addPlainLine(const std::u16string& text)
{
    if (chat()) chat()->addPlainLine(text);
}

void TableChatView::addPromptLine(const std::u16string& text)
{
    if (chat()) chat()->addPromptMessage(text);
}

void TableChatView::addCardLine(const std::u16string& nickname, uint32_t itemId)
{
    // With no item manager or an unknown item id, no line is shown. Otherwise the award line names
    // one of the item under the catalogue's name.
    if (!chat() || !ItemManager::instance) return;
    const tagUniqueItemInfo* info = ItemManager::instance->getItemInfo(itemId);
    if (!info) return;
    UserItemInfo item;
    item.name = info->itemName;
    // The id is narrowed to a signed 32-bit field, and the count is always one.
    item.itemId = int32_t(itemId);
    item.count = 1;
    chat()->addAwardMessage(nickname.c_str(), {item});
}

void TableChatView::addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text)
{
    if (chat()) chat()->addUserChat(sender, channel, text);
}

void TableChatView::addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text)
{
    if (chat()) chat()->addUserChatEx(sender, channel, 0, text);
}

void TableChatView::addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text)
{
    // Unlike addUserChat, the sender arrives as separate fields rather than a user item, and each
    // field is forwarded as it is.
    if (chat())
        chat()->addChatMessage(sender.userId, sender.name, sender.memberLevel, sender.faceId, sender.customFaceVersion,
                               sender.avatarByte, channel, text);
}

void TableChatView::addColouredText(const std::u16string& text, uint32_t colour)
{
    // The orange lines are the plain lines' orange, read through its rim.
    if (chat()) chat()->appendText(text, colour, false, 0);
}
