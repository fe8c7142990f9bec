/*
 * Builds the dialog that names a new brush, placing its widgets by hand on a 400 by 260 layout
 * scaled by the application's width and height ratios. The constructor suggests a name from the
 * translated prefix and the shared painter counter, and confirming moves that counter past the
 * accepted number. Both buttons and reject() end through done(), after which the caller reads the
 * name and the colour choice from the dialog object.
 */
#include "ui/CustomPainterDlg.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QString text(const char *id, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(id), QLatin1String(fallback));
}

// Serves both the suggested name and the reading of the number on confirming; with two different
// texts the counter would not follow the names.
QString namePrefix()
{
    return text("IDS_MODEL_FILTER_CUSTOM", "custom painter");
}

} // namespace

CCustomPainterDlg::CCustomPainterDlg(QWidget *owner)
    : QDialog(nullptr)
    , m_owner(owner)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_wr = setting->getObjectWidthRatio();
    m_hr = setting->getObjectHeightRatio();
    const double wr = m_wr;
    const double hr = m_hr;
    const int fontSize = setting->getFontSizes().value(QStringLiteral("font16"), 16).toInt();
    const QString family = QStringLiteral("\"Microsoft Yahei\"");
    // Fills %1 with the font size and %2 with the family, so each pattern must use the two markers
    // in these roles.
    const auto sheet = [&](const QString &pattern) { return pattern.arg(fontSize).arg(family); };

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    const int panelWidth = int(380 * wr);
    auto *background = new QWidget(this);
    background->setGeometry(int(9 * wr), int(9 * hr), panelWidth + 2, int(240 * hr) + 2);
    background->setStyleSheet(QStringLiteral(
        "QWidget{background-color:#333333;border-radius:6px;border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(background);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    background->setGraphicsEffect(shadow);

    const int titleHeight = int(48 * hr);
    m_title = new QLabel(text("IDS_OBJLIST_SETCUSTOMPAINTER", "set custom painter"), this);
    m_title->setGeometry(int(10 * wr), int(10 * hr), panelWidth, titleHeight);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(sheet(QStringLiteral(
        "QLabel{background-color:#1b1b1b;color:white;border-top-left-radius:6px;border-top-right-radius:6px;"
        "padding-left:10px;font-size:%1px;font: bold;font-family:%2;}")));

    const int editY = int(80 * hr) + (titleHeight - int(30 * hr)) / 2;
    m_nameEdit = new QLineEdit(this);
    // Set before the text, so the suggested name is held to the limit as well.
    m_nameEdit->setMaxLength(kMaxNameLength);
    m_nameEdit->setText(namePrefix() + QString::number(UtilFunction::getNextPainterNumber()));
    m_nameEdit->setGeometry(int(50 * wr), editY, int(300 * wr), int(30 * hr));
    m_nameEdit->setStyleSheet(sheet(QStringLiteral(
        "QLineEdit{border-style:none;border:1px solid #797979;border-radius:5px;color:white;"
        "background:transparent;padding-left:10px;font-size:%1px;font-family:%2;}"
        "QLineEdit:focus{border:2px solid blue;}")));

    m_keepColor = new QCheckBox(text("IDS_CUSTOMPAINTER_KEEPCOLOR", "keep color"), this);
    m_keepColor->setGeometry(int(50 * wr), int(40 * hr + editY), int(100 * wr), titleHeight);
    m_keepColor->setChecked(false);
    m_keepColor->setStyleSheet(sheet(QStringLiteral("QCheckBox{color:white;font-size:%1px;font-family:%2}")));

    const QString buttonSheet = sheet(QStringLiteral(
        "QPushButton{background-color:#797979;border-radius: 6px;color:white;font-size:%1px;font: bold;"
        "font-family:%2;}QPushButton:hover{background-color:#515151;}"));
    const int buttonWidth = int(100 * wr);
    const int gap = int(40 * wr);
    // Centres the pair in the whole dialog: at ratio 1, (20 + 380 - 200 - 40) / 2 = 80, so the
    // buttons span 80 to 180 and 220 to 320.
    const int x = int((20 * wr + panelWidth - 2 * buttonWidth - gap) * 0.5);
    m_confirm = new QPushButton(text("IDS_BTN_CONFIRM", "Confirm"), this);
    m_confirm->setGeometry(x, int(200 * hr), buttonWidth, int(36 * hr));
    m_confirm->setStyleSheet(buttonSheet);
    m_cancel = new QPushButton(text("IDS_BTN_CANCEL", "Cancel"), this);
    m_cancel->setGeometry(x + buttonWidth + gap, int(200 * hr), buttonWidth, int(36 * hr));
    m_cancel->setStyleSheet(buttonSheet);
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &CCustomPainterDlg::OnButtonOK);
    connect(m_cancel, &QPushButton::clicked, this, &CCustomPainterDlg::OnButtonCancel);

    resize(panelWidth + int(20 * wr), int(260 * hr));
    if (owner) {
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        move(area.center() - rect().center());
    }
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
}

CCustomPainterDlg::~CCustomPainterDlg()
{
    // Deleting a child takes it off the parent's list, so QObject's own clean-up does not meet it
    // again; the background is left to that clean-up.
    delete m_title;
    delete m_confirm;
    delete m_cancel;
    delete m_nameEdit;
    delete m_keepColor;
}

QString CCustomPainterDlg::painterName() const
{
    return m_nameEdit ? m_nameEdit->text() : QString();
}

int CCustomPainterDlg::isKeepColor() const
{
    return m_keepColor && m_keepColor->isChecked() ? 1 : 0;
}

void CCustomPainterDlg::OnButtonOK()
{
    // Moves the counter forward and not back: with 5 as the next number, a name numbered 7 makes
    // it 8, while one numbered 3 leaves it at 5. A negative number changes nothing.
    const int number = UtilFunction::numberAfterPrefix(painterName(), namePrefix());
    if (number >= 0 && number >= UtilFunction::getNextPainterNumber())
        UtilFunction::setNextPainterNumber(number + 1);
    // The value 0 is also QDialog::Rejected, so callers must compare the result with kConfirmed,
    // not with QDialog::Accepted.
    done(kConfirmed);
}

void CCustomPainterDlg::OnButtonCancel()
{
    done(kCancelled);
}

// The base version would end with 0, which means confirmed here.
void CCustomPainterDlg::reject()
{
    // Escape and closing the window leave without a brush.
    done(kCancelled);
}

void CCustomPainterDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    // The title strip ends at 58: its top at 10 plus its height of 48, before scaling.
    if (event->button() == Qt::LeftButton && p.x() > 0 && p.y() > 0 && p.x() < 380 * m_wr && p.y() < 58 * m_hr) {
        m_dragging = true;
        m_pressPos = event->globalPos();
        m_frameOrigin = frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CCustomPainterDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // Worked out from the press position and not from the last move, so clamped or rounded steps
    // do not add up to a drift.
    QPoint to = m_frameOrigin + (event->globalPos() - m_pressPos);
    if (m_owner) {
        // The owner's rectangle as seen on the screen.
        const QRect area(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
        // Left and top are clamped first, then right and bottom: a 400 wide dialog over an owner
        // from 100 to 1100 keeps x between 100 and 700.
        if (to.x() <= area.x())
            to.setX(area.x());
        if (to.y() <= area.y())
            to.setY(area.y());
        if (to.x() + width() >= area.x() + area.width())
            to.setX(area.x() + area.width() - width());
        if (to.y() + height() >= area.y() + area.height())
            to.setY(area.y() + area.height() - height());
    }
    move(to);
}

void CCustomPainterDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
