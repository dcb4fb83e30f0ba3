#pragma once
// The table's chat as its model writes to it: system lines, arrivals and
// departures, rewards and hints, and the users' own lines.

#include <cstdint>
#include <string>

class IClientUserItem;
struct TableChatSender;

class ITableChatView {
public:
    virtual ~ITableChatView() = default;

    virtual void addSystemLine(const std::u16string& text) = 0;
    virtual void addBigTrumpet(const std::u16string& name, const std::u16string& text) = 0;
    virtual void addUserEntered(IClientUserItem* user) = 0;
    virtual void addUserLeft(IClientUserItem* user) = 0;
    virtual void addUserOffline(IClientUserItem* user) = 0;
    virtual void addUserBack(IClientUserItem* user) = 0;
    // An orange line (rewards, stakes), a prompt line (hints) and a won
    // collection card under the winner's name.
    virtual void addPlainLine(const std::u16string& text) = 0;
    virtual void addPromptLine(const std::u16string& text) = 0;
    virtual void addCardLine(const std::u16string& nickname, uint32_t itemId) = 0;
    // A table user's line (to everyone, or to one addressee at the table), a
    // line whose sender the message itself describes, and a coloured text
    // (0xBBGGRR) with no link.
    virtual void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) = 0;
    virtual void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) = 0;
    virtual void addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text) = 0;
    virtual void addColouredText(const std::u16string& text, uint32_t colour) = 0;
};
