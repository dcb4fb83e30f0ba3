#pragma once
// The building page of the own society: the declaration, the notice, the
// logo and its chooser, and the level display with the upgrade, driven by the
// model's level table. The panel owns it; the widgets stay in its
// SocietyPageWidgets, where the tests read them.

#include "engine/ui/UIWidget.h"
#include "features/society/SocietyTables.h"

namespace cocos2d {
class Ref;
namespace ui {
class Button;
} // namespace ui
} // namespace cocos2d
class SocietyPanel;

class SocietyBuildingPage {
public:
    explicit SocietyBuildingPage(SocietyPanel& panel) : _panel(panel) {}
    SocietyBuildingPage(const SocietyBuildingPage&) = delete;
    SocietyBuildingPage& operator=(const SocietyBuildingPage&) = delete;

    // Into the panel's building layout, and the chooser above the panel.
    void buildBuildingPage();
    void buildLogoChooser();

    // The page in place of the information column and the own society.
    void showBuildingPage();
    // From the model's level table and the own society's record.
    void refreshUpgradeInfo();
    // The upgrade button: its checks, then the confirmation that sends 522.
    void upgradeSociety();
    void openLogoChooser();
    void onLogoChosen(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

    // What the last refresh computed, bars above 100 included.
    const SocietyUpgradeDisplay& getUpgradeDisplay() const { return _upgradeDisplay; }
    // The logo the page shows; -1 for none.
    int getLogoShown() const { return _logoShown; }
    cocos2d::ui::Button* getLogoChooserCloseButton() const { return _logoChooserCloseButton; }

private:
    void showLogo(unsigned logo);

    SocietyPanel& _panel;
    SocietyUpgradeDisplay _upgradeDisplay;
    int _logoShown = -1;
    cocos2d::ui::Button* _logoChooserCloseButton = nullptr;
};
