#pragma once

#include <QString>

class CArchiveResourceStore;
class CDocument;
class QImageEx;

// The native archive behind IDocument::save and IDocument::load: converts a
// CDocument to and from the archive's value model and runs the writer or the
// reader. Each document also keeps, between a load and its saves, its image
// store and whatever this build does not understand (unknown chunks, channel
// rows, the pen layer key, entries of a newer writer), so a save writes them
// back unchanged.
class CDocumentArchive
{
public:
    // ".qwd" and ".qwt".
    static bool isNativeSavePath(const QString &path);
    // Those, the old native types and the unpacked folder form.
    static bool isNativeLoadPath(const QString &path);

    // Pages one file may bring: each page has its own scene and undo stack, which
    // Qt keeps in lists it searches whenever one goes, so closing n pages takes
    // time in n^2.
    static constexpr int kMaxPages = 10000;
    // Object records one page, and one file, may bring: each becomes an object
    // with its graphics item, however few bytes its record takes.
    static constexpr int kMaxPageRecords = 20000;
    static constexpr int kMaxRecords = 50000;

    // 1 saved; 0 failed (the previous file is untouched); -1 the folder cannot be written.
    static int save(CDocument *doc, const QString &path);
    // Replaces the document's pages only once the whole file has been read; on
    // failure or cancel the document is as it was. A file of more than kMaxPages
    // pages is refused. Detail codes of IDocument::load.
    static bool load(CDocument *doc, const QString &path, bool useIdentity, int &detail, QImageEx &picture);

    // The document's image store, made on first use.
    static CArchiveResourceStore &resources(CDocument *doc);
};
