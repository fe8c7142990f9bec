/*
 * Lets slice objects run without a real window by giving fixed answers to what they ask of their
 * host. The caller passes the page size to the constructor and fills the public page picture
 * itself; both are handed back unchanged. Notifications are dropped, and lookups return empty
 * values or null.
 */
#pragma once

// The slice objects' host for the slicing benchmarks: a page of the given
// size, the page picture they are handed, every question answered Yes.

#include "slicing/SliceHost.h"

#include <cstdio>

class BenchSliceHost : public ISliceHost
{
public:
    explicit BenchSliceHost(QSizeF pageSize)
        : size(pageSize)
    {
    }
    float zoom() override { return 1.0f; }
    bool isSliceTool() override { return true; }
    void setCustomCursor(const QString &) override {}
    // Lies outside the page, whose coordinates start at 0.
    QPointF cursorScenePos() override { return QPointF(-1, -1); }
    QSizeF currentPageSize() override { return size; }
    float objectWidthRatio() override { return 1.0f; }
    QString badgeFolder() override { return QString(); }
    void showSliceDialog(const QString &) override {}
    void sliceSelectChanged() override {}
    void sliceInfoChanged() override {}
    void hasCutSliceChanged() override {}
    void showSliceChanged(bool) override {}
    void showAutoSliceChanged(bool) override {}
    void setAutoSlice(bool) override {}
    CZoSliceObj *currentSliceObject() override { return nullptr; }
    int showMessage(const QString &, const QString &, const QString &, const QString &) override { return 0; }
    void showQmlMessage(const QString &, const QString &text, const QString &) override
    {
        // Goes to stderr, so messages don't mix with results on stdout.
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    QImage currentPageImage() override { return page; }
    QByteArray iccProfile(const QString &) override { return QByteArray(); }
    bool guides(QList<QVariantMap> &) override { return false; }
    QString commonSkinFolder() override { return QString(); }
    QWidget *menuParent() override { return nullptr; }

    QSizeF size;
    // Stays a null image until the caller assigns one.
    QImage page;
};
