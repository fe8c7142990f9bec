/*
 * Builds a frameless dialog in code, scaled by the ratios from the application settings, and hands
 * back what was entered. The buttons and Esc end exec() through done() with a number; the caller
 * then reads direction, position and unit from the widgets, which keep their state after the
 * dialog closes. The mouse handlers share the drag state: a press records the starting points,
 * moves derive the new position from them, and the release ends the drag.
 */
#include "ui/KVCreateGuideDlg.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

// The Qt parent is null, so the caller owns the dialog. The main window is held by a QPointer,
// which turns null if that window is destroyed first.
CKVCreateGuideDlg::CKVCreateGuideDlg(QWidget *mainWindow, int buttons)
    : QDialog(nullptr)
    , m_mainWindow(mainWindow)
{
    Q_UNUSED(buttons)
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVTranslator *translator = CKVTranslator::GetInstance();
    m_wr = setting->getObjectWidthRatio();
    m_hr = setting->getObjectHeightRatio();
    const double wr = m_wr;
    const double hr = m_hr;
    const int W = int(380 * wr);
    const QString S = QString::number(setting->getFontSizes().value(QStringLiteral("font16")).toInt());
    const QString F = QStringLiteral("\"Microsoft Yahei\"");
    auto text = [translator](const char *key, const char *fallback) {
        return translator->getString(QLatin1String(key), QLatin1String(fallback));
    };

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *panel = new QWidget(this);
    panel->setGeometry(int(9 * wr), int(9 * hr), W + 2, int(280 * hr) + 2);
    panel->setStyleSheet(QStringLiteral(
        "QWidget{background-color:#333333;border-radius:6px;border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    panel->setGraphicsEffect(shadow);

    m_title = new QLabel(this);
    m_title->setGeometry(int(10 * wr), int(10 * hr), W, int(48 * hr));
    m_title->setStyleSheet(QStringLiteral("QLabel{background-color:#1b1b1b;color:white;border-top-left-radius:6px;"
                                          "border-top-right-radius:6px;padding-left:10px;font-size:%1px;font: bold;"
                                          "font-family:%2;}")
                               .arg(S, F));

    // Columns at ratio 1: captions start at 50, the first field at x1 = 20 + 80 + 50 = 150 and the
    // second at x2 = 150 + 20 + 80 = 250.
    const int a = int(50 * wr);
    const int b = int(80 * wr);
    const int c = int(20 * wr);
    const int top = int(80 * hr);
    const int rowH = int(48 * hr);
    const int x1 = c + b + a;
    const int x2 = x1 + c + b;
    const QString labelStyle = QStringLiteral("QLabel{background-color:transparent;color:white;padding-left:10px;"
                                              "font-size:%1px;font-family:%2;}")
                                   .arg(S, F);
    auto *direction = new QLabel(text("IDS_LABEL_DIRECTION", "direction:"), this);
    direction->setGeometry(a, top, b, rowH);
    direction->setStyleSheet(labelStyle);

    const QString radioStyle =
        QStringLiteral("QRadioButton{background-color:transparent;color:white;padding-left:10px;font-size:%1px;"
                       "font-family:%2;}")
            .arg(S, F)
        + QStringLiteral("QRadioButton::indicator{width:8px;height:8px;border-radius:6px}"
                         "QRadioButton::indicator:checked{background-color:green; border: 2px solid white;}"
                         "QRadioButton::indicator:unchecked{background-color:white; border: 2px solid white;}");
    // Both radio buttons have the dialog as parent, so Qt's auto-exclusive rule unchecks one when
    // the other is checked.
    m_horizontal = new QRadioButton(text("IDS_LABEL_HORIZONTAL", "horizontal"), this);
    m_horizontal->setGeometry(int(x1 - 5 * wr), top, int(30 * wr + b), rowH);
    m_horizontal->setStyleSheet(radioStyle);
    m_horizontal->setChecked(true);
    m_vertical = new QRadioButton(text("IDS_LABEL_VERTICAL", "vertical"), this);
    m_vertical->setGeometry(x2, top, b, rowH);
    m_vertical->setStyleSheet(radioStyle);

    const int y2 = int(70 * hr + top);
    auto *position = new QLabel(text("IDS_LABEL_POSITION", "position:"), this);
    position->setGeometry(a, y2, b, rowH);
    position->setStyleSheet(labelStyle);

    const int editH = int(30 * hr);
    // Centres the lower edit in its row: at ratio 1, 150 + (48 - 30) / 2 = 159.
    const int editY = y2 + (rowH - editH) / 2;
    m_edit = new QLineEdit(QStringLiteral("100"), this);
    m_edit->setGeometry(x1, editY, b, editH);
    // Six characters leave room for a minus sign and five digits, the longest value the validator
    // accepts.
    m_edit->setMaxLength(6);
    m_edit->setValidator(new QIntValidator(-99999, 99999, m_edit));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #797979;border-radius:5px;color:white;"
                                         "background-color:transparent;padding-left:10px;font-size:%1px;"
                                         "font-family:%2;}QLineEdit:focus{border:2px solid blue;}")
                              .arg(S, F));

    m_unit = new QComboBox(this);
    m_unit->setGeometry(x2, editY, b, editH);
    // The items must be added in the order of the Unit enum, since getUnit() returns the bare
    // index.
    m_unit->addItem(text("IDS_LABEL_MILLIMETER", "millimeter"));
    m_unit->addItem(text("IDS_LABEL_PIXEL", "pixel"));
    m_unit->addItem(text("IDS_BATCH_PERCENTAGE", "percentage"));
    m_unit->setCurrentIndex(setting->getRulerUnit() == QLatin1String("px") ? UnitPixel : UnitMillimetre);
    QString skin = toLocalPath(setting->getSkinPath(false));
    // The style sheet below appends icon/downlist.png straight to this path, so a slash is added
    // unless there is one; an empty path stays empty and the image path relative.
    if (!skin.isEmpty() && !skin.endsWith(QLatin1Char('/')))
        skin += QLatin1Char('/');
    // The four-argument arg() replaces the markers in one pass, so a percent sign in the skin path
    // is not taken for a marker.
    m_unit->setStyleSheet(
        QStringLiteral("QComboBox{background-color:transparent;border:1px solid #797979;border-radius:6px;"
                       "color:white;padding-left:10px;font-size:%1px;font-family:%2;}"
                       "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;width:15px;"
                       "border-left-width:0px;border-left-color:darkgray;border-left-style:solid;"
                       "border-top-right-radius:6px;border-bottom-right-radius:6px;}"
                       "QComboBox::down-arrow{image:url(%3icon/downlist.png);}"
                       "QComboBox QAbstractItemView{min-width:%4px;border-radius:6px;}")
            .arg(S, F, skin, QString::number(1.2 * b)));

    const QString buttonStyle = QStringLiteral("QPushButton{background-color:#797979;border-radius: 6px;color:white;"
                                               "font-size:%1px;font: bold;font-family:%2;}")
                                    .arg(S, F)
                                + QStringLiteral("QPushButton:hover{background-color:#515151;}");
    const double gap = 40 * wr;
    const double bw = 100 * wr;
    // Centres both buttons and their gap in the width W + 20: at ratio 1, (20 + 380 - 200 - 40) /
    // 2 = 80, and the second button starts at 80 + 100 + 40 = 220.
    const int bx = int((20 * wr + W - 2 * bw - gap) * 0.5);
    const int by = int(240 * hr);
    m_first = new QPushButton(text("IDS_BTN_CONFIRM", "Confirm"), this);
    m_first->setGeometry(bx, by, int(bw), int(36 * hr));
    m_first->setStyleSheet(buttonStyle);
    connect(m_first, &QPushButton::clicked, this, &CKVCreateGuideDlg::OnButtonYes);
    m_second = new QPushButton(text("IDS_BTN_CANCEL", "Cancel"), this);
    m_second->setGeometry(int(bx + bw + gap), by, int(bw), int(36 * hr));
    m_second->setStyleSheet(buttonStyle);
    connect(m_second, &QPushButton::clicked, this, &CKVCreateGuideDlg::OnButtonNo);
}

CKVCreateGuideDlg::~CKVCreateGuideDlg()
{
    // Deleting a child by hand takes it off the dialog's child list, so Qt does not delete it
    // again; the validator goes with the edit.
    delete m_edit;
    delete m_horizontal;
    delete m_vertical;
}

void CKVCreateGuideDlg::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setAlignment(Qt::AlignCenter);
}

int CKVCreateGuideDlg::getDirection() const
{
    return m_vertical->isChecked() && !m_horizontal->isChecked() ? 1 : 0;
}

int CKVCreateGuideDlg::getPosition() const
{
    // The validator lets unfinished input such as a lone minus sign stand, which converts to 0.
    return m_edit->text().toInt(nullptr, 10);
}

int CKVCreateGuideDlg::getUnit() const
{
    return m_unit->currentIndex();
}

void CKVCreateGuideDlg::OnButtonOK()
{
    done(0);
}

void CKVCreateGuideDlg::OnButtonYes()
{
    done(0);
}

void CKVCreateGuideDlg::OnButtonNo()
{
    done(1);
}

void CKVCreateGuideDlg::OnButtonCancel()
{
    done(2);
}

void CKVCreateGuideDlg::OnButtonClose()
{
    done(3);
}

void CKVCreateGuideDlg::reject()
{
    // QDialog's own reject() would end with Rejected, which is 0 and would read as Confirm.
    done(2);
}

void CKVCreateGuideDlg::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->localPos();
    // The strip ends at 58 because the title label starts at 10 and is 48 high, before scaling.
    // Presses on the label get here because QLabel leaves them to its parent.
    if (event->button() == Qt::LeftButton && pos.x() > 0 && pos.y() > 0 && pos.x() < 380 * m_wr
        && pos.y() < 58 * m_hr) {
        m_dragging = true;
        m_dragStartGlobal = event->globalPos();
        m_dragStartTopLeft = frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CKVCreateGuideDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Measured from the press, so a move held back by the limits below does not shift later
        // ones.
        QPoint to = m_dragStartTopLeft + (event->globalPos() - m_dragStartGlobal);
        if (m_mainWindow) {
            const QRect bounds = m_mainWindow->geometry();
            // right() is left + width - 1, hence the + 1: a main window from x = 0, 1000 wide, and
            // a dialog 400 wide give at most x = 600. The lower limits come last, so a dialog
            // larger than the window keeps its left and top edges inside.
            to.setX(qMin(to.x(), bounds.right() + 1 - width()));
            to.setY(qMin(to.y(), bounds.bottom() + 1 - height()));
            to.setX(qMax(to.x(), bounds.left()));
            to.setY(qMax(to.y(), bounds.top()));
        }
        move(to);
    }
    QDialog::mouseMoveEvent(event);
}

void CKVCreateGuideDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
