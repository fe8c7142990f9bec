#pragma once

#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IDocument;

// What the window's side of a Photoshop import (a page built from a layer
// chain, the finish and cancel steps) asks of the window.
class IPsdImportHost
{
public:
    // The window's main page (3: the picture browser).
    virtual int mainPageIndex() = 0;
    virtual void mergeDocInfo(const QVariantMap &values) = 0;
    virtual void updateDocSize(int width, int height, bool keepZoom) = 0;
    virtual int addRulerGuide(int direction, int position, int unit) = 0;
    // The steps after a file was loaded into a new document (its folder kept).
    virtual void afterLoadImage(const QString &path) = 0;
    virtual void changeViewZoom(int step, bool fromToolbar) = 0;
    virtual void notifyImageProcessFinished() = 0;
    virtual void buildHistoricalData(const QString &path) = 0;
    // The load's own completion, when it left one (called once with true).
    virtual void runAfterLoadCallback() = 0;
    // Fills an object with a colour (fill type 1) and remembers the colour.
    virtual void setFillProperty(CKVRootObject *object, int fillType, const QVariantMap &params) = 0;
    // Closes a document of the window's list without a save question; false
    // when it is not in the list.
    virtual bool closeDocumentQuietly(IDocument *document) = 0;

protected:
    virtual ~IPsdImportHost() = default;
};
