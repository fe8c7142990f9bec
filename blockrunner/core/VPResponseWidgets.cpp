/*
 * Two pop-ups that collect a reply, one typed into a line edit, the other picked from a column of
 * buttons. Both run the same cycle: startQuestion stores the asker, clears the finished flag,
 * signals that and shows the widget; onProcessFinish stores the reply, hides the widget, sets the
 * flag and signals again. The flag changes before each signal, so a listener finds the new state.
 * Each updateLayout scales fonts, margins and fixed sizes from the size it is given and does not
 * resize the widget itself.
 */
#include "blockrunner/core/VPResponseWidgets.h"

#include "framework/IFramework.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

const char kAnswerSheet[] = "QLineEdit{background-color:#D3D3D3; border-radius: 4px; color:#000000;}";
const char kConfirmSheet[] = "QPushButton{background-color:#027AFF; border-radius: 4px;}";
const char kOptionSheet[] =
    "QPushButton{background-color:#D3D3D3; border-radius: 4px; color:#000000} "
    "QPushButton:pressed{background-color:#027AFF; border-radius: 4px; color:#000000} "
    "QPushButton:hover{background-color:#027AFF; border-radius: 4px; color:#000000}";

QFont interfaceFont()
{
    QFont font;
    if (IFramework *framework = GetFramework()) {
        const QString family = framework->getUiFontFamily();
        if (!family.isEmpty())
            font.setFamily(family);
    }
    font.setWeight(50);
    return font;
}

// The rounded frame leaves the corners uncovered, so the window background is made see-through
// there. The minimum of 1 x 1 lets the widget be scaled down freely.
void makeTransparent(QWidget *widget)
{
    widget->setMinimumSize(1, 1);
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
    widget->setPalette(pal);
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_TranslucentBackground);
}

void paintFrame(QWidget *widget, const QRectF &inner, int border, qreal rx, qreal ry)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#93C6FF")), border));
    painter.setBrush(QColor(QStringLiteral("#FFFFFF")));
    painter.drawRoundedRect(inner, rx, ry, Qt::AbsoluteSize);
}

} // namespace

int LineEditStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    if (metric == QStyle::PM_TextCursorWidth)
        return 3;
    return QCommonStyle::pixelMetric(metric, option, widget);
}

// --- question ---------------------------------------------------------------------------------

CVPTextResponseWidget::CVPTextResponseWidget(QWidget *parent)
    : QWidget(parent)
    , m_font(interfaceFont())
    , m_pLineEdit(new QLineEdit(this))
    , m_pButton(new QPushButton(this))
    , m_pOuterLayout(new QVBoxLayout(this))
    , m_pInnerLayout(new QHBoxLayout)
    , m_pStyle(new LineEditStyle)
{
    makeTransparent(this);
    // QWidget::setStyle does not take ownership, so the style is made a child of this widget,
    // which then deletes it.
    m_pStyle->setParent(this);
    connect(m_pLineEdit, &QLineEdit::returnPressed, this, &CVPTextResponseWidget::onProcessFinish);
    connect(m_pButton, &QPushButton::released, this, &CVPTextResponseWidget::onProcessFinish);
    m_pLineEdit->setStyle(m_pStyle);
    m_pLineEdit->setStyleSheet(QString::fromLatin1(kAnswerSheet));
    IFramework *framework = GetFramework();
    m_pButton->setText(framework ? framework->translate(QStringLiteral("IDS_BTN_CONFIRM"), QString())
                                 : QString());
    m_pButton->setStyleSheet(QString::fromLatin1(kConfirmSheet));
    m_pOuterLayout->setSpacing(0);
    m_pInnerLayout->setContentsMargins(0, 0, 0, 0);
    m_pInnerLayout->addWidget(m_pLineEdit, 1);
    m_pInnerLayout->addWidget(m_pButton, 0);
    m_pOuterLayout->addLayout(m_pInnerLayout);
    updateLayout(QSizeF(596, 101));
}

CVPTextResponseWidget::~CVPTextResponseWidget() = default;

// Heights follow c and widths follow k. The rows add up to the design height: 26 above, 57 for the
// controls and 18 below make 101, so at a height of 202 they are 52, 114 and 36. The font size f
// serves as the bottom margin too.
void CVPTextResponseWidget::updateLayout(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal c = h / 101.0;
    const qreal k = w / 596.0;
    m_rectFrame = QRectF(0, 0, w, h);
    m_rectInner = QRectF(1, 1, w - 2, h - 2);
    const int f = qMax(1, int(18 * c));
    m_font.setPixelSize(f);
    m_pLineEdit->setFont(m_font);
    m_pOuterLayout->setContentsMargins(int(14 * k), int(26 * c), int(8 * k), f);
    m_pLineEdit->setFixedHeight(qMax(1, int(57 * c)));
    m_pInnerLayout->setSpacing(int(5 * k));
    m_pButton->setFixedWidth(qMax(1, int(71 * k)));
    m_pButton->setFixedHeight(qMax(1, int(57 * c)));
    m_pButton->setFont(m_font);
    m_dRadiusX = int(12 * c);
    m_dRadiusY = int(12 * c);
    update();
}

void CVPTextResponseWidget::startQuestion(const QString &askerGuid)
{
    m_strAskerGUID = askerGuid;
    m_bFinished = false;
    emit vpFinishChanged(QStringLiteral("ChatTextResponse"), false);
    m_pLineEdit->clear();
    m_pLineEdit->setFocus(Qt::OtherFocusReason);
    show();
}

// Reached by the Return key and by the button alike. An empty text leaves the question open, with
// no signal; blanks are not trimmed, so a single space counts as an answer.
void CVPTextResponseWidget::onProcessFinish()
{
    m_strAnswer = m_pLineEdit->text();
    if (m_strAnswer.isEmpty())
        return;
    hide();
    m_bFinished = true;
    emit vpFinishChanged(QStringLiteral("ChatTextResponse"), true);
}

void CVPTextResponseWidget::paintEvent(QPaintEvent *event)
{
    paintFrame(this, m_rectInner, m_nBorderWidth, m_dRadiusX, m_dRadiusY);
}

// --- options ------------------------------------------------------------------------------------

CVPOptionResponseWidget::CVPOptionResponseWidget(QWidget *parent)
    : QWidget(parent)
    , m_font(interfaceFont())
    , m_pMapper(new QSignalMapper(this))
    , m_pLayout(new QVBoxLayout)
{
    makeTransparent(this);
    setLayout(m_pLayout);
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[i] = makeButton(i);
        m_pLayout->addWidget(m_buttons[i]);
    }
    connect(m_pMapper, &QSignalMapper::mappedInt, this,
            &CVPOptionResponseWidget::onProcessFinish);
    updateLayout(QSizeF(596, 23));
}

CVPOptionResponseWidget::~CVPOptionResponseWidget() = default;

// Makes a hidden button whose click reaches onProcessFinish as `index`. The caller puts it into
// the layout and sets its font and height; startQuestion gives it a text and shows it.
QPushButton *CVPOptionResponseWidget::makeButton(int index)
{
    auto *button = new QPushButton(this);
    button->setStyleSheet(QString::fromLatin1(kOptionSheet));
    button->hide();
    // map() without arguments finds the clicked button through sender(), so the button must be
    // connected directly to the mapper.
    connect(button, &QPushButton::clicked, m_pMapper, QOverload<>::of(&QSignalMapper::map));
    m_pMapper->setMapping(button, index);
    return button;
}

// Null outside the range. The pointer should not be kept past an answer, since onProcessFinish
// replaces the chosen button.
QPushButton *CVPOptionResponseWidget::button(int index) const
{
    return index >= 0 && index < kButtons ? m_buttons[index] : nullptr;
}

void CVPOptionResponseWidget::updateLayout(const QSizeF &size)
{
    const int n = int(qMin(m_listOptions.size(), kButtons));
    const qreal w = size.width();
    const qreal h = size.height();
    // The design height for n options is 18 above, 14 below, 57 for each button and 9 between two:
    // 89 for one and 66 for each further one. Three options need 221, so a height of 221 gives c =
    // 1. With no options yet the divisor is 23, which is why the constructor passes that height.
    const qreal c = h / ((n - 1) * 66.0 + 89.0);
    m_rectFrame = QRectF(0, 0, w, h);
    m_rectInner = QRectF(1, 1, w - 2, h - 2);
    m_font.setPixelSize(qMax(1, int(20 * c)));
    for (QPushButton *b : m_buttons) {
        b->setFixedHeight(qMax(1, int(57 * c)));
        b->setFont(m_font);
    }
    m_pLayout->setContentsMargins(int(w / 596.0 * 14), int(18 * c), int(w / 596.0 * 19),
                                  int(14 * c));
    m_pLayout->setSpacing(int(9 * c));
    m_dRadiusX = int(12 * c);
    m_dRadiusY = int(12 * c);
    update();
}

void CVPOptionResponseWidget::startQuestion(const QString &askerGuid, const QStringList &options)
{
    m_strAskerGUID = askerGuid;
    m_listOptions = options;
    m_strChosen.clear();
    // The scale depends on the number of options, so m_listOptions has to be set first. With the
    // height kept at 221, going from three options to two raises c from 1 to about 1.43 and the
    // buttons from 57 to 81.
    updateLayout(QSizeF(size()));
    m_bFinished = false;
    emit vpFinishChanged(QStringLiteral("ChatOptionResponse"), false);
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[i]->setText(i < options.size() ? options.at(i) : QString());
        // Hidden buttons take no room in the layout, so the shown ones close up. Options beyond
        // kButtons get no button.
        m_buttons[i]->setVisible(i < options.size());
    }
    show();
}

// An index outside the options still ends the question, with m_strChosen left as startQuestion
// cleared it.
void CVPOptionResponseWidget::onProcessFinish(int index)
{
    if (index >= 0 && index < m_listOptions.size() && index < kButtons) {
        m_strChosen = m_listOptions.at(index);
        // The clicked button is replaced, so no press state stays on it.
        QPushButton *old = m_buttons[index];
        m_pMapper->removeMappings(old);
        disconnect(old, &QPushButton::clicked, nullptr, nullptr);
        m_pLayout->removeWidget(old);
        old->hide();
        // This runs inside the old button's own clicked signal, so deleting it at once would
        // destroy the sender mid-emission. It also stays valid for the height read below.
        old->deleteLater();
        m_buttons[index] = makeButton(index);
        m_buttons[index]->setFont(m_font);
        m_buttons[index]->setFixedHeight(old->height());
        // Put back at the same place, so that the order in the layout keeps matching the mapped
        // indexes.
        m_pLayout->insertWidget(index, m_buttons[index]);
    }
    hide();
    m_bFinished = true;
    emit vpFinishChanged(QStringLiteral("ChatOptionResponse"), true);
}

// Counts from 1, with 0 for no choice. The number is found by text, so equal options share the
// number of the first.
int CVPOptionResponseWidget::chosenNumber() const
{
    const int at = m_listOptions.indexOf(m_strChosen);
    return m_listOptions.isEmpty() || at < 0 ? 0 : at + 1;
}

void CVPOptionResponseWidget::paintEvent(QPaintEvent *event)
{
    paintFrame(this, m_rectInner, m_nBorderWidth, m_dRadiusX, m_dRadiusY);
}
