#pragma once
// The companion store that the room's user manager consults when a user
// arrives. Nothing in the client adds a companion, so every lookup finds
// nothing and new users start with relation 0 and empty companion data.
// Kept whole in this header: the data layer's tests use it without the app.

#include "common/CDArray.h"
#include "common/IUserInformation.h"

class CUserInformation : public IUserInformation {
public:
    // The first store built; cleared when that store goes.
    static inline CUserInformation* instance = nullptr;

    CUserInformation()
    {
        if (!instance) instance = this;
    }
    CUserInformation(const CUserInformation&) = delete;
    CUserInformation& operator=(const CUserInformation&) = delete;
    ~CUserInformation() override
    {
        for (int i = 0; i < _companions.GetSize(); ++i) delete *_companions.GetAt(i);
        for (int i = 0; i < _others.GetSize(); ++i) delete *_others.GetAt(i);
        if (instance == this) instance = nullptr;
    }

    bool IsReady() const override { return false; }
    bool SetStoreValue(uint32_t value) override
    {
        _dwValue = value;
        return true;
    }
    tagCompanionInfo* CompanionAt(uint16_t index) override
    {
        return index < _companions.GetSize() ? *_companions.GetAt(index) : nullptr;
    }
    tagCompanionInfo* FindCompanion(uint32_t userId) override
    {
        for (int i = 0; i < _companions.GetSize(); ++i) {
            tagCompanionInfo* companion = *_companions.GetAt(i);
            if (companion->userId == userId) return companion;
        }
        return nullptr;
    }
    int UpdateCompanion(IClientUserItem*, uint8_t) override { return 0; }

private:
    uint32_t _dwValue = 0;
    CDArray<tagCompanionInfo*, tagCompanionInfo*> _companions; // the one searched
    CDArray<tagCompanionInfo*, tagCompanionInfo*> _others;
};
