/*
 * Implements ILoginForm, IRegisterForm and LoginHost over public fields: a test sets the fields
 * each getter returns, runs the login code, then reads back the flags, counters and vectors that
 * each action call changed. The three classes share no state. Both forms' getFormNode return
 * nullptr, so code given these forms never receives a node.
 */
#pragma once
// Stand-ins for the login forms and for the rest of the program, recording
// what the login service asks of them.

#include "screens/login/ILoginForm.h"
#include "screens/login/IRegisterForm.h"
#include "screens/login/LoginHost.h"

#include <string>
#include <utility>
#include <vector>

// Starts built and visible with logon buttons disabled, so a test sees whether the login code
// enables them.
class FakeLoginForm : public ILoginForm {
public:
    bool isFormBuilt() const override { return built; }
    bool isFormVisible() const override { return visible; }
    void setLogonButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    LogonInput getLogonInput() const override { return input; }
    std::string getAccountText() const override { return accountText; }
    // Counts calls rather than storing a flag, so repeated requests to show the full form are
    // visible.
    void showFullForm() override { ++fullFormShown; }
    void setRestorePending() override { restorePending = true; }
    cocos2d::Node* getFormNode() override { return nullptr; }

    bool built = true;
    bool visible = true;
    bool buttonsEnabled = false;
    LogonInput input;
    std::string accountText;
    int fullFormShown = 0;
    bool restorePending = false;
};

// Starts hidden, unlike the login form.
class FakeRegisterForm : public IRegisterForm {
public:
    bool isFormVisible() const override { return visible; }
    void setSubmitButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    RegisterInput getRegisterInput() const override { return input; }
    std::string getAccountText() const override { return accountText; }
    cocos2d::Node* getFormNode() override { return nullptr; }

    bool visible = false;
    bool buttonsEnabled = false;
    RegisterInput input;
    std::string accountText;
};

// Keeps GameGlobal's server list; everything on screen is recorded instead.
class FakeLoginHost : public LoginHost {
public:
    // Keeps onClosed so a test can run it later to act as the user dismissing the message.
    struct Message {
        Place place;
        std::u16string text;
        uint32_t autoCloseSeconds;
        std::function<void()> onClosed;
    };

    int64_t now() const override { return clock; }
    uint16_t logonPort() const override { return port; }
    std::string webHostAddress() const override { return web; }
    // The node argument is dropped; only place, text, timeout and callback are kept, in call
    // order.
    void showMessage(Place place, cocos2d::Node*, const std::u16string& text, uint32_t autoCloseSeconds,
                     std::function<void()> onClosed) override
    {
        messages.push_back({place, text, autoCloseSeconds, std::move(onClosed)});
    }
    void showVersionLabel() override { ++versionLabels; }
    bool inGameScene() const override { return inGame; }
    bool hasGameScene() const override { return gameScene; }
    // Casts the raw int, so a test may set any value; buildGameScene moves it from the initial 3
    // to 5.
    SceneState sceneState() const override { return SceneState(state); }
    void buildGameScene() override
    {
        ++gameScenesBuilt;
        state = 5;
    }
    void exitGame() override { ++exits; }
    void showGameNotice() override { ++noticesShown; }
    void refreshServerLists() override { ++listRefreshes; }
    void updateOnlineCount(uint16_t serverId, uint32_t count) override { counts.emplace_back(serverId, count); }

    // Fixed time that only changes when a test assigns it.
    int64_t clock = 1700000000;
    uint16_t port = 0;
    std::string web;
    std::vector<Message> messages;
    int versionLabels = 0;
    bool inGame = false;
    bool gameScene = false;
    int state = 3;
    int gameScenesBuilt = 0;
    int exits = 0;
    int noticesShown = 0;
    int listRefreshes = 0;
    // One entry per updateOnlineCount call, duplicates included.
    std::vector<std::pair<uint16_t, uint32_t>> counts;
};
