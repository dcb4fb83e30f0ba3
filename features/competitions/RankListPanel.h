#pragma once
// The rankings (plaza panel 12, main 5): eleven rank types from
// "rank_list.csv", the first fifty of the chosen one and the player's own
// figure below. A row opens that player's profile.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/competitions/RankRecords.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <map>
#include <new>

class UserRankListControl;
namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class RankListPanel : public DelayInitLayer, public PlazaRequestSender, public ICustomFaceObserver {
public:
    static constexpr uint8_t kNoRankType = ranking::kNoType;
    static constexpr uint8_t kLastRankType = ranking::kLastType;
    static constexpr int kTypeCount = 11;

    CREATE_FUNC(RankListPanel)
    RankListPanel();
    ~RankListPanel() override;

    // Plaza main 5; false for a malformed reply, which changes nothing.
    virtual bool onRankMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 5 sub 201 with the player's id.
    void queryMyRank();
    // Plaza main 5 sub 200 for ranks 1 to 50 of the type; other types are not asked.
    void queryRankList(uint8_t type);

    // The rank type chosen last; kNoRankType before any.
    uint8_t getCurrentRankType() const { return _currentRankType; }
    void setCurrentRankType(uint8_t type) { _currentRankType = type; }

    void show(bool visible) override;
    void onButton(cocos2d::Ref* sender);
    void refreshMyData();
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    UserRankListControl* getRankList() const { return _list; }
    cocos2d::ui::Button* getTypeButton(int type) const
    {
        return type >= 0 && type < kTypeCount ? _typeButtons[type] : nullptr;
    }
    cocos2d::Label* getDescriptionLabel() const { return _description; }
    cocos2d::Label* getMyValue() const { return _myValue; }
    cocos2d::Sprite* getMyPicture() const { return _myPicture; }
    const ranking::OwnFigures& ownFigures() const { return _own; }

protected:
    void initUI() override;

private:
    const ranking::RankTypeInfo& typeInfo(uint8_t type);
    void animateTypeButtons();
    void markTypeButton(int type, bool chosen);
    void onRowSelected();
    cocos2d::ui::Button* wireRankButton(cocos2d::ui::Button* button);

    uint8_t _currentRankType = kNoRankType;
    ranking::OwnFigures _own;
    std::map<uint8_t, ranking::RankTypeInfo> _types;
    UserRankListControl* _list = nullptr;
    cocos2d::ui::Button* _typeButtons[kTypeCount] = {};
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _helpButton = nullptr;
    cocos2d::Label* _description = nullptr;
    cocos2d::Sprite* _myIcon = nullptr;
    cocos2d::Label* _myValue = nullptr;
    cocos2d::Sprite* _myPicture = nullptr;
};
