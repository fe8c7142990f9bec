#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;

// What the "CodeImg" picture provider (canvas/PageImageProvider.h) asks of
// the window: the current page and objects, and the pictures other concerns
// make. Asked on the window's thread.
class IPageImageHost
{
public:
    // False once the window's main view went with its close: nothing is served then.
    virtual bool isServing() const = 0;
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The page object with the framework's object key; null when none.
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    // The first colour-level table (1024 bytes of counters), null when none.
    virtual quint32 *colorLevelTable() = 0;
    // A colour plate of the channel list ("channelColor").
    virtual QImage channelColourImage(const QVariantMap &params) = 0;
    // The thumbnail of an "effect?effectid=..." address for the selected picture.
    virtual QImage effectThumbnail(const QString &id) = 0;
    // The thumbnail of page index (0-based) of the PDF dialog; null when none.
    virtual QImage pdfThumbnail(int index) = 0;
    // The costume editor's costume n: its thumbnail, its full picture (null when none).
    virtual QImage costumeThumbnail(int n) = 0;
    virtual QImage costumePicture(int n) = 0;
    // The RAW page's developed picture (never waits); null when there is none.
    virtual QImage rawReaderPreview() = 0;
    // The RAW page's histograms drawn at ("width", "height") of params.
    virtual QImage rawReaderHistogram(const QVariantMap &params) = 0;
    // A layer's histogram ("objHistogram").
    virtual QImage layerHistogramImage(const QVariantMap &params) = 0;
    // A "CodeImg" id as QML would ask it (also the usage-record pictures).
    virtual QImage requestCodeImage(const QString &id) = 0;

protected:
    virtual ~IPageImageHost() = default;
};
