/*
 * Stands in for the main window behind four host interfaces, so that widgets can be tested without
 * the application. Tests set the public fields to choose what the getters answer, and read back
 * what the widgets sent: ruler calls as text lines in order, curve calls as the last tables and
 * action.
 */
#pragma once

#include "ui/CurvesHost.h"
#include "ui/EyedropperHost.h"
#include "ui/RulerHost.h"
#include "ui/ToolPaletteHost.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QWidget>

// A window for the shared widgets' tests: a canvas view of its own and a log
// of the guide calls the rulers make.
class FakeMainWindow : public IRulerHost, public IEyedropperHost, public ICurvesHost, public IToolPaletteHost
{
public:
    QWidget *windowWidget() override { return &widget; }

    QGraphicsView *currentDrawView() const override { return view; }
    bool calcViewGeometryForWidget(QWidget *, QRect &rect, QSize &size) override
    {
        // With no view set, the outputs stay untouched and the caller is told so by false.
        if (!view)
            return false;
        rect = viewRect;
        size = viewRect.size();
        return true;
    }
    int addRulerGuide(int direction, int position, int unit) override
    {
        calls.append(QStringLiteral("add %1 %2 %3").arg(direction).arg(position).arg(unit));
        // Ids count up from 7, so a test can tell a returned id from a default such as 0 or -1.
        return nextId++;
    }
    void moveRulerGuide(int id, QMouseEvent *event) override
    {
        calls.append(QStringLiteral("move %1 %2,%3").arg(id).arg(event->localPos().x()).arg(event->localPos().y()));
    }
    void releaseRulerGuide(int id) override { calls.append(QStringLiteral("release %1").arg(id)); }
    int getDocColorSpace() const override { return colorSpace; }
    QCursor getCursor(const QString &) const override { return QCursor(Qt::ArrowCursor); }
    int activeToolType() const override { return toolType; }
    bool adjustLayerWhetherSupportTools(const QString &) override { return toolsAllowed; }
    bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) override
    {
        // The parameter hides the field of the same name, hence `this->`.
        histograms = this->histograms;
        isCmyk = colorSpace == 1;
        // Empty histograms, the default, report failure.
        return !histograms.isEmpty();
    }
    void doImageCurve(const QVector<QByteArray> &tables, const QString &action, const QString &) override
    {
        curveTables = tables;
        curveAction = action;
    }

    QWidget widget;
    // Not deleted here; whoever sets it keeps it alive.
    QGraphicsView *view = nullptr;
    QRect viewRect;
    QStringList calls;
    int nextId = 7;
    int colorSpace = 0;
    int toolType = -1;
    bool toolsAllowed = true;
    QVector<QVector<int>> histograms;
    QVector<QByteArray> curveTables;
    QString curveAction;
};
