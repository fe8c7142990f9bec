#pragma once

#include "slicing/SliceHost.h"

#include <QObject>
#include <QString>

class IKvPage;
class ISliceObjectHost;
class CZoSliceObj;

// The slice tool's start: the current page gets its one slice object, over
// the whole page. It keeps whether automatic slices show (a new slice object
// starts with the last value). It answers the slice objects' questions (as
// their default host) and repeats their news as signals, which the window
// repeats as its own; the window comes through ISliceObjectHost.
class CSliceObjectController : public QObject, public ISliceHost
{
    Q_OBJECT

public:
    explicit CSliceObjectController(ISliceObjectHost *host, QObject *parent = nullptr);
    ~CSliceObjectController() override;

    // The page that got its slice object, null without a page; updateUi sends
    // the visibility of the existing object's slices.
    IKvPage *doCutSlice(bool updateUi);
    bool autoSliceVisible() const { return m_autoSlice; }
    // The current page's slice object, null without one.
    CZoSliceObj *currentSliceObject() override;
    // The current page has a slice object with at least one user slice.
    bool hasCutSlice() const;

    // ISliceHost
    float zoom() override;
    bool isSliceTool() override;
    void setCustomCursor(const QString &name) override;
    QPointF cursorScenePos() override;
    QSizeF currentPageSize() override;
    float objectWidthRatio() override;
    QString badgeFolder() override;
    void showSliceDialog(const QString &name) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type) override;
    QImage currentPageImage() override;
    QByteArray iccProfile(const QString &name) override;
    bool guides(QList<QVariantMap> &out) override;
    QString commonSkinFolder() override;
    QWidget *menuParent() override;
    void sliceSelectChanged() override { emit notifySliceSelectChanged(); }
    void sliceInfoChanged() override { emit notifySliceInfoChanged(); }
    void hasCutSliceChanged() override { emit cutSliceChanged(); }
    void showSliceChanged(bool show) override { emit notifyShowSliceChanged(show); }
    void showAutoSliceChanged(bool show) override { emit notifyShowAutoSliceChanged(show); }
    void setAutoSlice(bool show) override { m_autoSlice = show; }

signals:
    void notifyShowSliceChanged(bool show);
    void notifyShowAutoSliceChanged(bool show);
    void notifySliceSelectChanged();
    void notifySliceInfoChanged();
    void cutSliceChanged();
    void objectSelectionChanged(const QString &kind);

private:
    ISliceObjectHost *m_host;
    bool m_autoSlice = true;
};
