#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CKVRootObject;
class CVPFullScreenWindow;
class IDocument;
class IKvPage;
class IProgramPanelHost;

// The window's side of running block programs: the tool and the canvas view's
// scroll steps while programs run, the full-screen run window, fitting the page
// again after the program panel changed its width, the modified mark of program
// edits, and the program panel following undo, pages, documents and objects.
class CProgramPanelController : public QObject
{
    Q_OBJECT

public:
    explicit CProgramPanelController(IProgramPanelHost *host, QObject *parent = nullptr);
    ~CProgramPanelController() override;

    // Programs started: the select tool, frozen scroll steps, the keyboard on
    // the view. Stopped: the scroll steps and the tool come back.
    void vpProgramStarted();
    void vpProgramStopped();
    // A file to save or open, asked with the system's file dialog. A name
    // saved without a suffix takes that of the filter (filterSuffix): "walk"
    // saved as a "scratch 3 file (*.sb3)" is walk.sb3, and the dialog asks
    // before it overwrites a file of that name.
    static QString chooseFileName(bool save, const QString &caption, const QString &folder,
                                  const QString &filter);
    // The suffix (without its dot) of a filter that names one extension; none
    // where it names several or none.
    static QString filterSuffix(const QString &filter);
    // A program edit was stored: the current document and its tab are marked.
    void setCurrentModify(bool modified);
    // Emits simStopProgramRunning while programs run.
    void doSimStopProgramRunning();
    // The full-screen run window, made on first use and kept; mode 1 shows
    // the selected object.
    void enterVPFullScreenMode(int mode);
    void exitVPFullScreenMode();
    CVPFullScreenWindow *fullScreenWindow() const;
    // The program panel's width changed: the next check fits the page again.
    void markWorkAreaResized();
    bool workAreaResized() const;
    void checkResizeWorkAreaForVPPanel();

    // The program panel follows the document (nothing without a program controller).
    void refreshProgramPanel();
    void programPageSwitched();
    void programPageAdded(IKvPage *page);
    void programDocumentChanged();
    void programDocumentClosed(IDocument *document);
    void programPageDeleted(IKvPage *page);
    void programObjectsDeleted(const QList<CKVRootObject *> &objects);

signals:
    void simStopProgramRunning();
    void supportCopyObjsChanged();
    void supportFillCanvasChanged();

private:
    IProgramPanelHost *m_host;
    // The canvas view's scroll steps before programs started.
    int m_savedHorizontalStep = 0;
    int m_savedVerticalStep = 0;
    // The program panel's width changed since the work area was last fitted.
    bool m_workAreaResized = false;
    // Made on first use, a child of the window.
    QPointer<CVPFullScreenWindow> m_fullScreen;
};
