#pragma once

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CKVRootObject;
class IGuideManager;
class IKvPage;
class QDataStream;
class QGraphicsView;
class QImageEx;
class QObject;

// A document: pages, size, resolution, colour mode, named properties (saved)
// and values (not saved), guides, image store, load/save and program services.
// Owned by the framework (IFramework::closeDocument); callers never delete it.
// GUI thread only.
class IDocument
{
public:
    // Lower-case, 36 characters, no braces; kept across save/load.
    virtual QString getGuid() = 0;
    // The key given to IFramework::newDocument.
    virtual QString getKey() = 0;
    // "" for untitled.
    virtual QString getPath() = 0;
    virtual void setPath(const QString &path) = 0;
    virtual bool isModified() = 0;
    virtual void setModified(bool modified) = 0;
    // 16-byte GUID.
    virtual QByteArray getIdentity() = 0;
    virtual void setIdentity(const QByteArray &identity) = 0;
    // Pixels; setSize resizes every page rectangle, objects untouched.
    virtual QSizeF getSize() = 0;
    virtual void setSize(const QSizeF &size) = 0;
    virtual int getDpi() = 0;
    virtual void setDpi(int dpi) = 0;
    int getResolution() { return getDpi(); }
    void setResolution(int dpi) { setDpi(dpi); }
    // ColorMode.
    virtual int getColorMode() = 0;
    virtual void setColorMode(int mode) = 0;
    // The mode as opened or last saved.
    virtual int getInitialColorMode() = 0;
    virtual void setInitialColorMode(int mode) = 0;
    virtual QByteArray getIccProfile() = 0;
    virtual void setIccProfile(const QByteArray &profile) = 0;
    // Colour space class of the profile: 1 CMYK, 0 RGB, -1 none or unknown.
    virtual int getProfileColorMode() = 0;

    // --- pages ------------------------------------------------------------------
    virtual int getPageCount() = 0;
    int pageCount() { return getPageCount(); }
    // Null out of range.
    virtual IKvPage *getPage(int index) = 0;
    IKvPage *pageAt(int index) { return getPage(index); }
    virtual QList<IKvPage *> pages() = 0;
    virtual int getCurrentPageIndex() = 0;
    int currentPageIndex() { return getCurrentPageIndex(); }
    virtual void setCurrentPageIndex(int index, bool notify = true) = 0;
    virtual IKvPage *getCurrentPage() = 0;
    // Appended, empty, document size.
    virtual IKvPage *createPage(int kind = 0) = 0;
    virtual bool insertPage(int index, IKvPage *page) = 0;
    // Deep copy with new GUIDs, inserted after the original.
    virtual IKvPage *duplicatePage(IKvPage *page) = 0;
    // Never leaves the document without a page.
    virtual bool removePage(int index) = 0;
    virtual bool movePage(int from, int to) = 0;

    // --- named properties (saved) and values (not saved) -------------------------
    // Invalid when absent; keys in DocumentKey.
    virtual QVariant getProperty(const QString &key) = 0;
    virtual void setProperty(const QString &key, const QVariant &value) = 0;
    QVariant GetNamedProperty(const QString &key) { return getProperty(key); }
    void SetNamedProperty(const QString &key, const QVariant &value) { setProperty(key, value); }
    QVariant getNamedParam(const QString &key) { return getProperty(key); }
    void setNamedParam(const QString &key, const QVariant &value) { setProperty(key, value); }
    virtual QVariant getNamedValue(const QString &key) = 0;
    virtual void setNamedValue(const QString &key, const QVariant &value) = 0;
    QVariant getProperty2(const QString &key) { return getNamedValue(key); }
    void setProperty2(const QString &key, const QVariant &value) { setNamedValue(key, value); }

    // An object with the signal currentPageChanged(int).
    virtual QObject *getNotifier() = 0;

    // --- views, modes, painter ------------------------------------------------------
    virtual void attachView(QGraphicsView *view) = 0;
    // 0 normal, 1 pixel editing.
    virtual void setDocumentMode(int mode) = 0;
    virtual int getDocumentMode() = 0;
    // The image object the brush engine paints into.
    virtual CKVRootObject *getActivePainter() = 0;
    virtual void setActivePainter(CKVRootObject *obj) = 0;
    // Name of the next command the framework pushes for this document, then cleared.
    virtual void setCommandName(const QString &key) = 0;

    // --- image store ------------------------------------------------------------------
    virtual bool exchangeImages(QJsonObject &json, QList<QImage> &images, const QString &key,
                                bool save) = 0;
    virtual bool exchangeImage(QJsonObject &json, QImage &image, const QString &key, bool save) = 0;
    virtual bool exchangeImage(QDataStream &stream, QImage &image, bool save) = 0;

    // --- guides -----------------------------------------------------------------------
    virtual IGuideManager *getGuideManager() = 0;
    // Maps "dir", "pos", "locked", "hidden"; true when the manager exists.
    virtual bool getGuides(QList<QVariantMap> &out) = 0;

    // --- load and save ------------------------------------------------------------------
    // detail: 0 clean, 1 older format converted, 2 unknown kinds kept as placeholders,
    // 3 damaged records skipped, 4 opened from the preview only. On failure 0 when
    // the file does not exist, 1 when it cannot be read.
    virtual bool load(const QString &path, bool useIdentity, bool b1, int &detail, bool b2,
                      QImageEx &picture) = 0;
    // 1 success, 0 or -1 failure, 2 the picture exceeds the format's limit (nothing written).
    virtual int save(const QString &path, int flags = 0, int quality = -1,
                     bool baselineOptimized = false, bool progressive = false) = 0;
    virtual void refresh() = 0;
    // True while the program updates the document in one go: the window holds
    // its page refreshes until the state is switched off again.
    virtual void setUpdateState(bool updating) = 0;
    virtual bool isUpdateBlocked() = 0;
    bool isRefreshBlocked() { return isUpdateBlocked(); }
    // 1 while the program fills a new document.
    virtual void setLoading(int loading) = 0;
    virtual int isLoading() = 0;
    virtual bool isKeepExtension() = 0;
    virtual bool isRestored() = 0;
    virtual void setRestored(bool restored) = 0;

    // --- programs ---------------------------------------------------------------------
    // code ProgramRunCode.
    virtual void runProgram(int code, const QString &pageGuid, const QString &objGuid,
                            const QString &trackGuid, QString &text, bool &flag,
                            QVariant &value) = 0;
    virtual QString getVarOrListId(const QString &ownerGuid, const QString &name, bool isList) = 0;
    // Whether a table names `name` by a row without an id, as the program
    // panel makes them: the object's own table, or (ownerGuid empty) the
    // current page's or the document's where none before it gives an id.
    // `start`, when given, takes the row's start: a variable's text, a list's
    // texts (a QStringList).
    virtual bool declaresWithoutId(const QString &ownerGuid, const QString &name, bool isList,
                                   QVariant *start = nullptr) = 0;
    virtual void doCommand(const QVariantMap &command) = 0;
    virtual void variableCommand(const QVariantMap &command) = 0;
    virtual void listCommand(const QVariantMap &command) = 0;
    // The steps of variableCommand, for an engine that keeps values itself and
    // hands them over later. `command` names the variable and its scope as
    // variableCommand's does ("VALUE", "BEPAGE", "OBJGUID", "PARENTOBJGUID").
    // The key the value is kept under, and the display that shows it (or null).
    virtual QString programVariableKey(const QVariantMap &command) = 0;
    virtual CKVRootObject *programVariableDisplay(const QVariantMap &command) = 0;
    // The value kept under `key`; false when none is kept.
    virtual bool keptProgramVariable(const QString &key, QString &value) = 0;
    // Keeps `value` under `key` and shows it on `display` (may be null).
    virtual void storeProgramVariable(const QString &key, CKVRootObject *display,
                                      const QString &value) = 0;
    // The same steps for lists; `command` names the list as listCommand's
    // does ("LIST" and the scope). The items kept under `key` (false when none
    // are kept), and keeping `items` under `key`, shown on `display`.
    virtual QString programListKey(const QVariantMap &command) = 0;
    virtual CKVRootObject *programListDisplay(const QVariantMap &command) = 0;
    virtual bool keptProgramList(const QString &key, QStringList &items) = 0;
    virtual void storeProgramList(const QString &key, CKVRootObject *display,
                                  const QStringList &items) = 0;
    virtual void stopAllSounds() = 0;
    virtual void variableAdded(const QString &name, int icon, const QString &def,
                               const QString &value, bool isPage, const QString &ownerGuid) = 0;
    virtual void variableChanged(const QString &oldName, const QString &newName, int icon,
                                 const QString &def, const QString &value, bool isPage,
                                 const QString &guid) = 0;
    virtual void variableRemoved(const QString &name, bool isPage, const QString &guid) = 0;
    virtual void listAdded(const QString &name, const QString &colour, const QStringList &items,
                           bool isPage, const QString &guid) = 0;
    virtual void listChanged(const QString &oldName, const QString &newName, const QString &colour,
                             const QStringList &items, bool isPage, const QString &guid) = 0;
    virtual void listRemoved(const QString &name, bool isPage, const QString &guid) = 0;
    virtual void timerBlockAdded() = 0;

    // --- presentation -------------------------------------------------------------------
    virtual void showBegin() = 0;
    virtual void showPrepare() = 0;
    // index -1 allowed.
    virtual void pageLeave(int index) = 0;
    virtual void showEnd() = 0;

protected:
    virtual ~IDocument() = default;
};
