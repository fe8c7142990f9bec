#pragma once

#include "framework/BlockEngine.h"
#include "framework/IDocument.h"

#include <QVector>

#include <memory>

class CDocumentPrivate;
class CGuideManager;
class CPage;

// A document made by IFramework::newDocument: its pages (each with its own undo
// stack), size, resolution, colour mode, named properties (saved) and run-time
// values (not saved), the current page and the guide manager. Owned by the
// framework singleton. Document.cpp holds the document itself,
// DocumentStorage.cpp image exchange, loading and saving, DocumentProgram.cpp the
// block-program and presentation services.
class CDocument final : public IDocument
{
public:
    CDocument(int kind, const QString &key);
    ~CDocument() override;

    CDocument(const CDocument &) = delete;
    CDocument &operator=(const CDocument &) = delete;

    // --- for the framework and the pages ---------------------------------------------
    int kind() const;
    CPage *currentCPage() const;
    int indexOfPage(IKvPage *page) const;
    // True while this is the framework's current document.
    bool isCurrent() const;
    // Makes the current page's stack the active one of the undo facade.
    void activateUndoStack();
    // A page's history moved: the document is modified unless it is loading.
    void markModified();
    // The name set with setCommandName, once; "" when none is pending.
    QString takeCommandName();
    // Every named property, as saved with the document.
    QVariantMap properties() const;
    CGuideManager *guideManager() const;
    // Layer notices (slots 8, 9, 15) wait while the document loads; true = kept
    // for later (sent once when loading ends).
    bool deferLayerNotice(int slot);
    // Moves the pages at `from` (in page order) together so that they land
    // before the page now at `target` (the page count = at the end).
    bool movePages(const QList<int> &from, int target);

    // --- block programs (DocumentProgram.cpp) ------------------------------------------
    // True from a run (codes 1 to 3) until all programs stop (code 0); the page
    // scenes pass input on to the engines only meanwhile.
    bool isProgramRunning() const;
    // Every engine of every page stops and goes idle.
    void stopPrograms();

    // --- IDocument --------------------------------------------------------------------
    QString getGuid() override;
    QString getKey() override;
    QString getPath() override;
    void setPath(const QString &path) override;
    bool isModified() override;
    void setModified(bool modified) override;
    QByteArray getIdentity() override;
    void setIdentity(const QByteArray &identity) override;
    QSizeF getSize() override;
    void setSize(const QSizeF &size) override;
    int getDpi() override;
    void setDpi(int dpi) override;
    int getColorMode() override;
    void setColorMode(int mode) override;
    int getInitialColorMode() override;
    void setInitialColorMode(int mode) override;
    QByteArray getIccProfile() override;
    void setIccProfile(const QByteArray &profile) override;
    int getProfileColorMode() override;

    int getPageCount() override;
    IKvPage *getPage(int index) override;
    QList<IKvPage *> pages() override;
    int getCurrentPageIndex() override;
    void setCurrentPageIndex(int index, bool notify = true) override;
    IKvPage *getCurrentPage() override;
    IKvPage *createPage(int kind = 0) override;
    bool insertPage(int index, IKvPage *page) override;
    IKvPage *duplicatePage(IKvPage *page) override;
    bool removePage(int index) override;
    bool movePage(int from, int to) override;

    QVariant getProperty(const QString &key) override;
    void setProperty(const QString &key, const QVariant &value) override;
    QVariant getNamedValue(const QString &key) override;
    void setNamedValue(const QString &key, const QVariant &value) override;
    QObject *getNotifier() override;

    void attachView(QGraphicsView *view) override;
    void setDocumentMode(int mode) override;
    int getDocumentMode() override;
    CKVRootObject *getActivePainter() override;
    void setActivePainter(CKVRootObject *obj) override;
    void setCommandName(const QString &key) override;

    bool exchangeImages(QJsonObject &json, QList<QImage> &images, const QString &key,
                        bool save) override;
    bool exchangeImage(QJsonObject &json, QImage &image, const QString &key, bool save) override;
    bool exchangeImage(QDataStream &stream, QImage &image, bool save) override;

    IGuideManager *getGuideManager() override;
    bool getGuides(QList<QVariantMap> &out) override;

    bool load(const QString &path, bool useIdentity, bool b1, int &detail, bool b2,
              QImageEx &picture) override;
    int save(const QString &path, int flags = 0, int quality = -1, bool baselineOptimized = false,
             bool progressive = false) override;
    void refresh() override;
    void setUpdateState(bool updating) override;
    bool isUpdateBlocked() override;
    void setLoading(int loading) override;
    int isLoading() override;
    bool isKeepExtension() override;
    bool isRestored() override;
    void setRestored(bool restored) override;

    void runProgram(int code, const QString &pageGuid, const QString &objGuid,
                    const QString &trackGuid, QString &text, bool &flag, QVariant &value) override;
    QString getVarOrListId(const QString &ownerGuid, const QString &name, bool isList) override;
    bool declaresWithoutId(const QString &ownerGuid, const QString &name, bool isList,
                           QVariant *start = nullptr) override;
    void doCommand(const QVariantMap &command) override;
    void variableCommand(const QVariantMap &command) override;
    void listCommand(const QVariantMap &command) override;
    QString programVariableKey(const QVariantMap &command) override;
    CKVRootObject *programVariableDisplay(const QVariantMap &command) override;
    bool keptProgramVariable(const QString &key, QString &value) override;
    void storeProgramVariable(const QString &key, CKVRootObject *display,
                              const QString &value) override;
    QString programListKey(const QVariantMap &command) override;
    CKVRootObject *programListDisplay(const QVariantMap &command) override;
    bool keptProgramList(const QString &key, QStringList &items) override;
    void storeProgramList(const QString &key, CKVRootObject *display,
                          const QStringList &items) override;
    void stopAllSounds() override;
    void variableAdded(const QString &name, int icon, const QString &def, const QString &value,
                       bool isPage, const QString &ownerGuid) override;
    void variableChanged(const QString &oldName, const QString &newName, int icon,
                         const QString &def, const QString &value, bool isPage,
                         const QString &guid) override;
    void variableRemoved(const QString &name, bool isPage, const QString &guid) override;
    void listAdded(const QString &name, const QString &colour, const QStringList &items,
                   bool isPage, const QString &guid) override;
    void listChanged(const QString &oldName, const QString &newName, const QString &colour,
                     const QStringList &items, bool isPage, const QString &guid) override;
    void listRemoved(const QString &name, bool isPage, const QString &guid) override;
    void timerBlockAdded() override;

    void showBegin() override;
    void showPrepare() override;
    void pageLeave(int index) override;
    void showEnd() override;
    // Between showBegin or showPrepare and showEnd.
    bool isShowing() const { return m_showing; }
    // The green flag for a page's programs during a show (a page entered, the show begun).
    void startShownPrograms(CPage *page);

    // Values of programs' variables and lists while programs run, by scope and id.
    QString programVariable(const QString &key) const
    {
        SettleProgramValues();
        return m_programValues.value(key);
    }
    QStringList programList(const QString &key) const
    {
        SettleProgramValues();
        return m_programLists.value(key);
    }

    // A clone's own variables begin as copies of those of `fromGuid` (the
    // object it is made of, on `page`) as they stand when it is made; they
    // go with the clone.
    void copyProgramValues(CPage *page, const QString &fromGuid, const QString &toGuid);
    void copyProgramValues(CPage *page, const QString &fromGuid, CKVRootObject *clone);
    void forgetProgramValues(const QString &guid);

private:
    void setProgramRunning(bool running);
    // The page that holds `ownerGuid` (a page's own GUID or one of its objects').
    CPage *programPage(const QString &ownerGuid);
    CKVRootObject *programDisplay(int kind, const QVariantMap &command, const QString &name);
    QString programKey(const QVariantMap &command, const QString &name, bool isList);
    // The id `name` has for `owner`, found on `page`: its program's, else its page's, else the document's.
    QString varOrListIdOf(IKvPage *page, CKVRootObject *owner, const QString &name, bool isList);
    // The same key from the command's owner, original and page flag.
    QString programKey(const QString &owner, const QString &parent, bool isPage, const QString &name,
                       bool isList);
    // Sends a variable, list or timer notice on the notifier.
    void tellProgramScope(const QString &kind, const QVariantList &arguments);
    QHash<QString, QString> m_programValues;
    // The keys of m_programValues by owner (an object's GUID, or "page"), so
    // that a clone's values are copied and forgotten without a walk of all.
    QHash<QString, QVector<QString>> m_programValueKeys;
    void keepProgramValue(const QString &key, const QString &value);
    // Sets the value kept under `key`: true when one was kept, else it is
    // kept now and the caller files the key under its owner.
    bool setKeptValue(const QString &key, const QString &value);
    // The same where the caller knows the owner the key names.
    void keepProgramValue(const QString &key, const QString &value, const QString &owner);
    void copyProgramValuesTo(CPage *page, const QString &fromGuid, const QString &toGuid,
                             CKVRootObject *target);
    void indexProgramValues();
    // The page show: running, and whether the engines' status was saved for it.
    bool m_showing = false;
    bool m_showSaved = false;
    QHash<QString, QStringList> m_programLists;
    // Page-list notice (21) for the current document's page bar.
    void notifyPageList();
    // Makes `index` current: the attached view, notifier signal, undo stack, notice 20.
    void switchTo(int index, bool notify);
    // The attached view shows the current page's scene.
    void showCurrentPage();

    std::unique_ptr<CDocumentPrivate> d;
};
