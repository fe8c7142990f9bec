#pragma once

#include <QObject>
#include <QPoint>
#include <QSemaphore>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class IFramework;
class IKvControllerApi;
class IPainterHost;
class QImage;

// Brush painting: switching the brush and the eraser on and off, choosing the
// picture that receives the strokes, the brush parameters kept while an
// adjust pen borrows the engine, the brush-size cursor, the pen-size preview,
// the custom brush commands and the adjust-pen list. It keeps the painter's
// state; the window it serves answers through the host and repeats the
// signals as its own.
class CPainterController : public QObject
{
    Q_OBJECT

public:
    explicit CPainterController(IPainterHost *host, QObject *parent = nullptr);
    ~CPainterController() override;

    // ---- switching the painter on and off ----
    // activeKvPainter while the window counts as making a picture.
    bool doSelectBrush(bool erase);
    // Switches the brush (erase false) or the eraser on for the current
    // document and hands the brush parameters to the engine; false without
    // a document.
    bool activeKvPainter(bool erase);
    bool checkPaintErase();
    // Keeps the engine's parameters while an adjust pen borrows the engine,
    // for the brush to come back with them.
    void saveBrushParamsForPen();
    void setSavedBrushParams(const QVariantMap &params);
    QVariantMap savedBrushParams() const;
    // Chooses the picture that receives brush strokes (the selected usable
    // picture, else a new transparent layer) and attaches the painter.
    bool createPainterObject();
    // Ends the active painter; notify lowers the painter mode with its signal.
    void deactivatePainter(bool notify);
    // Finishes the view's active painter unless a stroke is in progress.
    void savePainter();

    // 0 none, 1 the brush or the eraser is active.
    int painterMode() const;
    void setPainterMode(int mode);
    bool eraseMode() const;
    // Sets the eraser mode, signalling only a change.
    void setEraseMode(bool erase);

    // ---- the brush catalogue ----
    // The engine's preview of a brush: saved to path (when given), then the
    // custom brush the settings name becomes current.
    void onBrushPreview(const QImage &image, const QString &path);
    // Makes that brush of that catalogue current and switches to the brush tool.
    void switchPainterItem(int catalogue, int index);
    // The notice that the engine's resources are still loading.
    void showPainterResourceTip();
    // Asks for a picture and opens the custom brush dialog on it.
    void selectAddCustomPainter();
    // The custom brush dialog on the page's selection.
    void doShowCustomPainterDlg();
    void showCustomPainterMessage(const QString &title, const QString &text);
    void insertDroppedImage(const QString &path, const QPoint &viewPos);

    // ---- the brush-size cursor and the pen-size preview ----
    // The brush-size cursor for the engine's radius while the brush or the eraser paints.
    void refreshBrushCursor();
    // The cross cursor of a pen size in document pixels (the last one when useLast).
    void createPenCursor(int size, bool useLast);
    int lastPenSize() const;
    // The floating pen-size preview for a size in document pixels, and hiding it.
    void doPreviewPenSize(int penSize);
    void doHidePenSize();

    // ---- the adjust-pen list ----
    void initPenToolModels();
    QVariantList adjustPenModelList() const;
    // The list's rows: icon, texts, type and the pen's key ("erase_type").
    static QVariantList adjustPenRows();

    // The brush engine (made by the window with its resources; none until
    // then), the semaphore its resource loading releases, and whether the
    // resources are loaded.
    IKvControllerApi *brushEngine() const { return m_brushEngine; }
    void setBrushEngine(IKvControllerApi *engine) { m_brushEngine = engine; }
    QSemaphore &brushResourceSemaphore() { return m_brushResourceSemaphore; }
    bool painterResourceLoaded() const { return m_painterResourceLoaded; }
    void setPainterResourceLoaded(bool loaded) { m_painterResourceLoaded = loaded; }
    // Frees the brush engine once its resources finished loading (waits for
    // that); framework (may be null) lets go of it first.
    void releaseBrushEngine(IFramework *framework);
    // Makes the brush engine over the data folder's "painter/" (made when
    // missing) and loads its resources: releases the semaphore, hands the
    // engine to the host's framework, marks the resources loaded and tells
    // painterResouceLoadFinish. Without an engine nothing follows.
    void loadBrushEngine();

signals:
    void painterResouceLoadFinish();
    void eraseModeChanged();
    void painterSelectedChanged(int mode);
    void adjustPenModelListChanged();

private:
    IPainterHost *m_host;
    int m_painterMode = 0;
    bool m_eraseMode = false;
    QVariantMap m_savedBrushParams;
    int m_lastPenSize = 0;
    IKvControllerApi *m_brushEngine = nullptr;
    QSemaphore m_brushResourceSemaphore{0};
    bool m_painterResourceLoaded = false;
};
