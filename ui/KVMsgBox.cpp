/*
 * Builds a message box whose buttons and icon are picked by bit flags, and reports the choice as
 * the result of exec(). The constructor lays everything out from a scaled size of 560 x 280;
 * setTitle() and setMessage() then fill in the texts. Each button is wired to a slot that calls
 * done() with a Result value, and Esc and a close from the window system are mapped to such values
 * too. The mouse handlers share the drag state, which a left press in the top strip starts and the
 * release ends.
 */
#include "ui/KVMsgBox.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const char kButtonStyle[] =
    "QPushButton{background-color:#797979;border-radius: 6px;color:white;font-size:%1px;font: bold;"
    "font-family:%2;} QPushButton:hover{background-color:#515151;}";

// Cuts text into pieces of at most one label width; the last piece keeps its ellipsis.
QString firstLine(const QFontMetrics &metrics, const QString &text, int width)
{
    QString piece = metrics.elidedText(text, Qt::ElideRight, width);
    // Text that fits comes back unchanged. Otherwise it ends in an ellipsis, which is cut off so
    // that the piece is a plain prefix and its length tells where the next piece starts.
    if (piece != text)
        piece.chop(1);
    return piece;
}

} // namespace

// The Qt parent is null, so no parent deletes the box; its creator owns it.
CKVMsgBox::CKVMsgBox(QWidget *parent, int buttons, int icon)
    : QDialog(nullptr)
{
    Q_UNUSED(parent)
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVTranslator *translator = CKVTranslator::GetInstance();
    m_wr = setting->getObjectWidthRatio();
    m_hr = setting->getObjectHeightRatio();
    m_width = int(560 * m_wr);
    m_height = int(280 * m_hr);
    const double W = m_width;
    const double H = m_height;

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Lets the corners outside the rounded panel stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AlwaysStackOnTop);

    const QString skin = setting->getSkinPath(false);
    const QVariantMap fontSizes = setting->getFontSizes();
    const QString font16 = QString::number(fontSizes.value(QStringLiteral("font16")).toInt());
    const QString font14 = QString::number(fontSizes.value(QStringLiteral("font14")).toInt());
    const QString family = setting->getFontFamily();

    // The box is drawn a little smaller than the dialog, leaving room for the shadow.
    auto *panel = new QWidget(this);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("msgBoxPanel"));
    panel->setGeometry(0, 0, m_width, m_height);
    panel->setStyleSheet(QStringLiteral("QWidget#msgBoxPanel{background-color:#cccccc;border-radius:6px;"
                                        "border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    panel->setGraphicsEffect(shadow);
    const int margin = int(15 * m_wr);
    const int contentLeft = 2 * margin;

    m_titleLabel = new QLabel(m_panel);
    m_titleLabel->setStyleSheet(
        QStringLiteral("QLabel{background-color:#1b1b1b;color:white;border-top-left-radius:6px;"
                       "border-top-right-radius:6px;padding-left:10px;font-size:%1px;font: bold;"
                       "font-family:%2;}")
            .arg(font16, family));
    m_titleLabel->setGeometry(1, 1, m_width - 2, int(48 * m_hr));

    m_closeButton = new QPushButton(m_panel);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#1b1b1b;border-image: url(%1/icon/close.svg);"
                       "border-radius: 6px;}QPushButton:hover{background-color:#797979;}")
            .arg(skin));
    m_closeButton->setGeometry(int(W - 36 * m_wr - 1), int(12 * m_hr - 1), int(24 * m_wr), int(24 * m_hr));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QPushButton::clicked, this, &CKVMsgBox::OnButtonClose);

    // The tests run in turn and the last match wins: IconInfo with IconError (8 + 1 = 9) shows
    // error.svg. No flag leaves the name empty and the box without an icon.
    QString iconFile;
    if (icon & IconInfo)
        iconFile = QStringLiteral("info.svg");
    if (icon & IconAlert)
        iconFile = QStringLiteral("alert.svg");
    if (icon & IconQuestion)
        iconFile = QStringLiteral("question.svg");
    if (icon & IconError)
        iconFile = QStringLiteral("error.svg");
    if (!iconFile.isEmpty())
        m_iconPixmap.load(skin + QStringLiteral("/dialog/") + iconFile);
    // A picture that fails to load leaves the pixmap null, and no label is made.
    if (!m_iconPixmap.isNull()) {
        const int iconHeight = int(64 * m_hr);
        const QSize iconSize(int(64 * m_wr), iconHeight);
        m_iconLabel = new QLabel(m_panel);
        m_iconLabel->setObjectName(iconFile);
        m_iconLabel->setStyleSheet(
            QStringLiteral("border-width: 0px; background-color: transparent;border-image: none;"));
        // Centred in height: at ratio 1 the top is (280 - 64) / 2 = 108. The icon spans x from 30
        // to 94, clear of the message, which starts at 100.
        m_iconLabel->setGeometry(QRect(QPoint(contentLeft, (m_height - iconHeight) / 2), iconSize));
        m_iconLabel->setPixmap(m_iconPixmap.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    m_messageLabel = new QLabel(m_panel);
    m_messageLabel->setStyleSheet(
        QStringLiteral("QLabel{background-color:#cccccc;color:black;padding-left:10px;font-size:%1px;"
                       "font: bold;font-family:%2;}")
            .arg(font14, family));
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_messageLabel->setGeometry(int(100 * m_wr), int(50 * m_hr), int(W - 120 * m_wr),
                                int(H - 50 * m_hr - 40 * m_hr));
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_messageLabel->setOpenExternalLinks(true);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setText(QStringLiteral("<a href=\"https://www.tarnwick.com\">www.tarnwick.com</a>"));

    const QString buttonStyle = QString::fromLatin1(kButtonStyle).arg(font16, family);
    QPushButton *defaultButton = nullptr;
    int count = 0;
    auto add = [&](const char *key, const char *text, double x, double width, void (CKVMsgBox::*slot)()) {
        QPushButton *button = addButton(translator->getString(QLatin1String(key), QLatin1String(text)), buttonStyle,
                                        x, width, slot);
        // The array holds three buttons, as many as the largest set has. The check keeps combined
        // flags from writing past its end; further buttons are still created.
        if (count < 3)
            m_buttons[count++] = button;
        return button;
    };
    if (buttons & ButtonConfirm)
        add("IDS_BTN_CONFIRM", "Confirm", (W - 120 * m_wr) / 2, 100 * m_wr, &CKVMsgBox::OnButtonOK);
    // Places are counted from the right edge: at ratio 1 the buttons start at 560 - 230 = 330 and
    // 560 - 120 = 440, each 100 wide, leaving 10 between them and 20 at the edge.
    if (buttons & ButtonOkCancel) {
        defaultButton = add("IDS_BTN_CONFIRM", "Confirm", W - 230 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonOK);
        add("IDS_BTN_CANCEL", "Cancel", W - 120 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonCancel);
    }
    if (buttons & ButtonYesNo) {
        defaultButton = add("IDS_BTN_YES", "Yes", W - 230 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonYes);
        add("IDS_BTN_NO", "No", W - 120 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonNo);
    }
    if (buttons & ButtonYesNoCancel) {
        defaultButton = add("IDS_BTN_YES", "Yes", W - 340 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonYes);
        add("IDS_BTN_NO", "No", W - 230 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonNo);
        add("IDS_BTN_CANCEL", "Cancel", W - 120 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonCancel);
    }
    if (buttons & ButtonCompleteOpen) {
        defaultButton = add("IDS_LABEL_COMPLETE", "Complete", W - 340 * m_wr, 100 * m_wr, &CKVMsgBox::OnButtonOK);
        add("IDS_OPEN_SAVE_PATH", "Open save path", W - 220 * m_wr, 200 * m_wr, &CKVMsgBox::OnButtonOpen);
    }
    // Confirm alone names no default button; when sets are combined, the last one's default is
    // used.
    if (defaultButton)
        defaultButton->setDefault(true);
}

// The widgets are children of the dialog or its panel, so Qt deletes them.
CKVMsgBox::~CKVMsgBox() = default;

QPushButton *CKVMsgBox::addButton(const QString &text, const QString &style, double x, double width,
                                  void (CKVMsgBox::*slot)())
{
    auto *button = new QPushButton(text, m_panel);
    button->setStyleSheet(style);
    button->setGeometry(int(x), int(235 * m_hr), int(width), int(36 * m_hr));
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

void CKVMsgBox::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void CKVMsgBox::setMessage(const QString &text)
{
    // Applies the style sheet's font first; otherwise the metrics could be taken from the label's
    // default font.
    m_messageLabel->ensurePolished();
    const QFontMetrics metrics(m_messageLabel->font());
    const int width = m_messageLabel->width();
    // At ratio 1 the label is 560 - 120 = 440 wide, so text up to 1320 pixels passes uncut. Longer
    // text is taken as two plain prefixes and an elided third piece, then joined again, so nothing
    // is lost between the pieces.
    if (metrics.horizontalAdvance(text) <= 3 * width) {
        m_messageLabel->setText(text);
        return;
    }
    const QString first = firstLine(metrics, text, width);
    const QString rest = text.mid(first.size());
    const QString second = firstLine(metrics, rest, width);
    const QString third = metrics.elidedText(rest.mid(second.size()), Qt::ElideRight, width);
    m_messageLabel->setText(first + second + third);
}

void CKVMsgBox::OnButtonOK()
{
    // ResultYes is 0 and ResultNo is 1, the reverse of QDialog's Accepted and Rejected, so callers
    // must compare with the Result values.
    done(ResultYes);
}

void CKVMsgBox::OnButtonYes()
{
    done(ResultYes);
}

void CKVMsgBox::OnButtonNo()
{
    done(ResultNo);
}

void CKVMsgBox::OnButtonCancel()
{
    done(ResultCancel);
}

void CKVMsgBox::OnButtonClose()
{
    done(ResultClose);
}

void CKVMsgBox::OnButtonOpen()
{
    done(ResultOpen);
}

void CKVMsgBox::reject()
{
    // Esc arrives here; the base version would return Rejected, which is 0 and equals ResultYes.
    done(ResultCancel);
}

// QDialog's own handler would call reject() and so give ResultCancel. Once the box is hidden, the
// result already set is left alone.
void CKVMsgBox::closeEvent(QCloseEvent *event)
{
    // A close from the window system means the same as the title-bar close button.
    if (isVisible())
        done(ResultClose);
    event->accept();
}

void CKVMsgBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    // Before scaling, the strip is 58 high, a little more than the title label, which ends at 49.
    if (event->button() == Qt::LeftButton && pos.x() > 0 && pos.y() > 0 && pos.x() < 560 * m_wr
        && pos.y() < 58 * m_hr) {
        m_dragging = true;
        m_dragStartGlobal = event->globalPos();
        m_dragStartTopLeft = frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CKVMsgBox::mouseMoveEvent(QMouseEvent *event)
{
    // Adding the whole distance since the press, not the last step, keeps the pointer on the same
    // spot of the box.
    if (m_dragging)
        move(m_dragStartTopLeft + (event->globalPos() - m_dragStartGlobal));
    QDialog::mouseMoveEvent(event);
}

void CKVMsgBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
