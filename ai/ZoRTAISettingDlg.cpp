#include "ai/ZoRTAISettingDlg.h"

#include "ai/AIPaintFiles.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoWidgets.h"
#include "util/KVAppSetting.h"

#include <QFrame>
#include <algorithm>
#include <iterator>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using aipaint::hu;
using aipaint::wu;

namespace {

const int kPresets[] = {5, 10, 20, 30, 60};

CAITaskSchedulerSetting *schedulerSetting(CZoRTAIController *controller)
{
    CAITaskScheduler *scheduler = controller ? controller->getAITaskScheduler() : nullptr;
    return scheduler ? scheduler->getTaskSchedulerSetting() : nullptr;
}

} // namespace

CZoRTAISettingDlg::CZoRTAISettingDlg(QWidget *owner, CZoRTAIController *controller)
    : m_owner(owner)
    , m_controller(controller)
    , m_headerHeight(hu(41))
{
    CAITaskSchedulerSetting *setting = schedulerSetting(controller);
    if (setting) {
        m_automatic = setting->schedulerMode() == CAITaskSchedulerSetting::Auto;
        m_preset = setting->autoSchedulerPolicy() == CAITaskSchedulerSetting::PresetTimeIntervalUpdate;
        m_realTime = setting->autoSchedulerPolicy() == CAITaskSchedulerSetting::RealTimeUpdate;
        m_custom = setting->autoSchedulerPolicy() == CAITaskSchedulerSetting::CustomTimeIntervalUpdate;
        m_intervalValue = setting->timerInterval();
    }
    m_largeWindow = controller && controller->getDocumentLargeWindowLabel();
    m_multiScreen = controller && controller->getScreenMode();
    if (!std::count(std::begin(kPresets), std::end(kPresets), m_intervalValue) && !m_custom && !m_realTime
        && m_automatic) {
        m_realTime = true;
        // The checked radio is what closing applies.
        m_preset = false;
    }

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    const int width = wu(380);
    resize(wu(9) * 2 + width + 2, hu(9) * 2 + hu(290) + 2);
    auto *content = new QWidget(this);
    content->setGeometry(wu(9), hu(9), width + 2, hu(290) + 2);
    content->setStyleSheet(QStringLiteral(
        "QWidget{background-color:#333333;border-radius:6px;border-width:1px;border-color:#797979;}"));
    auto *shadow = new QGraphicsDropShadowEffect(content);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setBlurRadius(8);
    content->setGraphicsEffect(shadow);

    const int f12 = aipaint::fontSize("font12", 12);
    const QString family = aipaint::quotedFontFamily();
    const QString labelStyle = QStringLiteral(
        "QLabel{background-color:transparent;color:white;border-top-left-radius:6px;border-top-right-radius:6px;"
        "padding-left:10px;font-size:%1px;;font-family:%2;}");
    const auto label = [&](const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, content);
        l->setGeometry(x, y, w, hu(22));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("QLabel:disabled{color:#B4B4B4;} ") + labelStyle.arg(f12).arg(family));
        return l;
    };
    const auto makeSwitch = [&](int x, int y, bool state) {
        auto *s = new CZoSwitchButton(content);
        s->setGeometry(x, y, wu(48), hu(20));
        s->setOnColor(QColor(QStringLiteral("#027AFF")));
        s->setChecked(state);
        return s;
    };
    auto *title = new QLabel(aipaint::text("IDS_EDIT_SETTING", "setting"), content);
    title->setGeometry(wu(18), hu(12), wu(50), hu(22));
    title->setStyleSheet(labelStyle.arg(aipaint::fontSize("font16", 16)).arg(family));
    auto *close = new QPushButton(content);
    close->setGeometry(wu(380) - wu(15), hu(16), hu(18), hu(18));
    close->setIcon(QIcon(aipaint::themeSkinFile(QStringLiteral("icon/close.svg"))));
    close->setIconSize(QSize(hu(18), hu(18)));
    close->setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;border-radius:6px;}"
                                        "QPushButton:hover{background-color: #797979;}"));
    connect(close, &QPushButton::clicked, this, &CZoRTAISettingDlg::onButtonOK);
    auto *line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(wu(10), hu(41), content->width() - wu(2), 1);
    line->setStyleSheet(QStringLiteral("color:#797979;"));

    const int y1 = hu(41) + wu(20);
    label(aipaint::text("IDS_LARGE_WINDOW_DISPLAY", "Large window display"), wu(20), y1, wu(100));
    m_largeSwitch = makeSwitch(wu(130), y1, m_largeWindow);
    const int y2 = y1 + wu(30);
    m_manualLabel = label(aipaint::text("IDS_LBL_MANUAL_MODE", "manual mode"), wu(20), y2, wu(100));
    m_modeSwitch = makeSwitch(wu(130), y2, m_automatic);
    m_autoLabel = label(aipaint::text("IDS_LBL_AUTOMATIC_MODE", "automatic mode"), wu(190), y2, wu(100));
    const int y3 = y2 + wu(35);
    m_frequencyLabel = label(aipaint::text("IDS_LBL_AUTOMATIC_FREQUENCY", "automatic frequency"), wu(20), y3, wu(120));
    const int y4 = y3 + wu(30);
    const int y5 = y4 + wu(30);
    const QString seconds = aipaint::text("IDS_PRESENTATION_SETTING_SWITCH_SEC", "sec");
    QFont radioFont;
    radioFont.setFamily(family.mid(1, family.size() - 2));
    radioFont.setPixelSize(f12);
    const auto radio = [&](const QString &text, int x, int y, int w, bool checked) {
        auto *r = new QRadioButton(text, content);
        r->setGeometry(x, y, w, hu(20));
        r->setFont(radioFont);
        r->setStyleSheet(QStringLiteral("QRadioButton{color:white;background-color:transparent;}"));
        r->setChecked(checked);
        m_radios.append(r);
        return r;
    };
    radio(aipaint::text("IDS_AIGC_CANVAS_CHANGE_UPDATE", ""), wu(35), y4, wu(60), m_realTime);
    const QPoint presetPlaces[] = {{wu(105), y4}, {wu(175), y4}, {wu(245), y4}, {wu(35), y5}, {wu(105), y5}};
    for (int i = 0; i < 5; ++i)
        radio(QStringLiteral("%1%2").arg(kPresets[i]).arg(seconds), presetPlaces[i].x(), presetPlaces[i].y(), wu(60),
              m_preset && m_intervalValue == kPresets[i]);
    radio(aipaint::text("IDS_PRESENTATION_SETTING_SWITCH_CUSTOMIZED", "custom freqence"), wu(175), y5, wu(85), m_custom);
    m_interval = new QLineEdit(content);
    m_interval->setGeometry(wu(270), y5, wu(60), hu(20));
    m_interval->setStyleSheet(
        QStringLiteral("QLineEdit:disabled{color:#B4B4B4;} QLineEdit {background-color:transparent;color:white;"
                       "border-top-left-radius:6px;border-top-right-radius:6px;border-bottom-left-radius:6px;"
                       "border-bottom-right-radius:6px;padding-left:10px;font-size:%1px;;font-family:%2;"
                       "border:1px solid gray;}")
            .arg(f12)
            .arg(family));
    CKVAppSetting *store = CKVAppSetting::existingInstance();
    const bool local = store && store->isLocalAIMode();
    m_interval->setValidator(new QRegularExpressionValidator(
        QRegularExpression(local ? QStringLiteral("^[1-9]$|^[1-9][0-9]{1,2}$") : QStringLiteral("^[3-9]$|^[1-9][0-9]{1,2}$")),
        m_interval));
    if (m_automatic && m_custom)
        m_interval->setText(QString::number(m_intervalValue));
    m_secondsLabel = new QLabel(seconds, content);
    m_secondsLabel->setGeometry(wu(335), y5, wu(30), hu(20));
    m_secondsLabel->setStyleSheet(QStringLiteral("QLabel:disabled{color:#B4B4B4;} ") + labelStyle.arg(f12).arg(family));
    const int y6 = y5 + wu(30);
    label(aipaint::text("IDS_AI_MULTI_SCREEN_MODE", "Multi-screen mode"), wu(20), y6, wu(100));
    m_screenSwitch = makeSwitch(wu(130), y6, m_multiScreen);
    enableFrequency();

    connect(m_largeSwitch, &CZoSwitchButton::sigSwitchStateChanged, this, &CZoRTAISettingDlg::onSwitchWindowChanged);
    connect(m_modeSwitch, &CZoSwitchButton::sigSwitchStateChanged, this, &CZoRTAISettingDlg::onSwitchStateChanged);
    for (QRadioButton *r : m_radios)
        connect(r, &QRadioButton::toggled, this, &CZoRTAISettingDlg::onRadioButtonToggled);
    connect(m_interval, &QLineEdit::textChanged, this, &CZoRTAISettingDlg::onTextChanged);
    connect(m_screenSwitch, &CZoSwitchButton::sigSwitchStateChanged, this, &CZoRTAISettingDlg::onSwitchChanged);
    if (controller)
        connect(controller, &CZoRTAIController::notifyUpdateMultiScreenMode, this,
                &CZoRTAISettingDlg::onNotifyUpdateMultiScreenMode);
}

void CZoRTAISettingDlg::enableFrequency()
{
    m_manualLabel->setEnabled(!m_automatic);
    m_autoLabel->setEnabled(m_automatic);
    m_frequencyLabel->setEnabled(m_automatic);
    for (QRadioButton *r : m_radios)
        r->setEnabled(m_automatic);
    const bool custom = m_automatic && m_radios.last()->isChecked();
    m_interval->setEnabled(custom);
    m_secondsLabel->setEnabled(custom);
    if (!m_automatic)
        m_interval->clear();
}

void CZoRTAISettingDlg::onSwitchWindowChanged(bool switchWindow)
{
    m_largeWindow = switchWindow;
}

void CZoRTAISettingDlg::onSwitchStateChanged(bool switchState)
{
    m_automatic = switchState;
    enableFrequency();
    if (switchState && m_radios.last()->isChecked())
        m_interval->setText(QString::number(m_intervalValue));
}

void CZoRTAISettingDlg::onRadioButtonToggled(bool checked)
{
    if (!checked)
        return;
    m_realTime = m_preset = m_custom = false;
    const int index = m_radios.indexOf(qobject_cast<QRadioButton *>(sender()));
    if (index == 0) {
        m_realTime = true;
        m_intervalValue = 5;
    } else if (index >= 1 && index <= 5) {
        m_preset = true;
        m_intervalValue = kPresets[index - 1];
    } else if (index == 6) {
        m_custom = true;
        m_intervalValue = m_interval->text().toInt();
    }
    m_interval->setEnabled(m_custom);
    m_secondsLabel->setEnabled(m_custom);
}

void CZoRTAISettingDlg::onTextChanged(const QString &strText)
{
    m_intervalValue = strText.toInt();
}

void CZoRTAISettingDlg::onSwitchChanged(bool switchState)
{
    m_multiScreen = switchState;
    if (!m_controller)
        return;
    m_controller->setScreenMode(switchState);
    if (switchState)
        m_controller->checkAvailableProjectionScreens();
    else
        m_controller->closeSharePaintingDialog(-1);
}

void CZoRTAISettingDlg::onNotifyUpdateMultiScreenMode(bool bMultiScreenMode)
{
    m_multiScreen = bMultiScreenMode;
    // The switch's own signal would ask for the screens again; this slot does that once.
    {
        const QSignalBlocker block(m_screenSwitch);
        m_screenSwitch->setChecked(bMultiScreenMode);
    }
    if (!m_controller)
        return;
    m_controller->setScreenMode(bMultiScreenMode);
    if (bMultiScreenMode)
        m_controller->checkAvailableProjectionScreens();
    else
        m_controller->closeSharePaintingDialog(-1);
}

void CZoRTAISettingDlg::onButtonOK()
{
    CAITaskSchedulerSetting *setting = schedulerSetting(m_controller);
    if (!m_controller || !setting) {
        done(2);
        return;
    }
    bool changed = false;
    if (m_largeWindow != m_controller->getLargeWindowShow()) {
        m_controller->setLargeWindowShow(m_largeWindow);
        m_controller->setDocumentLargeWindowLabel(m_largeWindow);
        emit m_controller->notifyLargeWindowShow(m_largeWindow);
    }
    if (m_automatic != (setting->schedulerMode() == CAITaskSchedulerSetting::Auto)) {
        setting->setSchedulerMode(m_automatic ? CAITaskSchedulerSetting::Auto : CAITaskSchedulerSetting::Manual);
        changed = true;
    }
    const int policy = setting->autoSchedulerPolicy();
    if (m_preset && policy != CAITaskSchedulerSetting::PresetTimeIntervalUpdate) {
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::PresetTimeIntervalUpdate);
        changed = true;
    } else if (m_realTime && policy != CAITaskSchedulerSetting::RealTimeUpdate) {
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::RealTimeUpdate);
        changed = true;
    } else if (m_custom && policy != CAITaskSchedulerSetting::CustomTimeIntervalUpdate) {
        setting->setAutoSchedulerPolicy(CAITaskSchedulerSetting::CustomTimeIntervalUpdate);
        changed = true;
    }
    if (m_intervalValue != setting->timerInterval()) {
        m_controller->setTimerInterval(m_intervalValue);
        changed = true;
    }
    if (!changed) {
        done(2);
        return;
    }
    m_controller->setModeChanged(true);
    m_controller->restartScheduler(false);
    if (CKVAppSetting *store = CKVAppSetting::existingInstance())
        store->saveSetting();
    done(0);
}

void CZoRTAISettingDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (event->button() == Qt::LeftButton && pos.x() > 0 && pos.x() < wu(380) && pos.y() > 0
        && pos.y() < m_headerHeight) {
        m_dragging = true;
        m_pressPos = event->globalPos();
        m_windowPos = frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CZoRTAISettingDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    QPoint target = m_windowPos + event->globalPos() - m_pressPos;
    if (m_owner) {
        const QRect bounds = m_owner->geometry();
        target.setX(qBound(bounds.left(), target.x(), qMax(bounds.left(), bounds.right() - width())));
        target.setY(qBound(bounds.top(), target.y(), qMax(bounds.top(), bounds.bottom() - height())));
    }
    move(target);
}

void CZoRTAISettingDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag ends with the button's release.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
