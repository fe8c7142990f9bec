#pragma once

// A main window for the front-end pages: a 1600 x 900 window at (300, 100),
// a login gate that logs a user in when told to, and every other request
// recorded.

#include "util/KVAppSetting.h"
#include "web/dialogs/FrontendPages.h"

#include <QList>
#include <QWidget>

namespace frontendpagestest {

class FakeHost : public IFrontendPagesHost
{
public:
    FakeHost()
    {
        window.setGeometry(300, 100, 1600, 900);
        window.show();
    }
    QWidget *mainWindow() override { return &window; }
    bool loginGate() override
    {
        ++gates;
        if (gateAnswer)
            CKVAppSetting::GetInstance()->setUserInfo(QStringLiteral("{\"token\":\"tok\\\"en\",\"nickName\":\"ann\"}"));
        return gateAnswer;
    }
    void showLoginPage() override { ++loginPages; }
    void setShortcutsEnabled(bool enabled) override { shortcuts.append(enabled); }
    void showRealTimeAIWindows(bool show) override { realTime.append(show); }
    void setWebKeyLock(bool locked) override { keyLocks.append(locked); }
    QString materialType() override { return material; }
    QString activityAddress() override { return activity; }
    void reshowLoginPage() override { ++loginReshown; }

    QWidget window;
    bool gateAnswer = false;
    int gates = 0;
    int loginPages = 0;
    int loginReshown = 0;
    QString material;
    QString activity;
    QList<bool> shortcuts;
    QList<bool> realTime;
    QList<bool> keyLocks;
};

} // namespace frontendpagestest
