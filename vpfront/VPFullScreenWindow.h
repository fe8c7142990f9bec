#pragma once

#include <QDialog>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

class CKVRootObject;
#include "ui/FullScreenView.h"
#include "vpfront/KVVPController.h"
class CVPFullScreenGraphicsView;
class IDocument;
class IFramework;
class IKvPage;
class QLabel;


// The skin folder of a settings URL ("file:///..." or "qrc:/..."), as a path
// ending in "/".
QString skinFolder(const QString &url);

// The draggable Start/Stop button of the run window: a click starts or stops
// the programs, a drag only moves it within the view.
class CVPFullScreenBtn : public QPushButton
{
    Q_OBJECT

public:
    CVPFullScreenBtn(QWidget *view, CKVVPController *controller);

    void setController(CKVVPController *controller) { m_controller = controller; }
    void updateRunState();
    bool showsStop() const { return m_showsStop; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    bool running() const;

    QWidget *m_view;
    QPointer<CKVVPController> m_controller;
    QPointF m_press;
    bool m_moved = false;
    bool m_pressed = false;
    bool m_showsStop = false;
    QString m_startText;
    QString m_stopText;
    QString m_startStyle;
    QString m_stopStyle;
    QPixmap m_startPixmap;
    QPixmap m_stopPixmap;
    QLabel *m_icon;
    QLabel *m_text;
};

// The run window's view of the current page.
class CVPFullScreenGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CVPFullScreenGraphicsView(QWidget *parent, CKVVPController *controller);

    void showCurrentPage();
    void setCurrentPage(int index);
    void setObjectMode(bool on);
    int pageIndex() const { return m_pageIndex; }
    QPushButton *closeButton() const { return m_close; }
    CVPFullScreenBtn *runButton() const { return m_run; }
    void setController(CKVVPController *controller) { m_run->setController(controller); }

signals:
    void closeFullScreen();
    void eventMouseMove(QPoint &pos);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    IKvPage *boundPage() const;
    void showPage(IKvPage *page);
    void stopScrollSteps();
    void styleClose(const QString &icon);

    IDocument *m_document = nullptr;
    int m_pageIndex = -1;
    QVariantMap m_themeColours;
    QString m_skinFolder;
    QPushButton *m_close;
    CVPFullScreenBtn *m_run;
};

// The full-screen run window: a frameless modal dialog showing the current
// page while its programs run. Mode 0 runs programs; mode 1 shows one page
// object (which hears 5001 on entry and 5002 on leaving).
class CVPFullScreenWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CVPFullScreenWindow(QWidget *parent = nullptr, CKVVPController *controller = nullptr);

    void setController(CKVVPController *controller) { m_view->setController(controller); }
    // mode 0: the page; another mode shows `object` alone.
    void enterFullScreen(int mode, CKVRootObject *object);
    void setCurrentPage(int index);
    CVPFullScreenGraphicsView *view() const { return m_view; }
    int mode() const { return m_mode; }

public slots:
    void onCloseFullScreen();

signals:
    void eventMouseMove(QPoint &pos);
    // The window was left (closed or Escape): the editor comes back.
    void leftFullScreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tellObjectLeaving();

    CVPFullScreenGraphicsView *m_view;
    int m_mode = 0;
    // The object of object mode, by GUID: it may be deleted meanwhile.
    QString m_objectGuid;
};
