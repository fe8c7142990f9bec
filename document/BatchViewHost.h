#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

class CObjectListModel;

// What the batch-processing view asks of the window: the picture list, the
// batch manager (batch/), the folder listing, the picture providers of its
// pages, its pages and messages. GUI thread.
class IBatchViewHost
{
public:
    virtual CObjectListModel *photoList() = 0;
    // The batch manager's answer to a command map ("cmdType" and its parameters).
    virtual bool runBatchCommand(const QVariantMap &parameters) = 0;
    // The batch manager fills the crop preview.
    virtual void showBatchCropPreview() = 0;
    // The batch manager's job thread, if there is one, stops.
    virtual void stopBatchThread() = 0;
    virtual QString curDirectory() = 0;
    virtual void listFolder(const QString &folder, const QString &fileFormat) = 0;
    virtual bool isBatchPageOpen() = 0;
    // The picture providers of the batch pages by name; false when that page is not open.
    virtual bool setProviderImage(const QString &provider, const QImage &image) = 0;
    virtual QImage providerImage(const QString &provider) = 0;

    virtual int mainPageIndex() = 0;
    virtual void setPageIndex(int index) = 0;
    virtual QSize windowSize() = 0;
    virtual QSize screenSize() = 0;
    virtual void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                            int height) = 0;
    // Whether the video package is there.
    virtual bool videoEnabled() = 0;
    virtual void showWarning(const QString &title, const QString &text) = 0;
    virtual void showInformationBox(const QString &text) = 0;

protected:
    virtual ~IBatchViewHost() = default;
};
