/*
 * Runs document controllers without a window: one object answers four host interfaces, working on
 * real documents where it can and noting calls in public fields where it cannot. PictureFramework
 * starts the framework and lends it the picture factory; the pointer from its start() then goes to
 * FakeDocumentHost, which asks the framework for documents and the current page on every such
 * call. A suite sets the answer fields and callbacks before it drives a controller, and reads the
 * recorded lists and counters afterwards. The host has to be gone, or left unused, once stop() has
 * released the framework.
 */
#pragma once

// A small stand-in for the window behind the document controllers: a real
// framework for the documents, and a record of what the controllers asked.

#include "document/DocumentFormatHost.h"
#include "document/DocumentMessageHost.h"
#include "document/DocumentViewHost.h"
#include "document/DocumentWindowHost.h"

#include <QImage>
#include <QList>

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvCallback.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/kvobjects.h>

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <QVariantMap>

// Pictures and animated images come from the object library; nothing else is made here.
class FakePictureFactory : public IKvCallback
{
public:
    // Types other than the two picture types give null. The page is passed on for a still picture
    // only, as the animated creator takes none.
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *page) override
    {
        if (type == OT_ANIMATED_IMAGE)
            return createObject_animatedImage(0, int(kind), isNew);
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **, IKvPage *) override { return false; }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **, IKvPage *) override { return false; }
    // The outcome is in *out and not in the return value: true comes back as well when the type is
    // not OT_IMAGE or the load fails, with *out null in both cases.
    bool createFromStream(int type, unsigned kind, QDataStream &stream, CKVRootObject **out, IKvPage *page) override
    {
        *out = type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        // A picture that could not read its data is released here and the pointer cleared, so the
        // caller gets either a loaded object or null and has nothing to free after a failure.
        if (*out && !(*out)->load(stream)) {
            (*out)->Release();
            *out = nullptr;
        }
        return true;
    }
};

// A started framework whose object callback makes pictures: what the document
// controllers' suites share in initTestCase and cleanupTestCase.
class PictureFramework
{
public:
    // Has to come before a host is built, as the host keeps the pointer returned here. The pointer
    // stays valid until stop(); the caller must not release it.
    IFramework *start()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        m_framework->setObjectCallback(&m_pictures);
        return m_framework;
    }
    // Can be called without a start() or a second time: the null pointer then ends it at once.
    void stop()
    {
        if (!m_framework)
            return;
        // The callback points into this object, so it is taken back while the framework still
        // exists; after the release there would be nothing to call it on.
        m_framework->setObjectCallback(nullptr);
        ReleaseFramework();
        m_framework = nullptr;
    }

private:
    // Lent to the framework by address, so this object has to stay alive and in place between
    // start() and stop().
    FakePictureFactory m_pictures;
    IFramework *m_framework = nullptr;
};

// Calls that a suite has no use for do nothing or give a fixed answer. The record is not cleared
// between calls, so a new host is the simple way to start from zero.
class FakeDocumentHost : public IDocumentWindowHost,
                         public IDocumentViewHost,
                         public IDocumentMessageHost,
                         public IDocumentFormatHost
{
public:
    explicit FakeDocumentHost(IFramework *framework)
        : m_framework(framework)
    {
    }

    // IDocumentWindowHost
    IFramework *framework() override { return m_framework; }
    CLayerListController *layerList() override { return nullptr; }
    int documentCount() override { return m_framework->documents().size(); }
    // An index out of range gives null, because value() falls back to a default where at() would
    // assert.
    IDocument *documentAt(int index) override { return m_framework->documents().value(index); }
    void switchDocument(int index) override
    {
        switchedTo = index;
        m_framework->setCurrentDocument(documentAt(index));
    }
    // The document is marked as loading before it becomes the current one, so whoever reacts to
    // the switch already finds that state.
    void createDocument() override
    {
        IDocument *document = m_framework->newDocument(1, QString());
        document->setLoading(1);
        m_framework->setCurrentDocument(document);
    }
    void notifyDocumentChanged(bool) override {}
    void markDocumentSaved(IDocument *) override { ++savedMarks; }
    // The path is noted whether or not a loader is set. Without one the call reports success and
    // leaves *image as it was, so a suite that needs pixels has to set onLoadImage.
    bool loadImageWithProgress(const QString &path, bool insert, const QString &objectType, QImage *image) override
    {
        loaded << path;
        return onLoadImage ? onLoadImage(path, insert, objectType, image) : true;
    }
    // Set: the window's picture loader (the load controller) takes the picture.
    std::function<bool(const QString &, bool, const QString &, QImage *)> onLoadImage;
    void showEditPage() override { editPageShown = true; }
    // Goes into the same map that docInfo() returns, so a controller reads back what it wrote; a
    // repeated key replaces the older value.
    void setDocInfoValue(const QString &key, const QVariant &value) override { info.insert(key, value); }
    void setPlayRangeMax(int count) override { playRangeMax = count; }
    void setWindowTitle(const QString &text) override { title = text; }
    void saveUsageRecord(const QString &path) override { usage << path; }
    void buildHistoricalData(const QString &) override {}
    void updateUndoRedoStatus() override {}
    void makeSelectedPictureGrey() override { ++greyPictures; }
    // The counter goes up before the callback runs, so the callback already sees this notice
    // counted.
    void notifyImageProcessFinished() override
    {
        ++processFinished;
        if (onProcessFinished)
            onProcessFinished();
    }
    void notifyDocInfo() override { ++docInfoNotices; }
    void updateDocumentListModel() override {}
    void setDocumentModified(bool modified, IDocument *document) override
    {
        if (document)
            document->setModified(modified);
    }
    void clearWindowModified() override { windowModifiedCleared = true; }
    QVariantMap userOperRecord() override { return record; }
    // Merges instead of replacing: with a=1, b=2 in the record, a change of b=3 leaves a=1, b=3.
    // Keys missing from the changes keep their values.
    void setUserOperRecord(const QVariantMap &changes) override
    {
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            record.insert(it.key(), it.value());
    }
    void setSaveDirectory(const QString &folder) override { savedDirectory = folder; }
    void setCurDirectory(const QString &folder) override { curDirectory = folder; }
    void announceSaveFolder() override { ++saveFolderAnnounced; }
    bool settlePendingPerspective() override { return true; }
    bool finishWarpBeforeDocumentChange(bool ask) override
    {
        warpFinishes << ask;
        return warpEnds;
    }
    bool isCostumeEditing() const override { return costumeEditing; }
    void saveEditedCostume(const QImage &picture) override { savedCostumes << picture; }
    void endCostumeEditing() override { costumeEditing = false; }
    // Shares one list with the program page notices below, so a suite can check their order, such
    // as "stop:store" before "deleted". The entry is written before the callback runs.
    void stopRunningPrograms(bool storeScreenSize) override
    {
        programs << (storeScreenSize ? QStringLiteral("stop:store") : QStringLiteral("stop"));
        if (onStopPrograms)
            onStopPrograms();
    }
    void setPageIndex(int index) override { pageIndex = index; }
    void mainLayoutChanged(const QString &target) override { layouts << target; }
    QVariantMap docInfo() override { return info; }
    // Hands out 1, 2, 3 and so on; a number taken is not given back, even if its document is
    // closed.
    int takeUntitledNumber() override { return nextUntitled++; }
    void updateHistoryListModel() override {}
    void createOriginalThumbnail() override { ++originalThumbnails; }
    void upOriginalThumbnail() override { ++shownThumbnails; }
    CMultiPageController *multiPageController() override { return nullptr; }
    // Stays empty whatever setSaveDirectory was given; that folder is found in savedDirectory.
    QString saveDirectory() override { return QString(); }
    bool isPuzzlePageShown() override { return false; }
    CObjectListModel *documentListModel() override { return nullptr; }
    void programPageAdded(IKvPage *) override { programs << QStringLiteral("added"); }
    void programPageDeleted(IKvPage *) override { programs << QStringLiteral("deleted"); }
    void programPageSwitched() override { programs << QStringLiteral("switched"); }

    // IDocumentViewHost
    IKvPage *currentPage() override
    {
        // Asked anew on every call and not cached, so a page switch or a closed document shows at
        // once. No current document gives a null page.
        IDocument *document = m_framework->getCurrentDocument();
        return document ? document->getCurrentPage() : nullptr;
    }
    void resetDocumentMode(int) override { ++modeResets; }
    void centerScrollBars() override {}
    void changeViewZoom(int index, bool) override { zooms << index; }
    void updateDocSize(int width, int height, bool) override { docSize = QSize(width, height); }
    void doSelectObject() override { ++objectSelections; }
    void objectSelectionChanged(const QString &kind) override { selectionKinds << kind; }
    void triggerCurrentPageSize() override {}
    void updatePageScene(int index) override { pageScenes << index; }
    void pageSelectionChanged() override {}
    void setViewPage(IKvPage *) override {}
    void switchToPage(int index) override
    {
        if (IDocument *document = m_framework->getCurrentDocument())
            document->setCurrentPageIndex(index);
    }
    void hideCurrentView() override {}
    void createView(IDocument *) override { ++views; }
    void updateNewViewInfo() override {}
    void placeNewView(int, int, int, int) override {}
    void showNewView() override {}
    void resetZoom() override {}

    // IDocumentMessageHost
    void showQmlMessage(const QString &, const QString &text, const QString &type, bool) override
    {
        // The four message calls fill one list in the order they come, and the prefix tells them
        // apart: type "error" with text "Full" gives "error:Full", while a box with that text
        // gives "box:Full".
        messages << type + QLatin1Char(':') + text;
    }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        messages << QStringLiteral("box:") + text;
        return boxAnswer;
    }
    void showInformationBox(const QString &text) override { messages << QStringLiteral("info:") + text; }
    void showMessage(const QString &, const QString &text, const QString &, const QString &) override
    {
        messages << QStringLiteral("message:") + text;
    }
    // The save dialog answers saveAnswer, choosing saveFilter when one is set.
    QString askSaveFilePath(const QString &title, const QString &, const QString &filters,
                            QString *selected) override
    {
        asked << title;
        offeredFilters = filters;
        // The argument carries the preselected filter in and the chosen one out, so it is copied
        // before the next step may overwrite it.
        offeredSelected = selected ? *selected : QString();
        if (!saveFilter.isEmpty() && selected)
            *selected = saveFilter;
        // An empty answer, the default, stands for a cancelled dialog, as with Qt's own file
        // dialogs.
        return saveAnswer;
    }
    // The page is noted before the callback runs, so an answer can depend on which dialog was just
    // asked for, by looking at the last entry of dialogs.
    QString runDialog(const QString &page, const QString &) override
    {
        dialogs << page;
        return dialogAnswer ? dialogAnswer() : QString();
    }
    void showDialog(const QString &page, const QString &, bool) override { dialogs << page; }
    // Answers as if cancelled and keeps just the filter. The field is shared with the save dialog
    // and the call below, so it holds the filters of the latest question.
    QString askOpenFileName(const QString &, const QString &, const QString &filter, QString *) override
    {
        offeredFilters = filter;
        return QString();
    }
    QStringList askOpenFileNames(const QString &, const QString &, const QString &filter, QString *) override
    {
        offeredFilters = filter;
        return QStringList();
    }

    // IDocumentFormatHost: the file classes by suffix, as the formats have them.
    bool isJpegFile(const QString &name) override { return hasSuffix(name, {"jpg", "jpeg", "jfif"}); }
    bool isNativeOrPsdFile(const QString &name) override
    {
        return hasSuffix(name, {"qvd", "qvt", "qwd", "qwt", "psd"});
    }
    bool isLegacyNativeFile(const QString &name) override { return hasSuffix(name, {"zqt", "zqd"}); }
    // Narrower than isNativeOrPsdFile: "a.psd" is accepted there but not here, so saving over such
    // a file is refused while "a.qwd" passes both.
    bool isInPlaceSaveFormat(const QString &name) override
    {
        return hasSuffix(name, {"qwd", "qwt", "png", "jpg", "jpeg", "jfif", "bmp", "tif", "tiff", "webp"});
    }
    bool isCmykCapableFormat(const QString &name) override
    {
        return hasSuffix(name, {"qwd", "qwt", "psd", "jpg", "jpeg", "tif", "tiff"});
    }
    // Takes in the legacy suffixes as well, so a name that isLegacyNativeFile accepts is
    // import-only too.
    bool isImportOnlyFile(const QString &name) override { return hasSuffix(name, {"zqt", "zqd", "gif", "cr2"}); }
    QStringList saveFilters(bool, bool) override
    {
        return {QStringLiteral("Brumelle File (*.qwd)"), QStringLiteral("PNG File(*.png)"),
                QStringLiteral("JPEG File(*.jpg *.jpeg *.jfif)")};
    }
    // Looks for the suffix anywhere in the filter text and takes the first hit: "jpeg" finds the
    // JPEG entry. The match is case-sensitive, and an empty or unknown suffix such as "tif" falls
    // back to the first filter.
    QString saveFilterForSuffix(bool withAllTypes, bool cmyk, const QString &suffix) override
    {
        const QStringList all = saveFilters(withAllTypes, cmyk);
        for (const QString &filter : all) {
            if (!suffix.isEmpty() && filter.contains(suffix))
                return filter;
        }
        return all.value(0);
    }
    QStringList filterExtensions(const QString &filter) override
    {
        QStringList extensions;
        // The capture keeps the dot but drops the star: the JPEG filter gives ".jpg", ".jpeg",
        // ".jfif". A pattern such as "*.*" gives nothing, as a word character has to follow the
        // dot.
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\*(\\.\\w+)")).globalMatch(filter);
        while (it.hasNext())
            extensions << it.next().captured(1);
        return extensions;
    }
    // Appends and does not replace: with the PNG filter "photo" becomes "photo.png" and
    // "photo.bmp" becomes "photo.bmp.png", while "photo.PNG" stays as typed.
    QString applyFilterExtension(const QString &fileName, const QString &filter) override
    {
        const QStringList extensions = filterExtensions(filter);
        // The dot is put in front to match the form filterExtensions returns; a name without a
        // suffix becomes a lone dot, which is in no list.
        const QString suffix = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
        // The empty list has to be caught here, since first() below needs at least one entry.
        if (extensions.isEmpty() || extensions.contains(suffix))
            return fileName;
        return fileName + extensions.first();
    }
    bool savePsd(const QString &, QString &) override { return false; }
    bool buildSaveExif(QByteArray &, CKVRootObject *) override { return false; }
    void updateDocumentProfile(IDocument *) override { ++profileUpdates; }
    int profileUpdates = 0;
    // A file that cannot be read gives an invalid size, not 0 by 0.
    QSize imageSize(const QString &path) override { return QImageReader(path).size(); }

    int boxAnswer = 0;
    QString saveAnswer;
    QString saveFilter;
    std::function<QString()> dialogAnswer;
    QStringList asked;
    // What a running warp was asked before a save, switch or close (the ask
    // flag of each), and whether it ended.
    QList<bool> warpFinishes;
    // Set to false to act out a warp that stays open, so the controller's refusal path can be
    // followed.
    bool warpEnds = true;
    bool costumeEditing = false;
    QList<QImage> savedCostumes;
    QString offeredFilters;
    // The filter the dialog opened with.
    QString offeredSelected;
    QStringList dialogs;
    QVariantMap record;
    QString savedDirectory;
    QString curDirectory;
    int saveFolderAnnounced = 0;
    int docInfoNotices = 0;
    int pageIndex = 0;
    int nextUntitled = 1;
    int originalThumbnails = 0;
    int shownThumbnails = 0;
    int views = 0;
    QVariantMap info;
    QStringList layouts;
    bool windowModifiedCleared = false;
    // Starts at -1 because 0 is a real document index; -1 thus means no switch was asked for.
    int switchedTo = -1;
    int savedMarks = 0;
    int objectSelections = 0;
    std::function<void()> onStopPrograms;
    QList<int> zooms;
    int processFinished = 0;
    int greyPictures = 0;
    // Run on the thread that reported it (the picture decode's, for one).
    std::function<void()> onProcessFinished;
    int modeResets = 0;
    int playRangeMax = 0;
    bool editPageShown = false;
    QSize docSize;
    QString title;
    QStringList loaded;
    QStringList usage;
    QStringList programs;
    QStringList selectionKinds;
    QList<int> pageScenes;
    QStringList messages;

private:
    // Compares the part after the last dot in lower case, so "a.b.JPG" counts as "jpg". The
    // suffixes passed in have to be lower case and without a dot, or they would not match.
    static bool hasSuffix(const QString &name, std::initializer_list<const char *> suffixes)
    {
        const QString suffix = QFileInfo(name).suffix().toLower();
        for (const char *one : suffixes) {
            if (suffix == QLatin1String(one))
                return true;
        }
        return false;
    }

    // Borrowed, not owned: the host does not release it, and it has to outlive the host's last
    // call.
    IFramework *m_framework;
};
