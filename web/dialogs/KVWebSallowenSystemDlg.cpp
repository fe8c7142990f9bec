/*
 * Fills the shared frame with the program's own web view and reports its closing to the owner.
 * Loads end in webLoadFinished whether they succeeded or not. The close button and a close event
 * take separate paths, and both emit onCloseDlg.
 */
#include "web/dialogs/KVWebSallowenSystemDlg.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/bridge/BridgeFront.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineSettings>

CKVWebSallowenSystemDlg::CKVWebSallowenSystemDlg(int width, int height, QString businessId, bool draggable)
    : CKVWebDialogFrame(width, height, businessId, draggable, nullptr)
{
    // Modal without a parent: no widget deletes the dialog, so its owner must.
    setModal(true);
    const int fontSize = CKVAppSetting::GetInstance()->getFontSizes().value(QStringLiteral("font16")).toInt();
    const QSize inner = buildFrame(5, 0, titleStyle(fontSize, QStringLiteral("\"Microsoft Yahei\"")));
    const float wr = widthRatio();
    const float hr = heightRatio();
    m_pView = new MQWebEngineView(this, false);
    // An inner size of 1275 x 763 at ratio 1 gives a view of 1273 x 715 at 1, 48, just under the
    // title bar.
    m_pView->setGeometry(int(wr), int(48 * hr), int(inner.width() - 2 * wr), int(inner.height() - 48 * hr));
    m_pView->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    CBridgeFront::install(m_pView->page(), this);
}

CKVWebSallowenSystemDlg::~CKVWebSallowenSystemDlg()
{
    // Deleting a child takes it off the parent's list, so the base destructor does not delete it
    // again.
    delete m_pView;
    delete titleLabel();
    delete closeButton();
}

void CKVWebSallowenSystemDlg::loadUrl(QString url, QString)
{
    connect(m_pView, &QWebEngineView::loadFinished, this, &CKVWebSallowenSystemDlg::onLoadFinished);
    m_pView->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_pView->load(QUrl(url));
}

void CKVWebSallowenSystemDlg::runJavaScript(QString script)
{
    m_pView->page()->runJavaScript(script);
}

void CKVWebSallowenSystemDlg::onLoadFinished(bool)
{
    emit webLoadFinished();
}

void CKVWebSallowenSystemDlg::onButtonClose()
{
    if (!QCoreApplication::instance())
        return;
    // Emitted before done() ends a running exec(), so listeners act before the caller of exec()
    // goes on.
    emit onCloseDlg();
    done(3);
}

// The empty body keeps Escape from reaching QDialog, which would reject the dialog.
void CKVWebSallowenSystemDlg::keyPressEvent(QKeyEvent *)
{
}

void CKVWebSallowenSystemDlg::closeEvent(QCloseEvent *event)
{
    emit onCloseDlg();
    QDialog::closeEvent(event);
}
