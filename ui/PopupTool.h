#pragma once

#include <QWidget>

// The selection-shape pop-up palette of the canvas tools. The palette comes
// with the shared widgets; until then it never opens, so selectionShapeChanged
// is never sent.
class CPopupTool : public QWidget
{
    Q_OBJECT

public:
    explicit CPopupTool(QWidget *parent = nullptr);

signals:
    void selectionShapeChanged(const QString &shape, const QString &mode, const QString &feather,
                               const QString &antiAlias);
};
