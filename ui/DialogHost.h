#pragma once

#include <QAtomicInt>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class CObjectListModel;
class IDialogWindow;
class QQuickImageProvider;
class QQuickWidget;
class QWidget;

// Every dialog, pop-up and full-window page is a QML file shown over the
// window's client area in its own view, given page data, and closed with a
// result map that a waiting caller reads. The host also runs the message boxes
// and the progress pages, which are such pages too.
//
// Waits follow three rules: a wait ends only when its own page closes (or at
// once when the page is not up); a second widget message box while one is up
// answers Cancel; Escape always cancels (the pages themselves answer it).
class CDialogHost : public QObject
{
    Q_OBJECT

public:
    // Pages are children of pageParent and take its size when modal.
    CDialogHost(IDialogWindow *window, QWidget *pageParent, QObject *parent = nullptr);
    ~CDialogHost() override;

    // Where page files are read: ":/qml/" (the resources), or a folder.
    void setPageRoot(const QString &root);

    // ---- pages ----
    // Opens (or shows again) the page qmlName. strPageData is the caller's
    // part of the page data, built with KvPageData::build.
    void showDialog(const QString &qmlName, const QString &strPageData, bool modalDialog, int x, int y, int width,
                    int height, bool bTop = true);
    // Closes the page; a caller waiting for it gets results. An empty name
    // closes every page but the progress page and the AI pages.
    void closeDialog(const QString &qmlName, const QVariantMap &results = QVariantMap());
    // Whether the page file exists; where it does not, the user is told (a toast).
    bool offerDialogPage(const QString &qmlName);
    // Drags a page by the offsets, kept inside the limits some pages have.
    void moveDialog(const QString &qmlName, int x_offset, int y_offset);
    void resizeDialog(const QString &qmlName, int x_offset, int y_offset, int w_offset, int h_offset);
    QPointF getQmlDialogPos(const QString &qmlName) const;
    // A nested event loop until this page closes; answers its "modal_result"
    // (empty when it closed without one or is not open).
    QString waitDialogResult(const QString &qmlName);
    QVariantMap waitDialogResultMap(const QString &qmlName);
    // 50 ms of event processing for the progress page; answers its "modal_result".
    QString pollProgressDialogResult();
    // The framework's progress page answers through a result map polled from
    // then on (pollProgressDialogResult), empty until the page is cancelled.
    void pollProgressResults();
    bool hasVisibleDialog() const;
    // Gives each visible page the keyboard focus and raises it above the page
    // parent's other children (the canvas views, the main view's frame, a web
    // view shown over them); the pages keep their order among themselves.
    void raiseVisibleDialogs();
    // The page's view and container while it is open; null otherwise.
    QQuickWidget *dialogView(const QString &qmlName) const;
    QWidget *dialogContainer(const QString &qmlName) const;
    // Names of the pages whose container is alive (shown or hidden), in name order.
    QStringList openPages() const;
    // Deletes every page at once (the window is going).
    void destroyPages();
    // Closes every page and deletes it later, hidden ones included.
    void dropPages();

    // Flags other features test while their page is open (the window's numbering).
    void setPageFlag(int flag, bool raised);
    bool isPageFlagSet(int flag) const;
    // Raised by the close-time save prompt while it is up.
    void setSavePromptShowing(bool showing);
    // Temporary files of the puzzle page, deleted when it closes; any thread.
    void addPuzzleTempFile(const QString &path);
    void removePuzzleTempFiles();

    // A picture provider the window gave a page's engine (the engine owns it),
    // known by name until that page closes.
    void keepImageProvider(const QString &qmlName, const QString &providerName, QQuickImageProvider *provider);
    QQuickImageProvider *imageProvider(const QString &providerName) const;
    // The user-message list of the message-centre page; made when it first opens or messages come.
    CObjectListModel *userMessageModel() const;
    // The user's messages as the back end sent them, for the message page.
    void setUserMessages(const QJsonArray &messages);

    // ---- message boxes ----
    // Button sets "OK", "OKCANCEL", "YESNO", "YESNOCANCEL", "SMB_YESOPEN"; icons
    // "ERROR", "QUESTION", "WARNING", "INFO" (CKVMsgBox answers).
    int showMessage(const QString &msgTitle, const QString &msgContent, const QString &strType,
                    const QString &strIcon);
    int showMsgBox(const QString &title, const QString &text, int buttons, int icon);
    bool isMessageBoxShowing() const;
    void showInformationBox(const QString &info);
    // "Open" in the box opens the file's folder view.
    void showOpenMessageBox(const QString &info, const QString &filePath);
    // The QML message page; returns at once. silentAnswer drops the page's answer.
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer);
    void setMessageAnswerHandler(std::function<void(const QString &)> handler);
    void showFileErrorMessage(const QString &path, int kind);
    // False when the data folder's drive has less than 1 GiB free.
    bool checkDiskSpace(bool warn);
    QVariantMap getMessageboxParam() const;
    void setMessageboxParam(const QString &key, const QVariant &value);
    // The message page's answer, handed to the answer handler.
    void messageboxDoModal(const QString &result);
    void showMessageInfo();

    // The perspective warp that waits for the user's yes or no, and its kind.
    void setPendingPerspectiveWarp(int kind);
    void clearPendingPerspectiveWarp();
    bool hasPendingPerspectiveWarp() const;
    // Asks about the pending warp; false when the question was closed unanswered.
    bool askApplyPerspective();

    // ---- progress pages ----
    void showProgressDialog(int kind);
    int getProgressDialogType() const;
    bool isProgressDialogVisible() const;
    // Shown by showProgressDialog and not yet closed.
    bool isProgressShown() const;
    void cancelProgressDialog();
    // What Cancel of the progress page of the video export (kind 1) or of the
    // costume GIF export (kind 5) does; empty when nothing can stop it.
    void setProgressCancel(std::function<void()> cancel);
    // Loaders poll it from their threads.
    void setLoadingGoesOn(bool goesOn);
    bool isLoadingGoesOn() const;
    // The puzzle's big-image scalings that have not finished; any thread.
    void cancelLoadImage(const QString &sourceId);
    void addPendingScaling(const QString &sourceId, std::function<void()> cancel);
    void removePendingScaling(const QString &sourceId);
    // The busy page: 1 shows it, 100 closes it.
    void stopProgressBar(int nPercent);

signals:
    void dialogClosed(const QString &qmlName);
    // The full page data of a page being shown.
    void pageDataChanged(const QString &pageData);
    void progressTitleChanged();

private:
    void createDialog(const QString &qmlName, bool modal, int x, int y, int width, int height, bool bTop,
                      const QString &pageData);
    void showMessagePage();

    IDialogWindow *m_window;
    QPointer<QWidget> m_pageParent;
    QString m_pageRoot;

    // QML file name → the page's container (child of the page parent) and its view.
    QMap<QString, QPointer<QWidget>> m_containers;
    QMap<QString, QPointer<QQuickWidget>> m_views;
    // Pages that closeDialog only hides (the progress page).
    QSet<QString> m_keepAlive;
    // Pages a caller waits for (how many waits are running) and the results
    // their last close left; each wait reads only its own page's results.
    QHash<QString, int> m_awaited;
    QHash<QString, QVariantMap> m_results;
    // The progress page's results stay while it is polled.
    bool m_progressPolled = false;

    // The message page's parameters ("title" is also the progress title).
    QVariantMap m_messageParams;
    std::function<void(const QString &)> m_answerHandler;
    bool m_widgetBoxUp = false;
    void ensureUserMessages();
    std::unique_ptr<CObjectListModel> m_userMessages;

    int m_progressKind = 0;
    bool m_progressShown = false;
    std::function<void()> m_progressCancel;
    QAtomicInt m_loadingGoesOn{0};

    QSet<int> m_pageFlags;
    bool m_savePromptUp = false;

    QString m_lastAnswer;
    bool m_perspectivePending = false;
    int m_perspectiveKind = 0;

    // Guards the puzzle's temporary files and the scalings that have not
    // finished (source id → what ends one with an empty result).
    mutable QMutex m_fileListMutex;
    QStringList m_puzzleTempFiles;
    QHash<QString, std::function<void()>> m_pendingScalings;

    // Picture providers by name, and the page each came with.
    QHash<QString, QQuickImageProvider *> m_imageProviders;
    QHash<QString, QString> m_providerPages;
};
