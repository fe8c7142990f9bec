#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class IToolPaletteHost;
class QPushButton;

// The pop-up palette of tool variants beside the tool bar: one icon button
// per variant of the current tool type (the selection shapes, the magic wand
// and colour range, the lasso kinds, the retouching pens, the deform modes).
// Choosing one reports it through selectionShapeChanged; switchNextShape
// cycles the selection tools' variants without opening the palette. One
// palette per process.
class CPopupTool : public QWidget
{
    Q_OBJECT

public:
    // The palette of mainWindow (its Qt parent), asking `host` before it
    // switches a tool (no checks without one).
    CPopupTool(QWidget *mainWindow, IToolPaletteHost *host);
    ~CPopupTool() override;

    // The single palette; null before the window has made it.
    static CPopupTool *instance();

    // Shows the variants of `toolType` ("SELECTION", "LASSO", "POLYGON",
    // "ADJUSTPEN", "DEFORMTOOL") and lays the palette out again.
    void setSelectionShape(const QString &toolType);
    // Reports the next variant of "SELECTION", "LASSO" or "POLYGON" (the
    // current one when another tool is active).
    void switchNextShape(const QString &toolType);

    QString toolType() const { return m_toolType; }
    // The buttons shown, top to bottom.
    QList<QPushButton *> visibleButtons() const;
    // The shape key of a shown button.
    QString shapeKeyOf(const QPushButton *button) const;

signals:
    void selectionShapeChanged(const QString &tooltype, const QString &toolname, const QString &shapekey,
                               const QString &iconurl);

public slots:
    void onSelectRectangle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Entry
    {
        QString toolType;
        QString textKey;
        QString iconPath;
        QString shapeKey;
        bool visible = false;
        QPointer<QPushButton> button;
    };

    void buildEntries();
    void layoutEntries();
    int *indexOf(const QString &toolType);

    std::vector<std::unique_ptr<Entry>> m_entries;
    QMap<QString, int> m_entryIndex;
    QString m_toolType = QStringLiteral("SELECTION");
    int m_margin = 0;
    float m_wr = 1;
    float m_hr = 1;
    int m_selectionIndex = 0;
    int m_lassoIndex = 0;
    int m_polygonIndex = 0;
    IToolPaletteHost *m_window = nullptr;
};

// The square preview of the pen size: the brush cursor of the size, scaled
// into a square of at least 18 pixels. One preview per process.
class CPenSizer : public QWidget
{
    Q_OBJECT

public:
    explicit CPenSizer(QWidget *parent);
    ~CPenSizer() override;

    // The single preview, created on the first call that passes a parent.
    static CPenSizer *instance(QWidget *parent = nullptr);

    void setPenSize(int size);
    int penSize() const { return m_penSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int m_penSize = 16;
    int m_side = 16;
};
