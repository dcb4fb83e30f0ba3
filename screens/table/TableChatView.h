#pragma once
// The table window's chat as its model writes to it: every line goes to the
// chat view once the screen has made it, and nowhere before.

#include "screens/table/ITableChatView.h"

class CRichEditMessage;
class TableLayer;

class TableChatView final : public ITableChatView {
public:
    explicit TableChatView(const TableLayer& table) : _table(table) {}

    void addSystemLine(const std::u16string& text) override;
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override;
    void addUserEntered(IClientUserItem* user) override;
    void addUserLeft(IClientUserItem* user) override;
    void addUserOffline(IClientUserItem* user) override;
    void addUserBack(IClientUserItem* user) override;
    void addPlainLine(const std::u16string& text) override;
    void addPromptLine(const std::u16string& text) override;
    void addCardLine(const std::u16string& nickname, uint32_t itemId) override;
    void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override;
    void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override;
    void addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text) override;
    void addColouredText(const std::u16string& text, uint32_t colour) override;

private:
    CRichEditMessage* chat() const;

    const TableLayer& _table;
};
