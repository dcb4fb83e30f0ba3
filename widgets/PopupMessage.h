#pragma once
// The message or question box, 660 x 360. Buttons 1: one OK button (result
// 1); 2: no (7) and yes (6); any other value: no button, closing by its
// timer only (or the OK button when there is no timer either). With
// auto-close seconds it closes itself after that time with result 2.

#include "widgets/PopupLayer.h"

#include <string>

class PopupMessage : public PopupLayer {
public:
    static constexpr const char* kYesNormal = "std_button_yes.png";
    static constexpr const char* kYesSelected = "std_button_yes_selected.png";
    static constexpr const char* kNoNormal = "std_button_no.png";
    static constexpr const char* kNoSelected = "std_button_no_selected.png";

    static PopupMessage* create(const std::u16string& title, const std::u16string& text, uint32_t buttons,
                                uint32_t autoCloseSeconds);
};
