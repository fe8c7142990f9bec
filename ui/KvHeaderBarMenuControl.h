#pragma once

#include <QJsonArray>
#include <QObject>
#include <QProxyStyle>
#include <QVariantMap>

class QMenu;
class QWidget;

// What the header bar's File menu asks of the main window. The window hands
// an implementation of it to each menu it opens.
class IKvHeaderBarMenuHost
{
public:
    // The main window: parent and anchor of the menu.
    virtual QWidget *menuWindow() = 0;
    // The key text bound to a function id (empty without a binding).
    virtual QString shortcutKeyData(const QString &function) = 0;
    // The usage records, oldest first; each has the path under "file".
    virtual QJsonArray usageRecords() = 0;
    virtual void clearUsageRecords() = 0;
    // Fills the export plug-ins' submenu; nothing without plug-ins.
    virtual void fillPluginMenu(QMenu *menu, int itemWidth) = 0;

    virtual void newDocument(const QString &type) = 0;
    // An empty path lets the user pick the file.
    virtual void openDocument(const QString &path, bool showMessage, const QString &baseName) = 0;
    // True when the file exists; otherwise tells the user and refreshes the records.
    virtual bool checkUpdateFileRecords(const QString &path) = 0;
    virtual int showMessage(const QString &title, const QString &text, const QString &type,
                            const QString &icon) = 0;
    virtual void saveDocument() = 0;
    virtual void saveAsDocument() = 0;
    virtual void printDocument() = 0;
    virtual void uploadToCloudSpace() = 0;
    // The current page shared as a link (the share dialog).
    virtual void shareDocument() = 0;
    // The current page uploaded to one of the user's albums (the upload page).
    virtual void uploadToAlbum() = 0;
    virtual void showFileInfo() = 0;
    // The settings page (colour management).
    virtual void showSettings() = 0;
    virtual void exportSlices() = 0;
    virtual void closeCurrentDocument() = 0;
    // The open documents in tab order (each with "modify", empty when saved).
    virtual QList<QVariantMap> openDocumentRows() = 0;
    virtual void switchDocument(int index) = 0;
    // 1 when the user cancelled the close.
    virtual int closeDocument(int index) = 0;

protected:
    virtual ~IKvHeaderBarMenuHost() = default;
};

// Menu icons of a set size.
class CustomIconStyle : public QProxyStyle
{
public:
    explicit CustomIconStyle(int iconSize = 14);
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    int m_iconSize;
};

// The header bar's File menu: file commands, the recently used files and the
// export plug-ins, in a dark menu under the header bar. It lives only while
// its menu runs.
class CKvHeaderBarMenuControl : public QObject
{
    Q_OBJECT

public:
    explicit CKvHeaderBarMenuControl(IKvHeaderBarMenuHost *host);
    ~CKvHeaderBarMenuControl() override;

    // Builds the menu and runs it; returns once it has closed.
    void showMenu();
    // The menu as showMenu runs it (deleted when closed).
    QMenu *buildMenu();
    // The recent entries, newest first: "file" (name) and "path".
    QList<QVariantMap> recentFileList() const;
    void fillRecentMenu(QMenu *menu);
    // Where the menu opens (global).
    QPoint menuPosition() const;

public slots:
    void onCreate();
    void onCreateByTemplate();
    void onOpen();
    void onSave();
    void onSaveAs();
    void onUpCloudSpace();
    void onShare();
    void onUploadToAlbum();
    void onPrint();
    void onFileInfo();
    void onSettings();
    void onClose();
    void onCloseAll();
    void onClearRecord();
    void onFlieClick();
    void onExportSlices();

private:
    IKvHeaderBarMenuHost *m_host;
};
