/*
 * Draws a font chooser whose popup rows are widgets painting a family name in that family's font.
 * The combo box uses the model and the view of one QListWidget, so an item added there becomes a
 * choice, and the widget set on the item does the painting. Row 0 is the placeholder made in the
 * constructor; fillFontList adds the font rows, at the latest when a left press reaches the box or
 * its text field. Hovering and being the list's current item both mark a row, through flags that
 * the row repaints from.
 */
#include "objects/FontComboBox.h"

#include "objects/FontReplaceMetrics.h"
#include "objects/ImageButton.h"
#include "objects/TextFontHelper.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

namespace {

QString comboStyle(bool grayed, int height)
{
    const QString editable = grayed ? QStringLiteral("color:#494949; background: #292929;opacity:0.7;")
                                    : QStringLiteral("color:white; background: #494949;opacity:1.0;");
    const QString opacity = grayed ? QStringLiteral("opacity:0.7;") : QStringLiteral("opacity:1.0;");
    // Each arg call replaces the lowest numbered marker left, so the order is family, text size,
    // height, and the last call fills %4 and %5 together. %5 stands in two rules, and both get the
    // same opacity.
    return QStringLiteral(
               "QComboBox QAbstractScrollArea QScrollBar:vertical{width: 10px;background:transparent;}"
               "QComboBox QAbstractScrollArea QScrollBar::handle:vertical{background-color: #777777;width:10px;"
               "border-radius:5px;}"
               "QComboBox QAbstractScrollArea QScrollBar::handle:vertical:hover{background-color:#999999;"
               "width:10px;border-radius:5px;}"
               "QComboBox QAbstractScrollArea QScrollBar::add-line:vertical{subcontrol-position: bottom;"
               "subcontrol-origin:margin;width:0px;height:0px;}"
               "QComboBox QAbstractScrollArea QScrollBar::sub-line:vertical{subcontrol-position: top;"
               "subcontrol-origin:margin;width:0px; height:0px;}"
               "QComboBox QAbstractScrollArea QScrollBar::sub-page:vertical{background-color:#494949;}"
               "QComboBox QAbstractScrollArea QScrollBar::add-page:vertical{background-color:#494949;}"
               "QComboBox:editable {padding-left:10px;font-family:%1;font-size:%2px;border-radius:5px;%4}"
               "QComboBox::drop-down {subcontrol-origin: padding;subcontrol-position: top right;width: 24px;"
               "height:%3px;border-left-width: 0px;border-top-right-radius: 3px;border-bottom-right-radius: 3px;%5}"
               "QComboBox::down-arrow {height:24px;width:24px;background: transparent;padding: 0px 0px 0px 0px;"
               "image: url(:/images/android/assets/skin/dark/icon/downlist.png);%5}")
        .arg(fontreplace::uiFamily())
        .arg(fontreplace::uiFontSize(14))
        .arg(height)
        .arg(editable, opacity);
}

} // namespace

CFontComboBoxItem::CFontComboBoxItem(const QString &text, bool placeholder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , m_text(text)
    , m_placeholder(placeholder)
    , m_icon(fontSkinImagePath(placeholder ? QStringLiteral("icon/question_mark.png")
                                           : QStringLiteral("icon/image_xz.svg")))
{
    // Makes Qt send HoverEnter and HoverLeave to this widget, which event() relies on.
    setAttribute(Qt::WA_Hover);
}

void CFontComboBoxItem::setCurrent(bool current)
{
    m_current = current;
    update();
}

bool CFontComboBoxItem::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        m_hovered = event->type() == QEvent::HoverEnter;
        update();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CFontComboBoxItem::paintEvent(QPaintEvent *)
{
    static const int margin = fontreplace::w(10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool marked = m_current || m_hovered;
    painter.fillRect(rect(), marked ? QColor(Qt::black) : QColor(QStringLiteral("#494949")));
    if ((marked || m_placeholder) && !m_icon.isNull())
        painter.drawPixmap(margin, (height() - m_icon.height()) / 2, m_icon);
    // A family is shown in its own font.
    QFont font(m_text);
    font.setPixelSize(fontreplace::uiFontSize(14));
    const QFontMetrics metrics(font);
    // The text starts after a column at least w(24) wide with a margin on either side, icon drawn
    // or not, so the name does not shift when the row gets marked.
    const int x = qMax(fontreplace::w(24), m_icon.width()) + 2 * margin;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // addText takes the baseline, not the top. With a height of 40, ascent 13 and descent 3 it is
    // (40 + 13 - 3) / 2 = 25, so the text runs from 12 to 28, centred on 20.
    path.addText(x, (height() + metrics.ascent() - metrics.descent()) / 2.0, font, m_text);
    painter.fillPath(path, Qt::white);
}

CFontComboBox::CFontComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_list(new QListWidget(this))
{
    setEditable(true);
    lineEdit()->installEventFilter(this);
    setFixedHeight(fontreplace::h(40));
    setStyleSheet(comboStyle(false, height()));
    // The model must be set before the view: setView hands the view the combo's model, and a
    // QListWidget can only work with its own.
    setModel(m_list->model());
    setView(m_list);
    const QString placeholder =
        CKVTranslator::GetInstance() ? CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_NOT_REPLACE_FONT"),
                                                                               QStringLiteral("Do not replace"))
                                     : QStringLiteral("Do not replace");
    auto *row = new QListWidgetItem(placeholder, m_list);
    m_list->setItemWidget(row, new CFontComboBoxItem(placeholder, true));
    // Moves the mark along with the list's current item. Either item can be null, such as the
    // previous one the first time, and an item without a row widget is passed over.
    connect(m_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current, QListWidgetItem *previous) {
                if (auto *item = previous ? qobject_cast<CFontComboBoxItem *>(m_list->itemWidget(previous)) : nullptr)
                    item->setCurrent(false);
                if (auto *item = current ? qobject_cast<CFontComboBoxItem *>(m_list->itemWidget(current)) : nullptr)
                    item->setCurrent(true);
            });
}

void CFontComboBox::setGrayed(bool grayed)
{
    setStyleSheet(comboStyle(grayed, height()));
    // Disabling also switches off the left-click branch of eventFilter, which checks isEnabled().
    setEnabled(!grayed);
}

void CFontComboBox::fillFontList()
{
    // One row means that only the placeholder is there. Once fonts are in, later calls return here
    // and the rows stay as they are; an empty font model leaves the count at 1, so the next press
    // tries again.
    if (m_list->count() != 1)
        return;
    const QSize rowSize = size();
    QListWidgetItem *placeholder = m_list->item(0);
    placeholder->setSizeHint(rowSize);
    if (QWidget *widget = m_list->itemWidget(placeholder))
        widget->resize(rowSize);
    CObjectListModel *model = CTextFontHelper::instance()->fontModel();
    for (int i = 0; i < model->length(); ++i) {
        const QString name = model->get(i, QStringLiteral("font_name")).toString();
        auto *row = new QListWidgetItem(name, m_list);
        row->setSizeHint(rowSize);
        auto *widget = new CFontComboBoxItem(name, false);
        widget->resize(rowSize);
        m_list->setItemWidget(row, widget);
    }
}

void CFontComboBox::mousePressEvent(QMouseEvent *event)
{
    fillFontList();
    QComboBox::mousePressEvent(event);
}

bool CFontComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Filled on the press, opened on the release: a popup opened by the press
    // would take the release that follows as a choice and close again.
    if (watched == lineEdit() && isEnabled()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        fillFontList();
        if (event->type() == QEvent::MouseButtonRelease)
            showPopup();
        // Swallowed, so a left press or release does not reach the line edit and place a caret;
        // keys and other buttons go on as usual.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
