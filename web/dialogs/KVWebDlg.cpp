/*
 * Puts a plain web view into the shared frame and can run one script in each page it loads.
 * loadUrl stores the script that onLoadFinished later runs, so the latest call decides what
 * happens at the end of a load.
 */
#include "web/dialogs/KVWebDlg.h"

#include "util/KVAppSetting.h"
#include "web/bridge/BridgeFront.h"

#include <QWebEngineView>

CKVWebDlg::CKVWebDlg(int width, int height, QString businessId, bool draggable, QWidget *parent)
    : CKVWebDialogFrame(width, height, businessId, draggable, parent)
{
    setAttribute(Qt::WA_AlwaysStackOnTop);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QSize inner = buildFrame(20, 2,
                                   titleStyle(setting->getFontSize(16) + setting->getFontPlusSize(),
                                              setting->getFontFamily()));
    const float wr = widthRatio();
    const float hr = heightRatio();
    m_pView = new QWebEngineView(this);
    m_pView->setGeometry(int(3 * wr), int(48 * hr), int(inner.width() - 4 * wr), int(inner.height() - 48 * hr));
    CBridgeFront::install(m_pView->page(), this);
}

void CKVWebDlg::loadUrl(QString url, QString script)
{
    m_strLoadScript = script;
    // Connected once at most, or a second loadUrl would run the script twice per load.
    if (!m_strLoadScript.isEmpty() && !m_bLoadConnected) {
        m_bLoadConnected = true;
        connect(m_pView, &QWebEngineView::loadFinished, this, &CKVWebDlg::onLoadFinished);
    }
    m_pView->load(QUrl(url));
}

void CKVWebDlg::onLoadFinished(bool)
{
    // The connection outlives a scripted load, so a later load without a script still arrives
    // here.
    if (m_strLoadScript.isEmpty())
        return;
    m_pView->page()->runJavaScript(m_strLoadScript);
    emit webLoadFinished(businessId());
}

void CKVWebDlg::onButtonClose()
{
    done(3);
}
