/*
 * Lets the user replace fonts missing from texts while watching the current page in a view on the
 * page's own scene. The constructor pairs each object with its missing families in one list row;
 * confirm and cancel walk these rows, hand the work to CTextFontHelper and emit wndExisted,
 * leaving the closing to whoever listens. The scale travels two ways: the view reports its own
 * zoom and fit to slotScaleChanged, which only displays it, while the buttons and the field go
 * through applyScale, which changes the view and displays the result. m_scalePercent holds the
 * exact value both ways share.
 */
#include "objects/FontReplaceWidget.h"

#include "objects/CheckBoxEx.h"
#include "objects/FontReplaceItem.h"
#include "objects/FontReplaceMetrics.h"
#include "objects/ImageButton.h"
#include "objects/TextFontHelper.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr double kMaxViewScale = 5.0;
constexpr double kMinViewScale = 0.01;
constexpr double kWheelStep = 1.2;

QString tr_(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()
               ? CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(english))
               : QString::fromUtf8(english);
}

// "Font" and "Replace" joined as the language joins words.
QString joined(const QString &first, const QString &second)
{
    // Both words are tested for emptiness first because back() and front() need a character. From
    // U+2E80 on come the East Asian scripts, whose words are joined directly: "Replace" and "font"
    // give "Replace font", while two words in Chinese characters are set side by side.
    const bool spaced = !first.isEmpty() && !second.isEmpty() && first.back().unicode() < 0x2E80
                        && second.front().unicode() < 0x2E80;
    return spaced ? QString(first + QLatin1Char(' ') + second) : QString(first + second);
}

IKvPage *currentPage()
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document ? document->getCurrentPage() : nullptr;
}

QString titleStyle()
{
    return QStringLiteral("font-family:\"%1\";font-size: %2px;color: white;")
        .arg(fontreplace::uiFamily())
        .arg(fontreplace::uiFontSize(18));
}

const char kButtonStyle[] =
    "QPushButton{background-color:transparent;border:1px solid #B8B8B8; border-radius: 6px;color:white;"
    "font-family:%1;font-size:%2px;}"
    "QPushButton:hover{background-color:#494949;border:1px solid #B8B8B8; border-radius: 6px;color:white;}"
    "QPushButton:pressed{background-color:#000000;border:1px solid #B8B8B8; border-radius: 6px;color:white;}";

// The rows stay transparent even when hovered or selected, because the CFontReplaceItem set on
// each row is what shows; a row colour would shine around it. The horizontal bar is hidden by its
// zero height.
const char kListStyle[] =
    "QListWidget{ background:transparent; border:0px; margin:0px 0px 0px 0px; }"
    "QListWidget::Item{color:transparent;background-color:transparent;}"
    "QListWidget::Item:hover{color:transparent;background-color:transparent;}"
    "QListWidget::Item:selected{color:transparent;background-color:transparent;}"
    "QScrollBar:horizontal{height: 0px;}"
    "QScrollBar:vertical{padding-left: 5px;width: 15px;background:transparent;}"
    "QScrollBar::handle:vertical{background-color: #777777;width:10px;border-radius:5px;}"
    "QScrollBar::handle:vertical:hover{background-color:#999999;width:10px;border-radius:5px;}"
    "QScrollBar::add-line:vertical{subcontrol-position: bottom;subcontrol-origin:margin;width:10px;height:5px;"
    "border-radius:5px;}"
    "QScrollBar::sub-line:vertical{subcontrol-position: top;subcontrol-origin:margin;width:10px; height:5px;"
    "border-radius:5px;}"
    "QScrollBar::sub-page:vertical{background-color:#494949;}"
    "QScrollBar::add-page:vertical{background-color:#494949;}";

QPushButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedSize(fontreplace::w(135), fontreplace::h(40));
    button->setStyleSheet(
        QString::fromLatin1(kButtonStyle).arg(fontreplace::uiFamily()).arg(fontreplace::uiFontSize(16)));
    return button;
}

CImageButton *imageButton(const char *image, QWidget *parent)
{
    auto *button = new CImageButton(parent);
    button->setImage(fontSkinImagePath(QLatin1String(image)));
    return button;
}

// The scale field's pattern; a number typed without its percent sign gets one
// when the user presses Return or leaves the field.
class ScaleValidator : public QRegularExpressionValidator
{
public:
    // Digits, an optional point with up to two decimals and the percent sign: "12.5%" passes,
    // "12.345%" does not, and "12.5" is only an unfinished entry that fixup() can complete.
    explicit ScaleValidator(QObject *parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d+\\.?\\d{0,2}%$")), parent)
    {
    }
    void fixup(QString &input) const override
    {
        // QLineEdit calls this when it is left or Return is pressed on unfinished text, then
        // validates again: "150" becomes "150%" and editingFinished is emitted. Empty text stays
        // empty, as a lone percent sign would not match either.
        if (!input.isEmpty() && !input.endsWith(QLatin1Char('%')))
            input.append(QLatin1Char('%'));
    }
};

} // namespace

// ---- the page preview ----

CFontReplaceView::CFontReplaceView(QWidget *parent)
    : QGraphicsView(parent)
{
    setAcceptDrops(false);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The hidden scroll bars still carry the position: panning and the wheel zoom move the page by
    // setting their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(QColor(QStringLiteral("#2A2A2A")));
    setMouseTracking(false);
    setRenderHint(QPainter::Antialiasing);
    setCacheMode(QGraphicsView::CacheBackground);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("mainGraphicsView"));
    setStyleSheet(QStringLiteral("border: none;"));
}

bool CFontReplaceView::event(QEvent *event)
{
    return QGraphicsView::event(event);
}

void CFontReplaceView::mousePressEvent(QMouseEvent *event)
{
    // The page's objects never see the mouse here.
    if (event->button() == Qt::LeftButton && dragMode() == QGraphicsView::ScrollHandDrag) {
        event->accept();
        m_dragging = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_lastPos = event->pos();
    }
}

void CFontReplaceView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint pos = event->pos();
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    // The page follows the hand: moving from x 100 to 110 lowers the value by 10. In a
    // right-to-left layout the horizontal bar counts the other way, so the sign is turned.
    horizontal->setValue(horizontal->value()
                         + (isRightToLeft() ? pos.x() - m_lastPos.x() : m_lastPos.x() - pos.x()));
    vertical->setValue(vertical->value() + m_lastPos.y() - pos.y());
    m_lastPos = pos;
}

void CFontReplaceView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        viewport()->setCursor(Qt::OpenHandCursor);
        m_dragging = false;
    }
}

// Only Ctrl alone zooms, not Ctrl with another modifier. The scene point under the mouse is noted,
// the view is scaled, and the scroll bars then move by the distance that point has shifted, so it
// stays under the mouse as far as the bars' ranges allow.
void CFontReplaceView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() != Qt::ControlModifier)
        return;
    const QPoint mouse = event->position().toPoint();
    const QPointF scenePoint = mapToScene(mouse);
    const double current = transform().m11();
    if (event->angleDelta().y() > 0) {
        if (current >= kMaxViewScale) {
            resetTransform();
            scale(kMaxViewScale, kMaxViewScale);
        } else {
            scale(kWheelStep, kWheelStep);
        }
    } else if (event->angleDelta().y() < 0) {
        if (current <= kMinViewScale) {
            resetTransform();
            scale(kMinViewScale, kMinViewScale);
        } else {
            scale(1 / kWheelStep, 1 / kWheelStep);
        }
    }
    const QPoint moved = mapFromScene(scenePoint) - mouse;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
    event->accept();
    emit notifyViewScaleChanged(transform().m11() * 100);
}

// Attaches the page's scene on the first resize that finds one, and tries again on the next if
// there is none. With a scene in place, a resize fits the whole page again and so drops the zoom
// the user had chosen.
void CFontReplaceView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (!scene()) {
        IKvPage *page = currentPage();
        if (!page || !page->getScene())
            return;
        setSceneRect(page->getRect());
        setScene(page->getScene());
    } else {
        resetTransform();
    }
    const QRectF area = sceneRect();
    // An empty page would be divided by below, and an empty view would give a scale of 0, which
    // cannot be mapped back to the scene.
    if (area.width() <= 0 || area.height() <= 0 || width() <= 0 || height() <= 0)
        return;
    // The smaller ratio lets both sides fit: a page of 1000 by 800 in a view of 500 by 200 gives
    // 0.5 and 0.25, so 0.25 is taken and 25 reported.
    const double factor = qMin(width() / area.width(), height() / area.height());
    scale(factor, factor);
    emit notifyViewScaleChanged(transform().m11() * 100);
}

// ---- the window ----

const QList<double> &CFontReplaceWidget::sizeList()
{
    // Keep the steps ascending: the zoom slots stop at the first fitting one, and the two ends
    // bound what can be typed.
    static const QList<double> steps{1.0, 2.5, 5.0, 7.5, 10, 25, 50, 60, 80, 100, 200, 300, 500};
    return steps;
}

CFontReplaceWidget::CFontReplaceWidget(const QList<QStringList> &families, const QList<CKVRootObject *> &objects,
                                       QWidget *parent)
    : QWidget(parent)
    , m_view(new CFontReplaceView(this))
    , m_checkBox(new CCheckBoxEx(tr_("IDS_TEXT_USE_DEFAULT_FONT_REPLACE", "Replace all with the default font"), this))
    , m_scaleField(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(2, 2);
    shadow->setColor(QColor(QStringLiteral("#dd000000")));
    shadow->setBlurRadius(8);
    setGraphicsEffect(shadow);

    m_list->setSpacing(fontreplace::h(10));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The lists are paired by index; an entry without a partner is dropped.
    const int count = qMin(families.size(), objects.size());
    for (int i = 0; i < count; ++i) {
        auto *item = new CFontReplaceItem(i + 1, objects.at(i), families.at(i));
        item->show();
        auto *row = new QListWidgetItem(m_list);
        row->setSizeHint(item->size());
        // From here the list owns the item widget, which was created without a parent.
        m_list->setItemWidget(row, item);
    }
    m_list->setStyleSheet(QString::fromLatin1(kListStyle));

    placeInParent();

    // Title row.
    auto *title = new QLabel(tr_("IDS_TEXT_FONT_NOTFOUND_MANAGER", "Font Manager"), this);
    title->setStyleSheet(titleStyle());
    // The same height is used by mousePressEvent() as the strip to drag the window by and by
    // paintEvent() for the dividing line, so the three change together.
    title->setFixedHeight(fontreplace::h(50));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CImageButton *closeButton = imageButton("icon/icon_interfaces_close.png", this);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(fontreplace::w(25), 0, fontreplace::w(20), 0);
    titleRow->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Left column: the page and its zoom.
    CImageButton *zoomOut = imageButton("icon/zoom_out.png", this);
    CImageButton *zoomIn = imageButton("icon/zoom_in.png", this);
    m_scaleField->setFixedSize(fontreplace::w(135), fontreplace::h(40));
    m_scaleField->setAlignment(Qt::AlignCenter);
    m_scaleField->setStyleSheet(
        QStringLiteral("background-color:#494949;border-radius:5px;font-family:%1;font-size:%2px;color:white;")
            .arg(fontreplace::uiFamily())
            .arg(fontreplace::uiFontSize(20)));
    m_scaleField->setValidator(new ScaleValidator(m_scaleField));
    // An emptied field never passes the validator: Return or leaving it shows
    // the last scale again.
    m_scaleField->installEventFilter(this);
    showScale(m_view->transform().m11() * 100);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->setSpacing(fontreplace::w(5));
    zoomRow->addStretch();
    zoomRow->addWidget(zoomOut);
    zoomRow->addWidget(m_scaleField);
    zoomRow->addWidget(zoomIn);
    zoomRow->addStretch();
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(m_view);
    leftColumn->addSpacing(fontreplace::h(20));
    leftColumn->addLayout(zoomRow);

    // Right column: the texts and the buttons.
    auto *missingHeader = new QLabel(tr_("IDS_TEXT_OBJECT_NOTFOUND_FONT", "Missing fonts"), this);
    auto *replaceHeader = new QLabel(joined(tr_("IDS_TEXT_FONT_REPLACE", "Replace"), tr_("IDS_LABEL_FONT_FAMILY", "font")), this);
    missingHeader->setStyleSheet(titleStyle());
    replaceHeader->setStyleSheet(titleStyle());
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(fontreplace::w(15), fontreplace::h(15), 0, fontreplace::h(20));
    headerRow->addWidget(missingHeader, 1);
    headerRow->addWidget(replaceHeader, 1);
    QPushButton *cancelButton = textButton(tr_("IDS_BTN_CANCEL", "Cancel"), this);
    QPushButton *replaceButton = textButton(tr_("IDS_TEXT_FONT_REPLACE", "Replace"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    replaceButton->setObjectName(QStringLiteral("replace"));
    auto *bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(fontreplace::w(10), fontreplace::h(15), fontreplace::w(40), 0);
    bottomRow->addWidget(m_checkBox);
    bottomRow->addStretch();
    bottomRow->addWidget(cancelButton);
    bottomRow->addSpacing(fontreplace::w(10));
    bottomRow->addWidget(replaceButton);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addLayout(headerRow);
    rightColumn->addWidget(m_list);
    rightColumn->addLayout(bottomRow);

    auto *mainRow = new QHBoxLayout;
    mainRow->setContentsMargins(fontreplace::w(15), fontreplace::h(15), fontreplace::w(10), 0);
    mainRow->setSpacing(fontreplace::w(10));
    mainRow->addLayout(leftColumn);
    mainRow->addLayout(rightColumn);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, fontreplace::h(25));
    outer->addLayout(titleRow);
    outer->addLayout(mainRow, 15);

    setFocus();
    connect(closeButton, &QPushButton::clicked, this, &CFontReplaceWidget::cancel);
    connect(cancelButton, &QPushButton::clicked, this, &CFontReplaceWidget::cancel);
    connect(replaceButton, &QPushButton::clicked, this, &CFontReplaceWidget::confirm);
    connect(m_scaleField, &QLineEdit::editingFinished, this, &CFontReplaceWidget::slotEditingFinished);
    connect(zoomOut, &QPushButton::clicked, this, &CFontReplaceWidget::slotZoomout);
    connect(zoomIn, &QPushButton::clicked, this, &CFontReplaceWidget::slotZoomin);
    connect(m_view, &CFontReplaceView::notifyViewScaleChanged, this, &CFontReplaceWidget::slotScaleChanged);
    connect(m_checkBox, &CCheckBoxEx::checkStatusChanged, this, &CFontReplaceWidget::slotCheckBoxClicked);
}

QList<CFontReplaceItem *> CFontReplaceWidget::items() const
{
    QList<CFontReplaceItem *> result;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto *item = qobject_cast<CFontReplaceItem *>(m_list->itemWidget(m_list->item(i))))
            result.append(item);
    }
    return result;
}

// Takes 65 % of the parent's width and 75 % of its height, centred: a parent of 1000 by 800 gives
// 650 by 600 at (175, 100). Without a parent the geometry stays as it is.
void CFontReplaceWidget::placeInParent()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int width = qRound(parent->width() * 0.65);
    const int height = qRound(parent->height() * 0.75);
    setGeometry(qRound((parent->width() - width) * 0.5), qRound((parent->height() - height) * 0.5), width, height);
}

// Writes the final fonts of the texts in one undo group. Nothing returns between opening and
// closing the group, and that must stay so, or later edits would fall into it. Texts deleted while
// the window was open give a null object and are skipped.
void CFontReplaceWidget::confirm()
{
    IFramework *framework = GetFramework();
    CTextFontHelper *helper = CTextFontHelper::instance();
    if (framework)
        framework->beginUndoGroup(joined(tr_("IDS_LABEL_FONT_FAMILY", "Font"), tr_("IDS_TEXT_FONT_REPLACE", "replacement")));
    const QList<CFontReplaceItem *> all = items();
    // The ticked box overrules the choosers: each missing family gets the framework's default
    // family. The point size comes with it but is not used.
    if (m_checkBox->isChecked()) {
        QString family;
        int pointSize = 0;
        if (framework)
            framework->getDefaultTextFont(family, pointSize);
        for (CFontReplaceItem *item : all) {
            CKVRootObject *object = item->object();
            if (!object)
                continue;
            for (const QString &missing : item->families())
                helper->replaceTextFont(object, missing, family, QStringLiteral("confirm"));
            helper->setTextNumberMark(object, false, QString());
        }
    } else {
        for (CFontReplaceItem *item : all) {
            CKVRootObject *object = item->object();
            if (!object)
                continue;
            const QStringList missing = item->families();
            const QStringList chosen = item->getReplaceFonts();
            // Families and fonts are matched by index, so they are used only when the counts
            // agree. The number mark is switched off even when no font was replaced.
            if (!missing.isEmpty() && missing.size() == chosen.size()) {
                for (int j = 0; j < missing.size(); ++j)
                    helper->replaceTextFont(object, missing.at(j), chosen.at(j), QStringLiteral("confirm"));
            }
            helper->setTextNumberMark(object, false, QString());
        }
    }
    if (framework)
        framework->endUndoGroup();
    emit wndExisted();
}

// Takes the preview back text by text: empty family names with the mode "cancel" go to the helper
// instead of a font pair. No undo group is opened.
void CFontReplaceWidget::cancel()
{
    CTextFontHelper *helper = CTextFontHelper::instance();
    for (CFontReplaceItem *item : items()) {
        if (CKVRootObject *object = item->object()) {
            helper->replaceTextFont(object, QString(), QString(), QStringLiteral("cancel"));
            helper->setTextNumberMark(object, false, QString());
        }
    }
    emit wndExisted();
}

// The field shows two decimals while m_scalePercent keeps the exact value for the zoom slots.
// setText() does not emit editingFinished, so showing a scale does not apply it again.
void CFontReplaceWidget::showScale(double percent)
{
    m_scalePercent = percent;
    m_scaleField->setText(QString::number(percent, 'f', 2) + QLatin1Char('%'));
}

// Expects a percentage above 0, which its callers ensure by staying within sizeList(). The view
// emits its signal only from its wheel and resize handlers, so the field is updated here; 250
// becomes a factor of 2.5.
void CFontReplaceWidget::applyScale(double percent)
{
    m_view->resetTransform();
    m_view->scale(percent / 100, percent / 100);
    showScale(percent);
}

// Goes to the first step above the present scale, which may lie between two steps after a fit:
// 33.3 leads to 50, 50 to 60, and 500 stays 500.
void CFontReplaceWidget::slotZoomin()
{
    const QList<double> &steps = sizeList();
    double next = steps.last();
    for (double step : steps) {
        if (step > m_scalePercent) {
            next = step;
            break;
        }
    }
    applyScale(next);
}

void CFontReplaceWidget::slotZoomout()
{
    const QList<double> &steps = sizeList();
    double next = steps.first();
    for (int i = steps.size() - 1; i >= 0; --i) {
        if (steps.at(i) < m_scalePercent) {
            next = steps.at(i);
            break;
        }
    }
    applyScale(next);
}

// Applies the typed scale within the limits of sizeList(): "150%" gives 150, "900%" gives 500 and
// "0%" gives 1. Empty text brings back the last scale.
void CFontReplaceWidget::slotEditingFinished()
{
    QString text = m_scaleField->text().trimmed();
    if (text.isEmpty()) {
        showScale(m_scalePercent);
        return;
    }
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok || !qIsFinite(value))
        value = 0;
    applyScale(qBound(sizeList().first(), value, sizeList().last()));
}

// The field does not report the end of editing while its text is unacceptable, so for an empty one
// this does it instead. The event is not swallowed: the field still handles it, by then with the
// old scale filled in.
bool CFontReplaceWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scaleField && m_scaleField->text().isEmpty()) {
        const bool enter = event->type() == QEvent::KeyPress
                           && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (enter || event->type() == QEvent::FocusOut)
            slotEditingFinished();
    }
    return QWidget::eventFilter(watched, event);
}

void CFontReplaceWidget::slotScaleChanged(double scale)
{
    if (qIsFinite(scale))
        showScale(scale);
}

void CFontReplaceWidget::slotCheckBoxClicked(bool checked)
{
    for (CFontReplaceItem *item : items())
        item->setSelectorsGrayed(checked);
}

void CFontReplaceWidget::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only in the title strip and only with a parent, whose size gives the range the
    // window may move in. The offset between the screen position of the mouse and the window's
    // place in its parent stays the same throughout the drag.
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton && y > 0 && y < fontreplace::h(50) && parentWidget()) {
        m_dragging = true;
        m_pressOffset = event->globalPos() - pos();
        m_maxX = parentWidget()->width() - width();
        m_maxY = parentWidget()->height() - height();
    }
    QWidget::mousePressEvent(event);
}

void CFontReplaceWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPoint target = event->globalPos() - m_pressOffset;
        // With a parent 1000 wide and a window 650 wide, x stays between 0 and 350. A window
        // larger than its parent would make the upper bound negative, so it is held at 0.
        move(qBound(0, target.x(), qMax(0, m_maxX)), qBound(0, target.y(), qMax(0, m_maxY)));
    }
    QWidget::mouseMoveEvent(event);
}

void CFontReplaceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CFontReplaceWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 15, 15);
    painter.setClipPath(clip);
    painter.fillPath(clip, fontreplace::themeColor(QStringLiteral("darkBg"), QColor(QStringLiteral("#333333"))));
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen line(QColor(QStringLiteral("#616161")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(line);
    painter.drawLine(0, fontreplace::h(50), width(), fontreplace::h(50));
}

void CFontReplaceWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Brings the window back to its share of the parent after a resize. The second call finds the
    // geometry already right, so no further resize follows.
    placeInParent();
}
