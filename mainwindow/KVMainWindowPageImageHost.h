/*
 * Declares the adapter that supplies pictures and lookups to the picture provider, so the provider
 * need not know the window class. It holds nothing but the window pointer, and image results are
 * returned by value, so they stay valid after the source changes.
 */
#pragma once

#include "canvas/PageImageHost.h"

class CKVMainWindow;

// The window's side of the "CodeImg" picture provider (canvas/PageImageProvider.h).
class CKVMainWindowPageImageHost : public IPageImageHost
{
public:
    explicit CKVMainWindowPageImageHost(CKVMainWindow *window);

    bool isServing() const override;
    IFramework *framework() const override;
    IKvPage *currentPage() override;
    CKVRootObject *selectedObject() override;
    CKVRootObject *findObjectByKey(const QString &key) override;
    // Unlike the image methods this returns a raw pointer, so the caller depends on the table
    // staying alive.
    quint32 *colorLevelTable() override;
    QImage channelColourImage(const QVariantMap &params) override;
    QImage effectThumbnail(const QString &id) override;
    QImage pdfThumbnail(int index) override;
    QImage costumeThumbnail(int n) override;
    QImage costumePicture(int n) override;
    QImage rawReaderPreview() override;
    QImage rawReaderHistogram(const QVariantMap &params) override;
    QImage layerHistogramImage(const QVariantMap &params) override;
    QImage requestCodeImage(const QString &id) override;

private:
    // Not owned; the window must outlive this host.
    CKVMainWindow *m_window;
};
