#pragma once

#include "web/dialogs/KVWebDialogFrame.h"

class MQWebEngineView;

// The frameless, modal, top-level dialog of the back end's and the partner
// platform's pages (AI creation centre, cloud space, cloud printing, the
// enterprise account, pop-ups, the partner search page), over the program's
// own web view. No key closes it; closing it in any way emits onCloseDlg,
// which owners use to lift dim overlays. The caller sets its geometry.
class CKVWebSallowenSystemDlg : public CKVWebDialogFrame
{
    Q_OBJECT

public:
    CKVWebSallowenSystemDlg(int width, int height, QString businessId, bool draggable);
    ~CKVWebSallowenSystemDlg() override;

    // Loads url with the engine's error page off (a page that fails stays
    // blank); `extra` is not used. Every call adds one more connection of
    // the view's loadFinished to onLoadFinished.
    void loadUrl(QString url, QString extra);
    void runJavaScript(QString script);
    MQWebEngineView *webView() const { return m_pView; }

signals:
    void webLoadFinished();
    void onCloseDlg();

public slots:
    void onButtonClose();
    void onLoadFinished(bool loadDone);

protected:
    void closeClicked() override { onButtonClose(); }
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MQWebEngineView *m_pView = nullptr;
};
