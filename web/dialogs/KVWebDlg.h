#pragma once

#include "web/dialogs/KVWebDialogFrame.h"

class QWebEngineView;

// A frameless dialog with a title bar, a close button and a plain web view
// whose page reaches the program through the bridge; the social-network QR
// login is one. Escape rejects it; the close button ends it with code 3. The
// caller sizes it.
class CKVWebDlg : public CKVWebDialogFrame
{
    Q_OBJECT

public:
    CKVWebDlg(int width, int height, QString businessId, bool draggable, QWidget *parent);

    // Loads url; a non-empty script runs in the page after each load, and only
    // then is webLoadFinished emitted.
    void loadUrl(QString url, QString script);
    QWebEngineView *webView() const { return m_pView; }

signals:
    void webLoadFinished(QString businessId);

public slots:
    void onButtonClose();
    void onLoadFinished(bool loadDone);

protected:
    void closeClicked() override { onButtonClose(); }

private:
    QWebEngineView *m_pView = nullptr;
    QString m_strLoadScript;
    bool m_bLoadConnected = false;
};
