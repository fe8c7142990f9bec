#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class CKVRootObject;
class CKvChannelUIControl;
class IFramework;

// What the image-effect controllers ask of the window about the document and
// its selection (imaging/ may not include the window itself).
class IImageEffectTargetHost
{
public:
    // Null when the program runs without a framework.
    virtual IFramework *framework() = 0;
    virtual bool hasCurrentPage() = 0;
    // The first selected object of the current page; null without one.
    virtual CKVRootObject *firstSelected() = 0;
    // The same, or the layer panel's selected row when the page has none.
    virtual CKVRootObject *selectedObject() = 0;
    // Redraws the current page's scene.
    virtual void repaintPage() = 0;
    // 1 for a CMYK document, else 0.
    virtual int docColorSpace() = 0;
    // The five histogram arrays of the selected picture; false without one.
    virtual bool histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk) = 0;
    virtual bool isSupportFunction(const QString &name) = 0;
    // The channel panel's controller while it is on; null otherwise.
    virtual CKvChannelUIControl *channelControl() = 0;
    // The pixel count of the current pixel selection; 0 without one.
    virtual double selectionPixels() = 0;
    // The command code of an effect name of the canvas views' table; -1 for other names.
    virtual int effectCode(const QString &name) = 0;
    // Whether the installed filter library has this command.
    virtual bool isFilterCommandAvailable(const QString &command) = 0;
    // Applies an effect record through the effect worker; false when nothing took it.
    virtual bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                                      bool confirm) = 0;

protected:
    virtual ~IImageEffectTargetHost() = default;
};
