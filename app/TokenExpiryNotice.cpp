/*
 * Logs the user out on token expiry and queues a message box. The notice registers with CHttpItem
 * when built and withdraws when destroyed.
 */
#include "app/TokenExpiryNotice.h"

#include "app/AppWindowHost.h"
#include "net/http/HttpItem.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/ProgramHost.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

CTokenExpiryNotice::CTokenExpiryNotice(Logout logout, Window window)
    : m_logout(std::move(logout))
    , m_window(std::move(window))
{
    CHttpItem::setTokenExpiryHost(this);
}

CTokenExpiryNotice::~CTokenExpiryNotice()
{
    // Leaves a host that was registered later in place.
    if (CHttpItem::tokenExpiryHost() == this)
        CHttpItem::setTokenExpiryHost(nullptr);
}

void CTokenExpiryNotice::onTokenExpired()
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString text = translator->getString(QStringLiteral("IDS_MSG_TOKEN_EXPIRED"), QStringLiteral("token has expired"));
    const QString title = translator->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QString());
    writeLog(QStringLiteral("the back end says the token expired: logging out"));
    // Comes before the window check, so the logout happens even when no box can be shown.
    if (m_logout)
        m_logout();
    IAppWindowHost *window = m_window ? m_window() : nullptr;
    // One box at a time: later expiries while it waits log out only.
    if (!window || !window->windowWidget() || m_boxPending)
        return;
    m_boxPending = true;
    QPointer<QWidget> widget = window->windowWidget();
    QTimer::singleShot(0, &m_context, [this, widget, title, text] {
        // Lowered first, so the next expiry can queue a box even if this one finds no window.
        m_boxPending = false;
        IAppWindowHost *current = m_window ? m_window() : nullptr;
        if (widget && current && current->programHost())
            current->programHost()->showMsgBox(title, text, 1, 4);
    });
}
