/*
 * Each command asks the host for the guide manager of the current document when it runs and keeps
 * no pointer to it, so a change of document needs no notice here. A guide typed as text goes from
 * readGuideText to guidePixelPosition to the manager's addGuide, and the first step that fails
 * ends the path with a reason. The commands that add or remove guides end in syncHasGuide, which
 * compares the manager's list with the remembered flag and signals only a change. The id -1 stands
 * for a failed addition, and for all guides when it is passed to the manager.
 */
#include "canvas/GuideController.h"

#include "canvas/GuideHost.h"
#include "ui/KVCreateGuideDlg.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/GuideManager.h>

#include <QLineEdit>
#include <QVariantList>
#include <QtMath>

#include <cmath>
#include <limits>

CGuideController::CGuideController(IGuideHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CGuideController::~CGuideController() = default;

bool CGuideController::hasGuide() const
{
    // A manager that cannot list its guides counts as having none, the same as an absent manager
    // or an empty list.
    IGuideManager *guides = m_host->guideManager();
    QVariantList list;
    return guides && guides->listGuides(list) && !list.isEmpty();
}

void CGuideController::syncHasGuide()
{
    const bool now = hasGuide();
    if (now == m_hasGuideKnown)
        return;
    // The flag is stored before the signal goes out, so a slot that calls back into syncHasGuide
    // finds nothing left to announce and the calls do not loop.
    m_hasGuideKnown = now;
    emit hasGuideChanged();
}

int CGuideController::addRulerGuide(int direction, int position, int unit)
{
    IGuideManager *guides = m_host->guideManager();
    if (!guides)
        return -1;
    const int id = guides->addGuide({{QStringLiteral("direction"), direction},
                                     {QStringLiteral("position"), position},
                                     {QStringLiteral("unit"), unit}});
    // The flag follows the manager's list and not the id, so an addition that was refused raises
    // no signal.
    syncHasGuide();
    return id;
}

void CGuideController::moveRulerGuide(int id, QMouseEvent *event)
{
    // Moving a guide does not change whether there are any, so no sync follows.
    IGuideManager *guides = m_host->guideManager();
    if (guides && event && id >= 0)
        guides->moveGuide(id, event);
}

void CGuideController::releaseRulerGuide(int id)
{
    IGuideManager *guides = m_host->guideManager();
    // -1 would take every guide with it; a ruler drag only ever holds one.
    if (!guides || id < 0)
        return;
    guides->removeGuide(id);
    syncHasGuide();
}

bool CGuideController::readGuideText(const QString &text, int &value, QString *error)
{
    // The text is quoted in the reason only as far as a position could go.
    const QString shown = text.left(16);
    // The length is measured before trimming, so surrounding blanks count: "-99999" just fits with
    // six characters, while " 12345 " is refused with seven.
    if (text.size() > kMaxTextLength) {
        if (error)
            *error = QStringLiteral("position \"%1\" is longer than %2 characters").arg(shown).arg(kMaxTextLength);
        return false;
    }
    bool ok = false;
    // Six digits can still be too large: "999999" passes the length test and parses, and the range
    // test below turns it away. On every refusal value keeps what the caller had in it.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        if (error)
            *error = QStringLiteral("position \"%1\" is not a whole number").arg(shown);
        return false;
    }
    if (v < kMinPosition || v > kMaxPosition) {
        if (error)
            *error = QStringLiteral("position %1 is outside %2 to %3").arg(v).arg(kMinPosition).arg(kMaxPosition);
        return false;
    }
    value = v;
    return true;
}

bool CGuideController::guidePixelPosition(int direction, int unit, int position, int &pixels) const
{
    if (!m_host->guideManager())
        return false;
    switch (unit) {
    case CKVCreateGuideDlg::UnitMillimetre: {
        // 25.4 millimetres to the inch.
        const int dpi = m_host->documentResolution();
        if (dpi <= 0)
            return false;
        // 10 mm at 96 dpi gives 10 * 96 / 25.4 = 37.8, which rounds to pixel 38. The product is
        // formed in double because position * dpi could overflow an int.
        const double value = double(position) * dpi / 25.4;
        // A resolution so large that the position leaves the int range measures nothing.
        if (!(std::abs(value) < double(std::numeric_limits<int>::max())))
            return false;
        pixels = qRound(value);
        return true;
    }
    case CKVCreateGuideDlg::UnitPercentage: {
        const QSizeF size = m_host->documentSize();
        // Direction 0 is measured down the page height, other directions across its width. 25
        // percent of a height of 1000 gives pixel 250, and a fraction is cut off, not rounded.
        const double extent = direction == 0 ? size.height() : size.width();
        if (!(extent > 0.0))
            return false;
        pixels = int(extent * position / 100.0);
        return true;
    }
    case CKVCreateGuideDlg::UnitPixel:
        pixels = position;
        return true;
    default:
        return false;
    }
}

int CGuideController::addGuideByNumbers(int direction, int unit, const QString &text)
{
    // Clearing first keeps a reason from an earlier call from outliving a guide that is laid now.
    m_lastError.clear();
    IGuideManager *guides = m_host->guideManager();
    if (!guides) {
        m_lastError = QStringLiteral("there is no document to lay a guide on");
        return -1;
    }
    int position = 0;
    if (!readGuideText(text, position, &m_lastError)) {
        writeLog(QStringLiteral("new guide: %1").arg(m_lastError));
        return -1;
    }
    int pixels = 0;
    if (!guidePixelPosition(direction, unit, position, pixels)) {
        m_lastError = QStringLiteral("position %1 in unit %2 has no pixel position on this document "
                                     "(no resolution or page size to measure against)")
                          .arg(position)
                          .arg(unit);
        writeLog(QStringLiteral("new guide: %1").arg(m_lastError));
        return -1;
    }
    // The manager receives the position already converted to pixels, together with the unit the
    // number was typed in.
    const int id = guides->addGuide({{QStringLiteral("direction"), direction},
                                     {QStringLiteral("position"), pixels},
                                     {QStringLiteral("unit"), unit}});
    if (id < 0) {
        m_lastError = QStringLiteral("the document took no guide at %1 (direction %2, unit %3)")
                          .arg(pixels)
                          .arg(direction)
                          .arg(unit);
        writeLog(QStringLiteral("new guide: %1").arg(m_lastError));
    }
    syncHasGuide();
    return id;
}

void CGuideController::createGuideByDialog()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The dialog measures 400 by 300 before scaling with the screen ratios and is centred on the
    // screen from those scaled sizes.
    const int w = int(double(setting->getObjectWidthRatio()) * 400.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 300.0);
    int result = CKVMsgBox::ResultCancel;
    int direction = 0;
    int unit = 0;
    QString text;
    {
        CKVCreateGuideDlg dialog(m_host->dialogParent(), 2 | 8);
        dialog.setGeometry((setting->getScreenWidth() - w) / 2, (setting->getScreenHeight() - h) / 2, w, h);
        dialog.setTitle(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_OBJLIST_NEWGUIDE"),
                                                                QStringLiteral("create guide line")));
        // The previous shortcut state is remembered and put back, so shortcuts that were already
        // off stay off after the dialog closes.
        const bool shortcuts = m_host->shortcutsEnabled();
        m_host->setShortcutsEnabled(false);
        result = dialog.exec();
        m_host->setShortcutsEnabled(shortcuts);
        // The fields are read while the dialog still exists. It is destroyed at the end of this
        // block, before the guide is laid.
        direction = dialog.getDirection();
        unit = dialog.getUnit();
        text = dialog.positionEdit()->text();
    }
    if (result != 0) {
        writeLog(QStringLiteral("new guide dialog cancelled"));
        return;
    }
    addGuideByNumbers(direction, unit, text);
}

void CGuideController::hideGuides()
{
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideHidden(-1, true);
}

void CGuideController::showGuides()
{
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideHidden(-1, false);
}

void CGuideController::lockGuides()
{
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideLocked(-1, true);
}

void CGuideController::unlockGuides()
{
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideLocked(-1, false);
}

void CGuideController::clearGuides()
{
    IGuideManager *guides = m_host->guideManager();
    if (!guides)
        return;
    // When no guides were known and none remain, syncHasGuide sees no difference and stays silent,
    // so the signal is sent by hand below. When guides were known, the sync has already announced
    // their removal.
    const bool had = m_hasGuideKnown;
    guides->removeGuide(-1);
    syncHasGuide();
    // QML asks again whether there are guides, even when there were none.
    if (!had && !hasGuide())
        emit hasGuideChanged();
}

void CGuideController::toggleGuidesHidden()
{
    // State 2 is the manager's answer for hidden and state 1 below its answer for locked; the
    // opposite is then applied to all guides at once.
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideHidden(-1, !guides->getGuideState(2));
}

void CGuideController::toggleGuidesLocked()
{
    if (IGuideManager *guides = m_host->guideManager())
        guides->setGuideLocked(-1, !guides->getGuideState(1));
}
