#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QVariantMap>

class CZoSliceObj;
class ISliceHost;

// What the slice tool's QML pages reach as "SlicingController" (also the
// registered type CSlicingController): every call looks up the current
// page's slice object and forwards to it. It keeps no slice data; the
// window's side comes through the slice objects' host (ISliceHost), the
// default one unless a host was given.
class CSlicingController : public QObject
{
    Q_OBJECT

public:
    explicit CSlicingController(QObject *parent = nullptr);

    // The host asked instead of the slice objects' default one (tests).
    void setHost(ISliceHost *host) { m_host = host; }

    // Opens the slice export dialog (also on a page without slices).
    Q_INVOKABLE void showExportSlicingDialog();
    // Asks whether to cut the page along the guides; the answer is the slice object's to act on.
    Q_INVOKABLE void showDivideBaseReferLineMsgBox();
    // Hands the command map to the current slice object; nothing without one.
    Q_INVOKABLE void setSliceFuncion(QVariantMap para);
    // Fits the slice object to the page and crops the user slices to cutRect.
    Q_INVOKABLE void setSliceObjSize(QRect cutRect);
    // The first selected slice's rectangle; null without a page, slice object or selection.
    Q_INVOKABLE QRect getCurSelectSliceRect();
    // The slice object's size in whole pixels; (-1, -1) without a page or slice object.
    Q_INVOKABLE QSize getCurSliceObjSize();

    // The save-file filter of an export format ("PNG File(*.png)"), empty for none.
    static QString exportFileFilter(int format);
    // The chosen name with the filter's first extension where it has none of the filter's.
    static QString exportFileName(const QString &chosen, int format);

private:
    ISliceHost *host() const;
    CZoSliceObj *sliceObject() const;

    ISliceHost *m_host = nullptr;
};
