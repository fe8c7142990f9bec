/*
 * Lays out the strip's child widgets in the constructor, then keeps them in step with the
 * controller through signals and slots. User choices go straight to the controller, which holds
 * the state; the strip keeps little more than a busy flag, the drag state and the current tool
 * tip. updateGenerateButton draws the button from the controller's automatic, paused and
 * processing states, so it has to follow a step that changes one of them. A manual run starts in
 * onBtnGenerate with addTask and ends in onReplyAIGCImgGenerateImgByPC, reached by a reply or by a
 * two-minute timer. onBtnSetting runs the settings dialog in a nested event loop and pauses a
 * running automatic mode around it.
 */
#include "ai/RealTimeAIGenerate.h"

#include "ai/AIGCController.h"
#include "ai/AIPaintFiles.h"
#include "ai/RealTimeAIHost.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoRTAISettingDlg.h"
#include "ai/ZoWidgets.h"
#include "net/http/NetworkUtility.h"
#include "ui/ObjectListModel.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using aipaint::hu;
using aipaint::wu;

namespace {

// The key under which the host shows, finds and closes the chooser; those calls must all pass the
// same string.
const QString kStyleChooser = QStringLiteral("KvAIGCStyleChooseDialog.qml");
// Compared with QString::size(), so it counts UTF-16 units: a character outside the basic plane
// uses up two.
const int kPromptLimit = 500;

QString decimal(double value)
{
    return QString::number(value, 'g', 6);
}

QString labelSheet(int size)
{
    return QStringLiteral("QLabel{color:white;font-size:%1px;font-family:%2;}").arg(size).arg(aipaint::quotedFontFamily());
}

} // namespace

// Either pointer may be null: without a controller the strip still builds with empty or default
// values, and its slots check before they use it. The order of the steps matters, since later
// widgets take their place from earlier ones, and starting values are set before the signals that
// would send them back to the controller are connected.
CRealTimeAIGenerate::CRealTimeAIGenerate(QWidget *mainWindow, CZoRTAIController *controller)
    : QWidget(mainWindow)
    , m_mainWindow(mainWindow)
    , m_controller(controller)
    , m_aigc(controller ? controller->aigcController() : nullptr)
    , m_fetcher(new CNetworkUtility(CServerUrlTable()))
{
    // The fetcher was created without a parent; from here Qt deletes it together with the strip.
    m_fetcher->setParent(this);
    connect(m_fetcher, &CNetworkUtility::replyGetRemoteImage, this, &CRealTimeAIGenerate::onReplyGetRemoteImage);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // This sheet also reaches the child widgets, so the children set sheets of their own to get
    // other colours and borders.
    setStyleSheet(QStringLiteral(
        "QWidget{background-color:transparent;border-radius:8px;border-width:1px;border-color:#797979;}"));
    // Sizes the strip and cuts its mask; it uses none of the child widgets, so it can run before
    // they exist.
    rePos();
    const int f12 = aipaint::fontSize("font12", 12);
    const int f14 = aipaint::fontSize("font14", 14);
    const int f16 = aipaint::fontSize("font16", 16);
    const QString family = aipaint::quotedFontFamily();

    m_style = new QPushButton(this);
    m_style->setGeometry(wu(28), hu(41), wu(130), hu(44));
    // Each arg() fills every place of the lowest marker left, so the values must come in the order
    // of the numbers, not of their places in the text: the family fills both %2 and the radius
    // both %3.
    m_style->setStyleSheet(QStringLiteral("QPushButton{background: #363636; border-radius: %3;color:white; "
                                          "font-size:%1px;font-family:%2;}QToolTip{background-color:#232323;"
                                          "color:#ffffff;font-size:%5px;font-family:%2;border-radius:%3;padding:%4}")
                               .arg(f14)
                               .arg(family)
                               .arg(decimal(6 * aipaint::widthRatio()))
                               .arg(decimal(4 * aipaint::widthRatio()))
                               .arg(f16));
    // The picture, name and arrow are labels laid out inside the button. A plain QLabel ignores
    // mouse presses, so a click on one of them still reaches the button.
    auto *row = new QHBoxLayout(m_style);
    row->setContentsMargins(wu(5), 0, wu(8), 0);
    row->setSpacing(wu(5));
    m_styleImage = new QLabel(m_style);
    m_styleImage->setFixedSize(wu(36), wu(36));
    m_styleImage->setAlignment(Qt::AlignCenter);
    m_styleImage->setStyleSheet(QStringLiteral("QLabel{border-radius: %1;background-color: transparent;}")
                                    .arg(decimal(6 * aipaint::widthRatio())));
    m_styleName = new QLabel(m_style);
    m_styleName->setStyleSheet(labelSheet(f14));
    auto *arrow = new QLabel(m_style);
    arrow->setFixedSize(wu(10), wu(10));
    arrow->setPixmap(QPixmap(aipaint::skinFile(QStringLiteral("ai_generate_style_expand.svg"))).scaledToWidth(qMax(1, wu(10))));
    row->addWidget(m_styleImage);
    // The stretch of 1 gives the name the width left over, which pushes the arrow to the right
    // edge.
    row->addWidget(m_styleName, 1);
    row->addWidget(arrow);
    connect(m_style, &QPushButton::clicked, this, &CRealTimeAIGenerate::onBtnChooseStyle);
    if (m_controller) {
        connect(m_controller, &CZoRTAIController::selectStyleNameChanged, this, &CRealTimeAIGenerate::onStyleNameChanged);
        connect(m_controller, &CZoRTAIController::selectStyleImageChanged, this, &CRealTimeAIGenerate::onStyleImgChanged);
    }
    // The first call creates the generate button and places it from m_style's position, so m_style
    // must have its geometry by now.
    updateGenerateButton();
    m_timeout.setSingleShot(true);

    m_prompt = new QTextEdit(this);
    m_prompt->setFixedSize(wu(520), hu(42));
    m_prompt->setPlaceholderText(aipaint::text("IDS_INPUTTEXT_GENERATE", "Input your idea"));
    m_prompt->setStyleSheet(QStringLiteral("QTextEdit{background-color: transparent; border-radius:%3;color:white; "
                                           "font-size:%1px;font-family:%2;}")
                                .arg(f16)
                                .arg(family)
                                .arg(decimal(6 * aipaint::widthRatio())));
    m_prompt->setContextMenuPolicy(Qt::NoContextMenu);
    m_prompt->setLineWrapMode(QTextEdit::WidgetWidth);
    m_prompt->setAcceptRichText(false);
    // Filled before textChanged is connected, so loading the stored prompt does not write it back
    // to the controller.
    m_prompt->setPlainText(m_controller ? m_controller->getAIGCPrompt() : QString());
    auto *bar = new QScrollBar(Qt::Vertical, m_prompt);
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar{ background: rgba(0,0,0,0); width:8px ;margin-top:0px; margin-bottom:0px}"
        "QScrollBar::handle:vertical{ background: #363636 ; width:6; min-height: 1px; border-radius:3px }"
        "QScrollBar::sub-line:vertical{height:0px;subcontrol-position:top;subcontrol-origin:margin }"
        "QScrollBar::add-line:vertical{height:0px;subcontrol-position:bottom;subcontrol-origin:margin }"));
    // The text edit takes ownership of the bar and deletes the one it had.
    m_prompt->setVerticalScrollBar(bar);
    // Called by hand because the text was set before the connections below existed.
    adjustPromptPosition();
    connect(m_prompt, &QTextEdit::textChanged, this, &CRealTimeAIGenerate::slot_limitTextEditTextCount);
    connect(m_prompt, &QTextEdit::textChanged, this, &CRealTimeAIGenerate::adjustPromptPosition);

    m_setting = new QPushButton(this);
    // Centres the button on the style button's middle line. At a scale of 1, where wu(n) and hu(n)
    // give n, that is 44 / 2 + 41 - 18 = 45.
    m_setting->setGeometry(wu(817), m_style->height() / 2 + m_style->y() - hu(18), wu(36), hu(36));
    m_setting->setIcon(QIcon(aipaint::skinFile(QStringLiteral("setting_for_ai_genarate.svg"))));
    m_setting->setIconSize(QSize(wu(35), wu(35)));
    m_setting->setStyleSheet(QStringLiteral("QPushButton{background: transparent;border-radius:%1}"
                                            "QPushButton:hover{background-color:#555555;}")
                                 .arg(decimal(6 * aipaint::widthRatio())));
    connect(m_setting, &QPushButton::clicked, this, &CRealTimeAIGenerate::onBtnSetting);
    m_tipTimer.setSingleShot(true);
    connect(&m_tipTimer, &QTimer::timeout, this, &CRealTimeAIGenerate::onTimeOut);
    // Running out of time ends a manual run through the same slot as a reply, so the button cannot
    // stay disabled when no answer comes.
    connect(&m_timeout, &QTimer::timeout, this, &CRealTimeAIGenerate::onReplyAIGCImgGenerateImgByPC);

    m_partial = new QPushButton(this);
    m_partial->setGeometry(wu(4), 0, wu(130), hu(30));
    m_partial->setFlat(true);
    auto *partialLabel = new QLabel(aipaint::text("IDS_PAINT_FLASH_PARTIAL_MODIFY", "Partial modifications"), m_partial);
    partialLabel->setFixedSize(wu(80), hu(28));
    partialLabel->move(wu(8), 0);
    partialLabel->setAlignment(Qt::AlignCenter);
    partialLabel->setStyleSheet(labelSheet(f12));
    m_partialSwitch = new CZoSwitchButton(m_partial);
    m_partialSwitch->setGeometry(wu(96), hu(8), wu(26), hu(16));
    m_partialSwitch->setOnColor(QColor(QStringLiteral("#027AFF")));
    // The switch signals are connected further down, so this starting state is not reported back
    // as a user's choice.
    m_partialSwitch->setChecked(m_controller && m_controller->getLocalModification());

    m_feature = new QPushButton(this);
    m_feature->setGeometry(wu(145), 0, wu(130), hu(30));
    m_feature->setFlat(true);
    auto *featureLabel = new QLabel(aipaint::text("IDS_AI_SEED_TIPS", "feature-preserving"), m_feature);
    featureLabel->setGeometry(wu(8), 0, wu(80), hu(30));
    featureLabel->setAlignment(Qt::AlignCenter);
    featureLabel->setStyleSheet(labelSheet(f12));
    m_featureSwitch = new CZoSwitchButton(m_feature);
    m_featureSwitch->setGeometry(wu(83), hu(8), wu(26), hu(16));
    m_featureSwitch->setOnColor(QColor(QStringLiteral("#027AFF")));
    m_featureSwitch->setChecked(m_controller && m_controller->getUseSeedKeyStatus());
    m_range = new QLabel(aipaint::text("IDS_LABEL_RANGE_OF_CHANGE", "Range of change"), this);
    // The label, slider and spin box form a chain, each placed from the right edge of the one
    // before. At a scale of 1 they start at 145 + 130 + 20 = 295, 295 + 60 + 5 = 360 and 360 + 220
    // + 8 = 588. A change of one width moves those after it.
    m_range->setGeometry(m_feature->width() + m_feature->x() + wu(20), 0, wu(60), hu(30));
    m_range->setAlignment(Qt::AlignCenter);
    m_range->setStyleSheet(labelSheet(f12));
    m_slider = new MySlider(Qt::Horizontal, this);
    m_slider->setGeometry(m_range->width() + m_range->x() + wu(5), hu(4), wu(220), hu(24));
    m_slider->setTickPosition(QSlider::NoTicks);
    // The range must come before the value: a slider starts with 0 to 99 and would cut a value of
    // 100 down to 99.
    m_slider->setRange(1, 100);
    m_slider->setValue(m_controller ? m_controller->getAIGCDenoising() : 50);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider {background-color: transparent;}QSlider::groove:horizontal {height: 6px;background-color: #767676;"
        "border-radius: 3px;}QSlider::sub-page:horizontal{background-color: #C0C0C0;border-radius: 3px;}"
        "QSlider::add-page:horizontal{background-color: #767676;border-radius: 3px;}QSlider::handle:horizontal "
        "{width: 16px;height: 16px;background-color: #C0C0C0;border-radius: 8px;margin: -5px 0px -5px 0px;}"));
    connect(m_slider, &QSlider::valueChanged, this, &CRealTimeAIGenerate::onNotifyChangeMagnitudeValue);
    m_spin = new QSpinBox(this);
    m_spin->setGeometry(m_slider->width() + m_slider->x() + wu(8), m_slider->y(), wu(40), hu(24));
    m_spin->setRange(1, 100);
    // Read from the slider rather than the controller, so both start with the same value after the
    // slider has forced it into 1 to 100.
    m_spin->setValue(m_slider->value());
    m_spin->setStyleSheet(QStringLiteral(
        "QSpinBox{background-color: transparent;border: 0px solid black;color: white;font: %1px;}"
        "QSpinBox::up-button{background-color: transparent;border: 0px solid black;color: white;font: 0px;width: 0px;}"
        "QSpinBox::down-button{background-color: transparent;border: 0px solid black;color: black;font: 0px;width: 0px;}")
                              .arg(f12));
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CRealTimeAIGenerate::onNotifyChangeSlider);
    // Hidden until noLargeWindow(true) shows them.
    for (QWidget *large : {static_cast<QWidget *>(m_feature), static_cast<QWidget *>(m_range),
                           static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_spin)})
        large->hide();
    connect(m_partialSwitch, &CZoSwitchButton::sigSwitchStateChanged, this, &CRealTimeAIGenerate::onSwitchStateChanged);
    connect(m_featureSwitch, &CZoSwitchButton::sigSwitchStateChanged, this,
            &CRealTimeAIGenerate::onfeaturePreservingChanged);
    if (m_aigc)
        connect(m_aigc, &CAIGCController::replyAIGCImgGenerateImgByPC, this,
                &CRealTimeAIGenerate::onReplyAIGCImgGenerateImgByPC);
    // The main window is known here only as a QWidget, so the signal is looked up by name at run
    // time. Without the check, a window that lacks it would make the string-based connect fail
    // with a warning.
    if (m_mainWindow && m_mainWindow->metaObject()->indexOfSignal("notifyMainWinResize()") >= 0)
        connect(m_mainWindow, SIGNAL(notifyMainWinResize()), this, SLOT(rePos()));
    for (QWidget *watched : {static_cast<QWidget *>(m_style), static_cast<QWidget *>(m_prompt),
                             static_cast<QWidget *>(m_setting), static_cast<QWidget *>(m_partial)}) {
        // Without WA_Hover Qt sends a widget no HoverEnter or HoverLeave events, and eventFilter
        // would have nothing to show or close tips on.
        watched->setAttribute(Qt::WA_Hover);
        watched->installEventFilter(this);
    }
    onStyleNameChanged();
}

// Runs while the child widgets still exist. The disconnects come first so that nothing the
// controller or the fetcher emits during the teardown reaches a slot. Deleting a null tip or a
// null dialog pointer does nothing.
CRealTimeAIGenerate::~CRealTimeAIGenerate()
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    disconnect(m_fetcher, nullptr, this, nullptr);
    delete m_tip;
    m_tip = nullptr;
    delete m_settings.data();
}

// ---- placement and look ----

void CRealTimeAIGenerate::rePos()
{
    if (m_mainWindow)
        move(m_mainWindow->geometry().x() + (m_mainWindow->width() - wu(863)) / 2, m_mainWindow->height() - hu(150));
    else
        move(wu(490), hu(910));
    // The size must be set before the mask, which is cut from rect() and width().
    resize(wu(863), hu(96));
    setLargeWindowMask(m_controller && m_controller->getLargeWindowShow());
}

// Takes the top band right of the partial modification button out of the widget when the large
// window is off: nothing is drawn there, and clicks go to what lies behind. At a scale of 1 the
// width is 863, r is 723, and the cut covers x from 140 to 863 and the top 30 rows. The wu(140)
// must match the narrow band drawn in paintEvent.
void CRealTimeAIGenerate::setLargeWindowMask(bool large)
{
    QRegion mask(rect());
    if (!large) {
        const int r = width() - wu(140);
        mask -= QRegion(width() - r, 0, r, hu(30));
    }
    setMask(mask);
}

void CRealTimeAIGenerate::paintEvent(QPaintEvent *)
{
    // A QWidget subclass with its own paintEvent gets no style sheet background or border unless
    // it draws PE_Widget itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#363636")));
    painter.drawRoundedRect(QRectF(0, hu(32), wu(863), hu(64)), 8, 8);
    painter.setBrush(QColor(QStringLiteral("#D3D3D3")));
    // Two columns of four dots mark the drag grip. They lie left of wu(23), the limit
    // mousePressEvent uses for starting a drag.
    for (int x : {wu(6), wu(11)}) {
        for (int y : {hu(54), hu(60), hu(66), hu(72)})
            painter.drawEllipse(QRectF(x, y, wu(3), wu(3)));
    }
    painter.setBrush(QColor(QStringLiteral("#232323")));
    painter.drawRoundedRect(QRectF(wu(23), hu(37), wu(785), hu(54)), 8, 8);
    painter.setBrush(QColor(QStringLiteral("#363636")));
    // Read from the controller at each paint, so a change of the large window needs an update() to
    // show; noLargeWindow calls it.
    const bool large = m_controller && m_controller->getLargeWindowShow();
    painter.drawRoundedRect(QRectF(0, 0, large ? wu(863) : wu(140), hu(30)), hu(15), hu(15));
}

// ---- the prompt ----

void CRealTimeAIGenerate::slot_limitTextEditTextCount()
{
    // Removes the excess just before the cursor, where typed or pasted text has landed, so the
    // older text after it survives. With 503 characters and the cursor at 10, characters 7 to 9 go
    // and the cursor ends at 7. With 505 and the cursor at 2, only two can go there, and the last
    // three are cut from the end.
    const QString text = m_prompt->toPlainText();
    const int extra = text.size() - kPromptLimit;
    if (extra > 0) {
        const int cursor = m_prompt->textCursor().position();
        const int from = qMax(0, cursor - extra);
        QString kept = text;
        kept.remove(from, cursor - from);
        // A cursor too near the start to take all the excess: the rest goes from the end.
        if (kept.size() > kPromptLimit)
            kept.truncate(kPromptLimit);
        // Without the blocker, setPlainText would emit textChanged and call this slot again from
        // inside itself.
        const QSignalBlocker block(m_prompt);
        m_prompt->setPlainText(kept);
        QTextCursor moved = m_prompt->textCursor();
        moved.setPosition(qMin(from, kept.size()));
        m_prompt->setTextCursor(moved);
        adjustPromptPosition();
    }
    // Reads the box again, so the controller gets the shortened text, on every edit and not just
    // on a click.
    if (m_controller)
        m_controller->setAIGCPrompt(m_prompt->toPlainText());
}

// Moves the box up once the text takes more than one line, counting wrapped lines as well as typed
// ones. At a scale of 1 its top is at 41 - 1 = 40 for several lines and at 41 + 22 - 14 = 49 for
// one, which sits near the middle of the style button.
void CRealTimeAIGenerate::adjustPromptPosition()
{
    QTextDocument *document = m_prompt->document();
    // Lays the text out at the visible width first; the line counts below depend on that layout.
    document->setTextWidth(m_prompt->viewport()->width());
    int lines = 0;
    // A block with no layout or no lines yet still counts as one, so an empty prompt is treated as
    // a single line.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? qMax(1, block.layout()->lineCount()) : 1;
    const int x = m_style->x() + wu(142);
    if (lines > 1)
        m_prompt->move(x, m_style->y() - hu(1));
    else
        m_prompt->move(x, m_style->y() + m_style->height() / 2 - hu(14));
}

QPoint CRealTimeAIGenerate::promptPosition() const
{
    return m_prompt->pos();
}

// Clearing text fires textChanged, so slot_limitTextEditTextCount empties the controller's prompt
// too.
void CRealTimeAIGenerate::resetPrompt()
{
    m_prompt->clear();
    updateGenerateButton();
}

// ---- styles ----

void CRealTimeAIGenerate::selectDefaultStyle()
{
    if (!m_controller || !m_aigc)
        return;
    // The two modes draw on different style models and prefer different styles, so a style chosen
    // in one need not exist in the other. onBtnSetting calls this again after a change of mode for
    // that reason.
    const bool automatic = m_controller->isInAutoMode();
    m_styleModel = automatic ? m_aigc->getAIGCStyleModelTurbo() : m_aigc->getAIGCStyleModel();
    const QString wanted = automatic ? QStringLiteral("Childrenillustrations")
                                     : QStringLiteral("dreamshaper_631BakedVae.safetensors");
    const QVariantList styles = m_styleModel ? m_styleModel->get(0, QStringLiteral("list")).toList() : QVariantList();
    // With no list loaded, both lists are requested and the selection stays as it was; nothing is
    // chosen in this call, so it has to be made again once the styles are there.
    if (styles.isEmpty()) {
        m_aigc->doGetAIGCStyleList(QStringLiteral("flashpaint"));
        m_aigc->doGetAIGCStyleList(QStringLiteral("turbo"));
        return;
    }
    // The first style stands in when the preferred one is not in the list; styles is not empty
    // here, so first() is valid.
    QVariantMap chosen = styles.first().toMap();
    for (const QVariant &style : styles) {
        if (style.toMap().value(QStringLiteral("ename")).toString() == wanted) {
            chosen = style.toMap();
            break;
        }
    }
    m_controller->setSelectStyleName(chosen.value(QStringLiteral("name")).toString());
    m_controller->setSelectStyleImage(chosen.value(QStringLiteral("url")).toString());
    m_controller->setSelectStyleEName(chosen.value(QStringLiteral("ename")).toString());
}

void CRealTimeAIGenerate::onStyleNameChanged()
{
    m_styleName->setText(m_controller ? m_controller->selectStyleName() : QString());
}

// Starts the download; the picture is set later in onReplyGetRemoteImage. An empty address starts
// none and leaves the current picture.
void CRealTimeAIGenerate::onStyleImgChanged()
{
    if (m_controller && !m_controller->selectStyleImage().isEmpty())
        m_fetcher->getRemoteImage(m_controller->selectStyleImage());
}

// A failed download or a file that cannot be read as an image keeps the picture already shown. The
// qMax holds the target width at 1 or more, since scaling to width 0 gives a null image.
void CRealTimeAIGenerate::onReplyGetRemoteImage(bool success, const QString &, const QString &filePath)
{
    if (!success)
        return;
    const QImage image(filePath);
    if (!image.isNull())
        m_styleImage->setPixmap(QPixmap::fromImage(image.scaledToWidth(qMax(1, wu(36)), Qt::SmoothTransformation)));
}

// The result of openDialog is taken to mean that the chooser is showing, so closeDialog is called
// only then. With no controller or host this does nothing.
void CRealTimeAIGenerate::closeStyleChooser()
{
    IRealTimeAIHost *host = m_controller ? m_controller->realTimeHost() : nullptr;
    if (host && host->openDialog(kStyleChooser))
        host->closeDialog(kStyleChooser);
}

// Acts as a toggle: a second click closes the chooser.
void CRealTimeAIGenerate::onBtnChooseStyle()
{
    if (!m_controller)
        return;
    // If any of the three parts is missing, the whole selection is replaced, so name, picture and
    // ename come from the same style.
    if (m_controller->selectStyleName().isEmpty() || m_controller->selectStyleEName().isEmpty()
        || m_controller->selectStyleImage().isEmpty())
        selectDefaultStyle();
    IRealTimeAIHost *host = m_controller->realTimeHost();
    if (!host || !m_mainWindow)
        return;
    if (host->openDialog(kStyleChooser)) {
        host->closeDialog(kStyleChooser);
        return;
    }
    // The chooser's place travels as text and is counted from the strip's position, so it opens
    // where the strip was dragged. At a scale of 1 a strip at (500, 900) gives "x=436&y=542".
    host->showDialog(kStyleChooser, QStringLiteral("x=%1&y=%2").arg(x() - wu(64)).arg(y() - hu(358)), false, 0, 0,
                     m_mainWindow->width(), m_mainWindow->height());
}

// ---- generate ----

void CRealTimeAIGenerate::updateGenerateButton()
{
    // Creates the button and its busy labels on the first call and only restyles them later. In
    // automatic mode it offers Generate when paused and pause when processing; in manual mode it
    // shows Generate, or the busy animation while m_generating is set.
    const QString family = aipaint::quotedFontFamily();
    const int f18 = aipaint::fontSize("font18", 18);
    if (!m_generate) {
        m_generate = new QPushButton(this);
        m_generate->setGeometry(m_style->x() + wu(666), m_style->y(), wu(107), hu(44));
        connect(m_generate, &QPushButton::clicked, this, &CRealTimeAIGenerate::onBtnGenerate);
        m_busyIcon = new QLabel(m_generate);
        m_busyIcon->setGeometry(wu(10), (m_generate->height() - hu(25)) / 2, wu(25), hu(25));
        m_busyIcon->setStyleSheet(QStringLiteral("QLabel{background-color:transparent}"));
        // setMovie does not take ownership, so the movie gets the label as its parent.
        auto *movie = new QMovie(aipaint::skinFile(QStringLiteral("RTAI_being_generate.gif")), QByteArray(), m_busyIcon);
        movie->setScaledSize(QSize(wu(25), wu(25)));
        m_busyIcon->setMovie(movie);
        m_busyText = new QLabel(aipaint::text("IDS_BTN_BEING_GENERATE", "Being Generate"), m_generate);
        m_busyText->setGeometry(wu(40), m_busyIcon->y(), wu(55), hu(25));
        m_busyText->setStyleSheet(
            QStringLiteral("QLabel{color:white;font-size:%1px;font-family:%2;background-color:transparent}")
                .arg(f18)
                .arg(family));
    }
    // Switches the busy look off first, so that only the manual busy case below has to turn it on,
    // and the movie does not keep running while hidden.
    m_busyIcon->hide();
    m_busyText->hide();
    m_busyIcon->movie()->stop();
    const QString blue = QStringLiteral("QPushButton{background: #027AFF;border-radius: 8px;color:white; "
                                        "font-size:%1px;font-family:%2;}QPushButton:hover{background-color:#03A7F0;}");
    const QSize icon(wu(25), wu(25));
    m_generate->setIconSize(icon);
    if (m_controller && m_controller->isInAutoMode()) {
        // Paused is tested before processing, so it wins if the controller reports both.
        if (m_controller->isAutoModePaused()) {
            m_generate->setStyleSheet(
                QStringLiteral("QPushButton{background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #03D0FF, "
                               "stop:1 #257CFF);border-radius: 8px;color:white; font-size:%1px;font-family:%2;}"
                               "QPushButton:hover{background-color:#26D9FF;}")
                    .arg(f18)
                    .arg(family));
            m_generate->setText(aipaint::text("IDS_BTN_GENERATE", "Generate"));
            m_generate->setIcon(QIcon(aipaint::skinFile(QStringLiteral("ai_startGenerate_1.png"))));
        } else if (m_controller->isAutoModeProcessing()) {
            m_generate->setStyleSheet(
                QStringLiteral("QPushButton{background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FF6161, "
                               "stop:1 #BF1900);border-radius: 8px;color:white; font-size:%1px;font-family:%2;}"
                               "QPushButton:hover{background-color:#FF7366;}")
                    .arg(f18)
                    .arg(family));
            m_generate->setText(aipaint::text("IDS_VIDEOOBJ_PAUSE", "pause"));
            m_generate->setIcon(QIcon(aipaint::skinFile(QStringLiteral("ai_suspend_generate_1.png"))));
        } else {
            // Automatic but neither paused nor processing: the button is left without text, icon
            // or style of its own.
            m_generate->setStyleSheet(QString());
            m_generate->setText(QString());
            m_generate->setIcon(QIcon());
        }
        return;
    }
    m_generate->setStyleSheet(blue.arg(f18).arg(family));
    // Drops the start or pause icon that automatic mode may have left on the button.
    m_generate->setIcon(QIcon());
    if (m_generating) {
        m_generate->setText(QString());
        m_busyIcon->show();
        m_busyText->show();
        m_busyIcon->movie()->start();
    } else {
        m_generate->setText(aipaint::text("IDS_BTN_GENERATE", "Generate"));
    }
}

// In automatic mode a click pauses or resumes the scheduler; in manual mode it starts one task.
// The prompt is stored before the host is checked, so the controller has the latest text even when
// the method stops there.
void CRealTimeAIGenerate::onBtnGenerate()
{
    if (!m_controller)
        return;
    const bool automatic = m_controller->isInAutoMode();
    const bool observing = m_controller->isAutoModeProcessing();
    const bool paused = m_controller->isAutoModePaused();
    m_controller->setAIGCPrompt(m_prompt->toPlainText());
    IRealTimeAIHost *host = m_controller->realTimeHost();
    if (!host || !m_mainWindow)
        return;
    closeStyleChooser();
    if (automatic) {
        if (observing)
            m_controller->pauseScheduler(false);
        else if (paused)
            m_controller->resumeScheduler(false);
    } else {
        // A prompt or a drawing is enough by itself; the alert appears only when both are empty.
        if (m_prompt->toPlainText().isEmpty() && host->isEmptyCanvas()) {
            host->showAlert(aipaint::text("IDS_SETUP_MSG_TITLE", "Message"),
                            aipaint::text("IDS_AIGC_CANVAS_IS_EMPTY", "canvas is empty"));
            return;
        }
        // The busy state and the timer must be in place before addTask: if a reply came during
        // that call, setting them afterwards would leave the button disabled until the timer ran
        // out. The limit is 120000 ms, two minutes.
        m_generating = true;
        m_generate->setEnabled(false);
        m_timeout.start(120000);
        m_controller->addTask();
    }
    updateGenerateButton();
}

// Ends a manual run after a reply or the timeout. It takes no arguments, so a failed answer frees
// the button just as a good one does. Stopping a timer that has already fired has no effect.
void CRealTimeAIGenerate::onReplyAIGCImgGenerateImgByPC()
{
    m_generating = false;
    if (m_generate)
        m_generate->setEnabled(true);
    updateGenerateButton();
    m_timeout.stop();
}

// ---- settings ----

void CRealTimeAIGenerate::onBtnSetting()
{
    // A non-null m_settings means exec() below is still running, since its event loop lets further
    // clicks and calls in; a second dialog is refused.
    if (!m_controller || !m_mainWindow || m_settings)
        return;
    // Taken before the pause below changes them; after the dialog they tell whether this method
    // did the pausing and whether the mode was changed.
    const bool automatic = m_controller->isInAutoMode();
    const bool observing = m_controller->isAutoModeProcessing();
    closeStyleChooser();
    if (automatic && observing)
        m_controller->pauseScheduler(false);
    updateGenerateButton();
    // The dialog gets the main window, not the strip, as its first argument, and m_settings is a
    // QPointer: if the dialog is destroyed elsewhere the pointer turns null and the delete at the
    // end does nothing.
    m_settings = new CZoRTAISettingDlg(m_mainWindow, m_controller);
    const int result = m_settings->exec();
    // A non-zero result, including the 2 passed by openOrCloseSettingDialog, resumes the scheduler
    // only if it was running on entry, so one the user had paused stays paused.
    if (result != 0) {
        if (automatic && observing) {
            m_controller->resumeScheduler(false);
            updateGenerateButton();
        }
    } else {
        // After a zero result the mode is read again, as the dialog may have changed it. Automatic
        // mode that was on but not running is paused, and a change of mode in either direction
        // selects that mode's default style.
        const bool nowAutomatic = m_controller->isInAutoMode();
        if (nowAutomatic && automatic && !observing)
            m_controller->pauseScheduler(false);
        if (automatic != nowAutomatic)
            selectDefaultStyle();
        updateGenerateButton();
    }
    delete m_settings.data();
}

// With true this returns only after the dialog has closed. With false it ends the exec() running
// in onBtnSetting, which then does the restoring and the delete.
void CRealTimeAIGenerate::openOrCloseSettingDialog(bool open)
{
    if (open)
        onBtnSetting();
    else if (m_settings)
        m_settings->done(2);
}

// ---- switches and the range of change ----

void CRealTimeAIGenerate::setLocalModificationSwitch(bool state)
{
    m_partialSwitch->setChecked(state);
}

// Sets the switch only when it differs from the controller, so a matching one is left untouched.
void CRealTimeAIGenerate::syncFeaturePreservingSwitch()
{
    if (m_controller && m_featureSwitch->isChecked() != m_controller->getUseSeedKeyStatus())
        m_featureSwitch->setChecked(m_controller->getUseSeedKeyStatus());
}

void CRealTimeAIGenerate::onSwitchStateChanged(bool state)
{
    if (m_controller)
        m_controller->localModificationSwitch(state);
}

void CRealTimeAIGenerate::onfeaturePreservingChanged(bool state)
{
    if (m_controller)
        m_controller->setUseSeedKeyStatus(state);
}

// The slider and the spin box drive each other, and the loop ends because Qt emits valueChanged
// only for a real change. Moving the slider from 50 to 70 sets the spin box, whose signal sets the
// slider to the 70 it already has. The controller gets 70 from both slots.
void CRealTimeAIGenerate::onNotifyChangeMagnitudeValue(int value)
{
    m_spin->setValue(value);
    if (m_controller)
        m_controller->setAIGCDenoising(value);
}

void CRealTimeAIGenerate::onNotifyChangeSlider(int value)
{
    m_slider->setValue(value);
    if (m_controller)
        m_controller->setAIGCDenoising(value);
}

// Despite the name, true shows the extra controls. They lie in the band that setLargeWindowMask
// cuts away, and the mask is not touched here, so a caller needs both calls.
void CRealTimeAIGenerate::noLargeWindow(bool large)
{
    if (large && m_controller) {
        // Brings the hidden controls up to date before they appear, as the controller's values may
        // have changed meanwhile.
        m_slider->setValue(m_controller->getAIGCDenoising());
        m_spin->setValue(m_controller->getAIGCDenoising());
        m_featureSwitch->setChecked(m_controller->getUseSeedKeyStatus());
    }
    for (QWidget *widget : {static_cast<QWidget *>(m_feature), static_cast<QWidget *>(m_range),
                            static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_spin)})
        widget->setVisible(large);
    // Repaints the top band, whose width depends on the controller's large window state and not on
    // the argument.
    update();
}

// ---- tool tips, focus and dragging ----

void CRealTimeAIGenerate::showTip(QWidget *control, int lower, const QString &text)
{
    // Starting the timer again restarts its three seconds, so a new tip is not closed early by the
    // time left from the last one. The old tip is deleted first, which keeps one at most.
    m_tipTimer.start(3000);
    delete m_tip;
    m_tip = new CZoToolTips(control);
    // The position of a control is relative to the strip, so the strip does the mapping to the
    // screen; lower shifts the tip down.
    m_tip->showTip(mapToGlobal(control->pos() + QPoint(0, lower)), text);
}

// Closes the tip but keeps the pointer; the next showTip or the destructor deletes it.
void CRealTimeAIGenerate::onTimeOut()
{
    if (m_tip)
        m_tip->close();
}

// Only watches: the base class returns false, so the controls still get their hover and focus
// events. Entering the prompt box closes the style chooser, but the box has no tip.
bool CRealTimeAIGenerate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_prompt && event->type() == QEvent::FocusIn)
        closeStyleChooser();
    if (event->type() == QEvent::HoverEnter) {
        if (watched == m_style)
            showTip(m_style, 0, aipaint::text("IDS_AIGC_CHOOSE_STYLE_TIPS", "Choose Style !"));
        else if (watched == m_setting)
            showTip(m_setting, 0, aipaint::text("IDS_EDIT_SETTING", "Setting"));
        else if (watched == m_partial)
            showTip(m_partial, hu(14),
                    aipaint::text("IDS_PAINT_FLASH_PARTIAL_MODIFY_TOOLTIPS",
                                  "Real time replacement of selected area content"));
    } else if (event->type() == QEvent::HoverLeave && (watched == m_style || watched == m_setting || watched == m_partial)) {
        // Stopped so that the timer does not fire for a tip that is already closed.
        m_tipTimer.stop();
        if (m_tip)
            m_tip->close();
    }
    return QWidget::eventFilter(watched, event);
}

void CRealTimeAIGenerate::mousePressEvent(QMouseEvent *event)
{
    if (!m_controller || !m_controller->realTimeHost() || !m_mainWindow)
        return;
    m_controller->realTimeHost()->closeDialog(kStyleChooser);
    const QPoint pos = event->pos();
    // Only a left press on the dotted grip starts a drag. At a scale of 1 that is x from 1 to 22
    // and y from 37 down to the strip's lower edge at 96, which comes before the limit of 130.
    if (pos.x() > 0 && pos.x() < wu(23) && pos.y() > hu(36) && pos.y() < hu(130) && event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Both points are in screen coordinates, so they stay fixed while the strip moves under
        // the mouse.
        m_pressPos = event->globalPos();
        m_startPos = mapToGlobal(QPoint(0, 0));
        QWidget::mousePressEvent(event);
    }
}

void CRealTimeAIGenerate::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_mainWindow)
        return;
    const QRect g = m_mainWindow->geometry();
    // Measured from the press and not from the last move, so rounding or time spent held at an
    // edge does not add up.
    const QPoint delta = event->globalPos() - m_pressPos;
    int nx = m_startPos.x() + delta.x() - g.x();
    int ny = m_startPos.y() + delta.y() - g.y();
    // Keeps the strip inside the window. QRect::right() is left + width - 1, so a window 1920 wide
    // and a strip 863 wide allow 0 to 1919 - 863 = 1056. The qMax is applied last, so a window
    // smaller than the strip gives 0 and not a negative place.
    nx = qMax(0, qMin(nx, g.right() - g.x() - width()));
    ny = qMax(0, qMin(ny, g.bottom() - g.y() - height()));
    move(nx, ny);
}

void CRealTimeAIGenerate::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
