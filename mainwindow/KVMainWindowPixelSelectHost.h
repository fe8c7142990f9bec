/*
 * Declares the adapter through which pixel selection code reaches the main window. The controller
 * asks an IPixelSelectionHost for the current page, view and brush controller, and passes back
 * messages, cursor changes and image commands, so it depends on that interface and not on the
 * window class. Setup goes through attach, which hands back the controller it builds.
 */
#pragma once

#include "canvas/PixelSelectionHost.h"

#include <QObject>

// The header uses both classes through pointers only, so these declarations are enough; a source
// that calls into either one has to include its full header.
class CKVMainWindow;
class CPixelSelectionController;

// The window's side of the pixel selections: answers the pixel selection
// controller for the window. A child of the window, like the controller.
class CKVMainWindowPixelSelectHost : public QObject, public IPixelSelectionHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowPixelSelectHost(CKVMainWindow *window);
    ~CKVMainWindowPixelSelectHost() override;

    // Builds the window's pixel selection controller with its host and
    // repeats the controller's signals as the window's own.
    static CPixelSelectionController *attach(CKVMainWindow *window);

    IFramework *framework() const override;
    IKvPage *currentPage() override;
    CKVGraphicsView *currentView() const override;
    CKVRootObject *getSelectedObject() override;
    IKvControllerApi *brushController() const override;
    void showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    double viewScale() override;
    void setCursorName(const QString &name) override;
    void setToolCursor(const QString &name, int angle) override;
    void createPenCursor(int size, bool useLast) override;
    void beginLayerCommand(IKvPage *page) override;
    void endLayerCommand(IKvPage *page) override;
    bool copySelectionImage(bool toNewObject) override;
    bool saveSelectionAsCustomMask() override;
    bool convertToImage() override;
    void activateImageEditing(bool activate) override;
    void keepBrushParams(const QVariantMap &params) override;
    bool applyRetouchBrushParams(const QVariantMap &params, const QString &penType) override;
    void setPhantomAttribute(const QVariantMap &values) override;
    QVariantMap penAttribute() const override;
    void doAfterToolChanged(int operation) override;
    void notifyCurrentToolChanged(const QString &toolName) override;
    CPopupTool *popupTool() const override;
    bool isProgramRunning() const override;
    QObject *aiController() const override;
    int pageIndex() const override;
    QPoint mapToGlobal(const QPoint &windowPos) const override;

private:
    // A plain back pointer that must not be deleted here: ownership runs the other way, from the
    // window to this host.
    CKVMainWindow *m_window;
};
