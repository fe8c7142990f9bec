#pragma once

#include <framework/PsdTextLayerData.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class CKVRootObject;
class CZoPsdParser;
class IFramework;
class IKvPage;
class IPsdLoaderHost;
class QImage;
class QImageEx;
struct PSDLayerRecord;

// Turns a Photoshop document (PSD or PSB) into page content: loadPsdFile
// opens it as a new document rebuilt from its layers (groups, masks, clipping,
// text layers as pictures or as text, adjustment layers, guides, slices,
// resolution and colour mode); loadPsdMergedImage inserts its composite into
// the current page as one picture. The reader decodes on its own threads while
// the GUI thread waits in the modal progress page, polling every 100 ms. One
// loader serves one load.
class CPsdLoaderHelper : public QObject
{
    Q_OBJECT

public:
    explicit CPsdLoaderHelper(IPsdLoaderHost *host, QObject *parent = nullptr);
    ~CPsdLoaderHelper() override;

    // Both answer whether the file became page content; the user was told
    // otherwise (or cancelled).
    bool loadPsdFile(const QString &path);
    bool loadPsdMergedImage(const QString &path);

    // The text attributes JSON of a text layer's runs, compact: "block" (one
    // paragraph object per paragraph) and "fragment" (one array of run objects
    // per paragraph). Empty runs give an empty array.
    static QByteArray textAttributesJson(const QList<QVariantMap> &runs);
    // The record the text-object creator takes for a text layer.
    static PsdTextLayerData textLayerData(const PSDLayerRecord &record, QImageEx *image);

    // Tests: the reader decodes inline (0) or on n threads (default: the reader's).
    void setDecodeThreads(int n) { m_decodeThreads = n; }

public slots:
    void onPercentTimeout();

private:
    struct Entry
    {
        int key = 0;
        int parentKey = 0;
        CKVRootObject *object = nullptr;
    };
    struct Build
    {
        QList<Entry> created;
        QList<Entry> siblings;
        QMap<int, CKVRootObject *> groups;
        QList<CKVRootObject *> clipped;
    };

    // The reader becomes the current one and opens the file (with the profile
    // to assume, when not empty); false after telling the user.
    bool openReader(CZoPsdParser &reader, const QString &path, const QByteArray &profile);
    // True when the progress page ended with the reader at 100 %.
    bool readWithProgress(CZoPsdParser &reader, bool withLayers);
    void buildPage(CZoPsdParser &reader, IKvPage *page);
    void importGroups(CZoPsdParser &reader, IKvPage *page, Build &build);
    CKVRootObject *objectFromRecord(CZoPsdParser &reader, IKvPage *page, PSDLayerRecord *record);
    CKVRootObject *imageObject(IKvPage *page, const QImageEx &image, const QPointF &at, PSDLayerRecord *record);
    void importMask(CZoPsdParser &reader, CKVRootObject *object, PSDLayerRecord *record);
    void importSlices(CZoPsdParser &reader);
    // The composite's alpha and spot channels as the page's alpha channels,
    // under the file's names (alpha1, alpha2, ... where it gives none).
    void addExtraChannels(IKvPage *page, const QList<QImage> &channels, const QStringList &names);
    void finishReader();

    IPsdLoaderHost *m_host;
    IFramework *m_framework;
    QTimer m_progressTimer;
    CZoPsdParser *m_reader = nullptr;
    bool m_rasteriseText = true;
    int m_decodeThreads = -1;
};
