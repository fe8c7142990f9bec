#pragma once

#include "plugins/eqscribe/EqscribeExport.h"

#include <fmlcore/QFormulatorWidget.h>

#include <QColor>
#include <QFont>
#include <QVector>

// The formula library's widget as the formula object uses it: off-screen, with
// its own copy of the library's text styles (13 fonts and colours, 4 sizes),
// installed into the process-wide table around each measurement and drawing.
class EQSCRIBE_EXPORT CUserFormulatorWidget : public QFormulatorWidget
{
    Q_OBJECT

public:
    static constexpr int kStyleCount = 13;

    // Neither argument is used: the widget has no parent and no owner.
    explicit CUserFormulatorWidget(QWidget *parent = nullptr, QObject *owner = nullptr);

    // Installs this widget's fonts, colours and sizes into the library's table.
    void TemplateInfo();
    // Takes the library's table into this widget's fonts, colours and sizes.
    void UpdateInfo();
    // The initial sizes become the current ones (the base of ResizeWidget).
    void UpdateInitWidgetInfo();
    // Each size := its initial size × k (nothing when a size is below 5 and k ≤ 1).
    void ResizeWidget(double k);
    // Installs the styles, makes them take effect and measures; they stay installed.
    bool getDrawSize(QSizeF &size) override;
    // Installs the styles, draws, and puts the backup back into the table.
    void paintThis(QPainter *painter, const QRectF &rect, bool transparent, bool showCaretAndSelection,
                   bool showPlaceholders) override;

    // The backup of the library's table, process-wide.
    static void BackupInfo();
    static void RevertInfo();

    QVector<QFont> GetFont() const { return m_fonts; }
    void SetFont(const QVector<QFont> &fonts);
    QVector<QColor> GetColor() const { return m_colors; }
    void SetColor(const QVector<QColor> &colors);
    int RegularEditValue() const { return m_regular; }
    void setRegularEditValue(int value) { m_regular = value; }
    int SubEditValue() const { return m_sub; }
    void setSubEditValue(int value) { m_sub = value; }
    int SubsubEditValue() const { return m_subsub; }
    void setSubsubEditValue(int value) { m_subsub = value; }
    int LargeEditValue() const { return m_large; }
    void setLargeEditValue(int value) { m_large = value; }

    static QVector<QFont> m_saveFont;
    static QVector<QColor> m_saveColor;
    static int m_saveRegularEditValue;
    static int m_saveSubEditValue;
    static int m_saveSubsubEditValue;
    static int m_saveLargeEditValue;

    // The library's style number of font and colour i (the first two swapped).
    static int styleNumber(int i);

private:
    static void install(const QVector<QFont> &fonts, const QVector<QColor> &colors, int regular, int sub, int subsub,
                        int large);
    static void readTable(QVector<QFont> &fonts, QVector<QColor> &colors, int &regular, int &sub, int &subsub,
                          int &large);

    int m_regular = 25;
    int m_sub = 12;
    int m_subsub = 9;
    int m_large = 20;
    int m_initRegular = 25;
    int m_initSub = 12;
    int m_initSubsub = 9;
    int m_initLarge = 20;
    QVector<QFont> m_fonts;
    QVector<QColor> m_colors;
};
