#pragma once

#include "objects/SvgObjectHost.h"

#include <QObject>

class CKVMainWindow;
class CSvgObjectController;

// The window's side of SVG files as page objects; a child of the window.
class CKVMainWindowSvgHost : public QObject, public ISvgObjectHost
{
public:
    explicit CKVMainWindowSvgHost(CKVMainWindow *window);

    // The window's SVG object controller, made with its host on first use.
    static CSvgObjectController *controllerOf(CKVMainWindow *window);

    IFramework *framework() override;
    IKvPage *currentPage() override;
    QVariantMap docInfo() override;
    void markLoadReady() override;
    void clearAfterLoad() override;
    void createDocument() override;
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &filePath,
                        const QString &baseName) override;
    void setLastSvgObject(CKVRootObject *obj) override;
    void setObjFromType(const QString &path, const QString &type) override;
    int mainPageIndex() override;
    void showEditPage() override;
    void autoSwitchToSelectionAction() override;

private:
    CKVMainWindow *m_window;
};
