#pragma once

#include <QString>

class CObjectListModel;
class IFramework;

// What the start-up actions need of the window: raising it, its message
// boxes and pages, opening documents, the online services, the picture
// browser's folder and list, and the open-document request the window's
// open road answers. GUI thread.
class IStartupHost
{
public:
    // Null before the framework runs.
    virtual IFramework *framework() const = 0;
    // Activates and raises the window.
    virtual void raiseWindow() = 0;
    // A Yes/No question; true when the user answers Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type,
                                bool silentAnswer) = 0;
    // Closes the named page (empty: every page).
    virtual void closeDialog(const QString &qmlName) = 0;
    // True when the window's open road listens for open requests.
    virtual bool hearsOpenRequests() const = 0;
    // Asks the window's open road to open path.
    virtual void requestOpen(const QString &path) = 0;
    virtual void selectSelectTool() = 0;
    // Opens path for a start-up action; true when it opened.
    virtual bool openForAction(const QString &path) = 0;
    // The online services (their seams lower the wait flag themselves).
    virtual void startOnlineCutout() = 0;
    virtual void startSuperResolution() = 0;
    // The batch page: the main page index, the home page, the browser's
    // folder, the batch kind and list, the picture list.
    virtual int mainPageIndex() const = 0;
    virtual void switchToHomePage() = 0;
    virtual QString curDirectory() const = 0;
    virtual void setCurDirectory(const QString &folder) = 0;
    virtual void openBatchPage(const QString &function) = 0;
    // Sets the batch kind without asking; true when it changed.
    virtual bool changeBatchTypeQuietly(const QString &type) = 0;
    virtual QString batchFileFormat() const = 0;
    virtual void notifyFolderChanged(const QString &folder, bool forceRefresh, const QString &fileFormat) = 0;
    virtual CObjectListModel *photoList() const = 0;
    virtual void setBatchImageIndex(int index) = 0;

protected:
    virtual ~IStartupHost() = default;
};
