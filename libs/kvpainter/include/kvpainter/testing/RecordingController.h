/*
 * Stands in for the brush engine in program tests: a call is logged with its arguments and
 * answered from public fields the test fills in beforehand. No painting happens and no target or
 * callback is ever called from here. State changes only through the log, the stored preview
 * callback and the attached target, so a test sets the answers, runs the program, then reads the
 * log and those two pointers.
 */
#pragma once

#include "kvpainter/IKvControllerApi.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

// A brush controller for program tests: records every call in order with its
// arguments and answers what the test set. The test owns it (release() only
// records), so calls stay inspectable after the program released it.
class RecordingController : public IKvControllerApi
{
public:
    // One logged call. Pointer arguments are reduced to a "was not null" flag or left out, so the
    // log never keeps a pointer that could dangle by the time the test reads it.
    struct Call
    {
        QString name;
        QVariantList args;
    };

    ~RecordingController() override = default;

    // Answers, set by the test.
    bool loadResult = true;
    bool busy = false;
    bool needsImage = false;
    // Shared answer of handleInputEvent and mouseInput.
    bool inputResult = false;
    bool attachResult = false;
    QString tipFolder;
    QVariantMap params;

    // What the program did.
    mutable QVector<Call> calls;
    IBrushPreviewCallback *previewCallback = nullptr;
    IKvPaintTarget *target = nullptr;

    // Names in call order with repeats kept, so a test can compare a whole sequence at once.
    // Reading it logs nothing.
    QStringList callNames() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.name);
        return names;
    }

    bool loadResources() override
    {
        record("loadResources");
        return loadResult;
    }
    // Changes no state: calls made after shutdown or release are still logged and answered as
    // before.
    void shutdown() override { record("shutdown"); }
    void release() override { record("release"); }
    void brushCommand(const QVariantMap &p, int flag, const QString &action) override
    {
        record("brushCommand", {p, flag, action});
    }
    using IKvControllerApi::getBrushParams;
    // Replaces the whole map instead of merging into it. The by-value overload of the base ends up
    // here too, so either form logs exactly one entry.
    void getBrushParams(QVariantMap &out) const override
    {
        record("getBrushParams");
        out = params;
    }
    void resetBrush() override { record("resetBrush"); }
    bool needsExistingImage() const override
    {
        record("needsExistingImage");
        return needsImage;
    }
    bool isBusy() const override
    {
        record("isBusy");
        return busy;
    }
    QString getBrushTipFolder() const override
    {
        record("getBrushTipFolder");
        return tipFolder;
    }
    void setBrushPreviewCallback(IBrushPreviewCallback *cb) override
    {
        record("setBrushPreviewCallback", {cb != nullptr});
        previewCallback = cb;
    }
    bool handleInputEvent(QGraphicsView *, QEvent *) override
    {
        record("handleInputEvent");
        return inputResult;
    }
    void setPinching(bool pinching) override { record("setPinching", {pinching}); }
    bool isCanvasMode() const override
    {
        record("isCanvasMode");
        return false;
    }
    KvCanvasHandle *updateCanvas(QGraphicsView *, KvCanvasHandle *, const QImage &, const QRect &rect,
                                 bool imageChanged, bool viewChanged, float zoom) override
    {
        record("updateCanvas", {rect, imageChanged, viewChanged, zoom});
        return nullptr;
    }
    void leaveView(QGraphicsView *) override { record("leaveView"); }
    void viewHidden(QGraphicsView *) override { record("viewHidden"); }
    // Both overloads log the same name with one bool, so focusLost(false) and focusLost(nullptr)
    // leave identical entries.
    void focusLost(bool reserved) override { record("focusLost", {reserved}); }
    void focusLost(QWindow *newFocus) override { record("focusLost", {newFocus != nullptr}); }
    bool mouseInput(QGraphicsSceneMouseEvent *, const QPointF &scenePos) override
    {
        record("mouseInput", {scenePos});
        return inputResult;
    }
    // A refused attach keeps the earlier target. A successful one replaces it without telling the
    // old target.
    bool attachTarget(IKvPaintTarget *t) override
    {
        record("attachTarget", {t != nullptr});
        if (attachResult)
            target = t;
        return attachResult;
    }
    // Detaching a target other than the current one is logged but leaves the current one attached.
    void detachTarget(IKvPaintTarget *t) override
    {
        record("detachTarget", {t != nullptr});
        if (t == target)
            target = nullptr;
    }
    IKvPaintTarget *currentTarget() const override
    {
        record("currentTarget");
        return target;
    }
    void finishStroke() override { record("finishStroke"); }

private:
    // Const because the const queries log as well, which works only while `calls` is mutable.
    void record(const char *name, const QVariantList &args = {}) const
    {
        calls.append({QString::fromLatin1(name), args});
    }
};
