/*
 * Keeps each widget's fonts, colours and four sizes apart from the formula library's single style
 * table. One helper writes a set into that table and another reads one out; the public methods
 * pair them with the widget's own members or with the static backup. Setters change the members
 * alone, so a new value reaches the table only when the styles are next installed. Drawing puts
 * the backup back afterwards, while measuring and resizing leave the widget's values in the table.
 */
#include "plugins/eqscribe/UserFormulatorWidget.h"

#include <fmlcore/FS_TextStyles.h>

#include <algorithm>
#include <cmath>

// The backup is shared by all widgets, so each BackupInfo replaces the last. Before the first one
// the lists are empty and RevertInfo would set the sizes alone.
QVector<QFont> CUserFormulatorWidget::m_saveFont;
QVector<QColor> CUserFormulatorWidget::m_saveColor;
int CUserFormulatorWidget::m_saveRegularEditValue = 25;
int CUserFormulatorWidget::m_saveSubEditValue = 12;
int CUserFormulatorWidget::m_saveSubsubEditValue = 9;
int CUserFormulatorWidget::m_saveLargeEditValue = 20;

namespace {

// The index is the place in the font and colour lists, the value is the library's style number:
// entry 0 goes to style 1, entry 1 to style 0.
const int kStyleNumbers[CUserFormulatorWidget::kStyleCount] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

FS_TextStyles &table()
{
    return getProjectGlobalsStorage()->textStyles();
}

int basePointSize()
{
    return int(getProjectGlobalsStorage()->basePointSize());
}

} // namespace

int CUserFormulatorWidget::styleNumber(int i)
{
    return i >= 0 && i < kStyleCount ? kStyleNumbers[i] : -1;
}

CUserFormulatorWidget::CUserFormulatorWidget(QWidget *, QObject *) : QFormulatorWidget(nullptr, nullptr)
{
    for (int i = 0; i < kStyleCount; ++i) {
        m_fonts.append(QFont(QStringLiteral("Times New Roman"), basePointSize()));
        m_colors.append(QColor(0, 203, 254, 255));
    }
    // Needs both lists filled, since it installs them. BackupInfo then reads the table back, so
    // the backup holds these same styles until it is next taken.
    TemplateInfo();
    BackupInfo();
    table().updateDefaults();
    UpdateInitWidgetInfo();
}

void CUserFormulatorWidget::install(const QVector<QFont> &fonts, const QVector<QColor> &colors, int regular, int sub,
                                    int subsub, int large)
{
    FS_TextStyles &styles = table();
    for (int i = 0; i < kStyleCount; ++i) {
        FS_LogFont_Color &style = styles.getFontStyle(kStyleNumbers[i]);
        // Styles beyond the end of a short list keep what the table had.
        if (i < fonts.size()) {
            const QFont &font = fonts.at(i);
            style.family = font.family();
            // Weights above 57 become bold, and readTable answers only 75 or 50, so a weight of 63
            // comes back as 75.
            style.bold = font.weight() > 57;
            style.italic = font.style() != QFont::StyleNormal;
            style.fixedPitch = font.fixedPitch();
        }
        if (i < colors.size())
            style.color = colors.at(i);
    }
    styles.setKegl(FS_TextStyles::Regular, regular);
    styles.setKegl(FS_TextStyles::Sub, sub);
    styles.setKegl(FS_TextStyles::SubSub, subsub);
    styles.setKegl(FS_TextStyles::Large, large);
}

void CUserFormulatorWidget::readTable(QVector<QFont> &fonts, QVector<QColor> &colors, int &regular, int &sub,
                                      int &subsub, int &large)
{
    const FS_TextStyles &styles = table();
    fonts.clear();
    colors.clear();
    for (int i = 0; i < kStyleCount; ++i) {
        const FS_LogFont_Color &style = styles.getFontStyle(kStyleNumbers[i]);
        // The point size is the library's base size for every style; the four real sizes travel
        // separately.
        QFont font(style.family, basePointSize(), style.bold ? 75 : 50, style.italic);
        font.setFixedPitch(style.fixedPitch);
        font.setStyleHint(style.styleHint);
        fonts.append(font);
        colors.append(style.color);
    }
    regular = int(styles.getKegl(FS_TextStyles::Regular));
    sub = int(styles.getKegl(FS_TextStyles::Sub));
    subsub = int(styles.getKegl(FS_TextStyles::SubSub));
    large = int(styles.getKegl(FS_TextStyles::Large));
}

void CUserFormulatorWidget::TemplateInfo()
{
    install(m_fonts, m_colors, m_regular, m_sub, m_subsub, m_large);
}

void CUserFormulatorWidget::RevertInfo()
{
    install(m_saveFont, m_saveColor, m_saveRegularEditValue, m_saveSubEditValue, m_saveSubsubEditValue,
            m_saveLargeEditValue);
}

void CUserFormulatorWidget::BackupInfo()
{
    readTable(m_saveFont, m_saveColor, m_saveRegularEditValue, m_saveSubEditValue, m_saveSubsubEditValue,
              m_saveLargeEditValue);
}

void CUserFormulatorWidget::UpdateInfo()
{
    readTable(m_fonts, m_colors, m_regular, m_sub, m_subsub, m_large);
}

void CUserFormulatorWidget::UpdateInitWidgetInfo()
{
    m_initRegular = m_regular;
    m_initSub = m_sub;
    m_initSubsub = m_subsub;
    m_initLarge = m_large;
}

// Scales from the initial sizes, so repeated calls do not compound: k = 1.5 turns 25, 12, 9 and 20
// into 37, 18, 13 and 30, fractions cut off. After k = 0.5 the sizes are 12, 6, 4 and 10, and
// because of the 4 only a k above 1 is accepted next. A k that is not finite changes nothing.
void CUserFormulatorWidget::ResizeWidget(double k)
{
    const bool tiny = m_regular < 5 || m_sub < 5 || m_subsub < 5 || m_large < 5;
    if (!std::isfinite(k) || (tiny && !(k > 1)))
        return;
    // The library takes 1..1000 pt; so do the sizes kept here.
    auto scaled = [k](int initial) { return int(std::clamp(initial * k, 0.0, 1000.0)); };
    m_regular = scaled(m_initRegular);
    m_sub = scaled(m_initSub);
    m_subsub = scaled(m_initSubsub);
    m_large = scaled(m_initLarge);
    FS_TextStyles &styles = table();
    styles.setKegl(FS_TextStyles::Regular, m_regular);
    styles.setKegl(FS_TextStyles::Sub, m_sub);
    styles.setKegl(FS_TextStyles::SubSub, m_subsub);
    styles.setKegl(FS_TextStyles::Large, m_large);
    styles.updateDefaults();
    recalculateSize();
    updateViewDocument();
}

bool CUserFormulatorWidget::getDrawSize(QSizeF &size)
{
    TemplateInfo();
    table().updateDefaults();
    return QFormulatorWidget::getDrawSize(size);
}

void CUserFormulatorWidget::paintThis(QPainter *painter, const QRectF &rect, bool transparent,
                                      bool showCaretAndSelection, bool showPlaceholders)
{
    TemplateInfo();
    QFormulatorWidget::paintThis(painter, rect, transparent, showCaretAndSelection, showPlaceholders);
    RevertInfo();
}

void CUserFormulatorWidget::SetFont(const QVector<QFont> &fonts)
{
    m_fonts = fonts;
}

void CUserFormulatorWidget::SetColor(const QVector<QColor> &colors)
{
    m_colors = colors;
}
