/*
 * Answers the open controller without reading a file: requests are logged in calls or counted, and
 * results come from public fields a test sets beforehand. Only openNativeDocument changes the
 * framework, by adding a document and making it current; the PDF, RAW, PSD and SVG loaders merely
 * record that they were reached and give an answer. Objects handed to addImageObject are kept in
 * placed, and profile checks go to their own list, profileChecks, so they don't disturb the order
 * in calls.
 */
#pragma once

// The window's side of the open road for the tests: a record of what the open
// controller asked, the loaders answering what the test set.

#include "document/DocumentOpenHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>

#include <QStringList>

#include <memory>
#include <vector>

class FakeDocumentOpenHost : public IDocumentOpenHost
{
public:
    explicit FakeDocumentOpenHost(IFramework *framework)
        : m_framework(framework)
    {
    }

    int mainPageIndex() override { return pageIndex; }
    void closeDialog(const QString &page) override { calls << QStringLiteral("close:") + page; }
    void showHomePage() override { calls << QStringLiteral("home"); }
    void showCurrentView() override { calls << QStringLiteral("view"); }
    void setCurrentFolder(const QString &folder) override { currentFolder = folder; }
    void notifyFolderChanged(const QString &folder, bool, const QString &fileFormat) override
    {
        // The flag in the middle is not recorded, so a test sees only the folder and the format.
        calls << QStringLiteral("list:") + folder + QLatin1Char(':') + fileFormat;
    }
    // Pauses and resumes are counted apart and not logged in calls, so a test can check that they
    // balance.
    void pauseStrawTool() override { ++strawPauses; }
    void resumeStrawTool() override { ++strawResumes; }
    void setToolCursor(const QString &name) override { calls << QStringLiteral("cursor:") + name; }
    void resetPlayRange(int pageCount) override { playRange = pageCount; }
    void loadDocumentPrograms() override { calls << QStringLiteral("programs"); }
    bool isLoadingGoesOn() override { return loadingGoesOn; }
    bool checkDiskSpace(bool) override { return true; }
    void showFileErrorMessage(const QString &path, int kind) override
    {
        // The path is appended after arg() has filled in the kind, so a "%1" within a path stays
        // as it is. Kind 3 for /a.x gives "fileError:3:/a.x".
        calls << QStringLiteral("fileError:%1:").arg(kind) + path;
    }

    // A native document is made in the framework unless nativeFails is set.
    bool openNativeDocument(const QString &path, int &resultCode) override
    {
        calls << QStringLiteral("native");
        // Set before the failure exit, so a failing open reports nativeResult too.
        resultCode = nativeResult;
        if (nativeFails)
            return false;
        IDocument *document = m_framework->newDocument(1, QString());
        document->setPath(path);
        // By now the document has its path, so whatever reacts to the switch can read it.
        m_framework->setCurrentDocument(document);
        return true;
    }
    bool openPdfOptions(const QString &, bool singleMode) override
    {
        calls << (singleMode ? QStringLiteral("pdfOptions:single") : QStringLiteral("pdfOptions"));
        return optionsConfirmed;
    }
    int loadPdfDocuments(const QString &, const QString &) override
    {
        calls << QStringLiteral("pdfLoad");
        // A fixed answer that doesn't depend on optionsConfirmed; no document is added to the
        // framework.
        return 2;
    }
    bool insertSinglePdfPage(const QString &) override
    {
        calls << QStringLiteral("pdfInsert");
        return true;
    }
    bool openEpsOptions(const QString &, bool modeEnable) override
    {
        calls << (modeEnable ? QStringLiteral("epsOptions:mode") : QStringLiteral("epsOptions"));
        return optionsConfirmed;
    }
    bool openRawOptions(const QString &) override
    {
        calls << QStringLiteral("rawOptions");
        return optionsConfirmed;
    }
    int loadRawDocument(const QString &) override
    {
        calls << QStringLiteral("rawLoad");
        return 2;
    }
    bool loadPsdFile(const QString &, bool insert) override
    {
        calls << (insert ? QStringLiteral("psdInsert") : QStringLiteral("psdLoad"));
        // Shares optionsConfirmed with the PDF, EPS and RAW option pages, so clearing it turns all
        // four down.
        return optionsConfirmed;
    }
    int loadSvgObject(const QString &, bool, const QString &, const QString &, const QString &) override
    {
        calls << QStringLiteral("svg");
        return 1;
    }
    // Keeps what it places (released with the fake).
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &, int dpi, const QString &,
                        const QString &) override
    {
        // A null object is logged as type 0: with insert false and dpi 72 the entry reads "place 0
        // 0 72".
        calls << QStringLiteral("place %1 %2 %3").arg(obj ? obj->GetType() : 0).arg(insert).arg(dpi);
        // The object is taken over whatever placeAnswer says. A null one still adds an entry, but
        // the deleter is not run for it.
        placed.emplace_back(obj, [](CKVRootObject *o) { o->Release(); });
        return placeAnswer;
    }
    // The deleter type is a function pointer because these objects are given back through
    // Release() and not with delete.
    std::vector<std::unique_ptr<CKVRootObject, void (*)(CKVRootObject *)>> placed;
    bool placeAnswer = true;

    bool checkFileProfile(const QString &path, QByteArray &profile) override
    {
        profileChecks << path;
        // Filled in even when the check is then cancelled, so a caller has to go by the returned
        // flag.
        profile = checkedProfile;
        return !cancelProfileCheck;
    }
    bool checkRawProfile(const QString &path, const QByteArray &rawProfile, QByteArray &profile) override
    {
        profileChecks << QStringLiteral("raw:") + path;
        // Hands the RAW file's own profile straight back; checkedProfile plays no part here.
        profile = rawProfile;
        return !cancelProfileCheck;
    }

    // The profile checks asked for (paths; RAW ones "raw:path"), what they
    // settle and whether the user cancels them.
    QStringList profileChecks;
    QByteArray checkedProfile;
    bool cancelProfileCheck = false;
    int pageIndex = 0;
    bool loadingGoesOn = true;
    bool optionsConfirmed = true;
    bool nativeFails = false;
    int nativeResult = 1;
    int strawPauses = 0;
    int strawResumes = 0;
    int playRange = 0;
    QString currentFolder;
    QStringList calls;

private:
    // Borrowed, so it has to outlive every call that opens a native document.
    IFramework *m_framework;
};
