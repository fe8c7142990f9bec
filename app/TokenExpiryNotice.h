#pragma once

#include "net/http/TokenExpiryHost.h"

#include <QObject>

#include <functional>

class IAppWindowHost;

// What the process does when the back end says the token expired: log the
// user out (so the next request carries the device token) and tell them in
// the main window's message box. The box is shown from the event loop, not
// inside the reply that carried the code, so that reply's reader runs at once.
class CTokenExpiryNotice : public ITokenExpiryHost
{
public:
    using Logout = std::function<void()>;
    using Window = std::function<IAppWindowHost *()>;

    CTokenExpiryNotice(Logout logout, Window window);
    ~CTokenExpiryNotice() override;

    void onTokenExpired() override;

private:
    Logout m_logout;
    Window m_window;
    bool m_boxPending = false;
    QObject m_context; // the queued box dies with the notice
};
