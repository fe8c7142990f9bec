// The guides submenu and the new-guide dialog: guides laid by numbers and
// hidden, shown, locked, unlocked or cleared all at once.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "ui/KVCreateGuideDlg.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "ui/KVMsgBox.h"

#include <framework/GuideManager.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QLineEdit>
#include <QtMath>

namespace {

IGuideManager *guideManagerOf(IFramework *framework)
{
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document ? document->getGuideManager() : nullptr;
}

// The position field as typed: at most six characters, -99999..99999.
bool readGuideText(const QString &text, int &value)
{
    if (text.size() > 6)
        return false;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || v < -99999 || v > 99999)
        return false;
    value = v;
    return true;
}

} // namespace

bool CKVMainWindow::guidePixelPosition(int direction, int unit, int position, int &pixels) const
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return false;
    switch (unit) {
    case CKVCreateGuideDlg::UnitMillimetre: {
        // 25.4 millimetres to the inch.
        const int dpi = d->records->docInfo().value(QStringLiteral("docRatio")).toInt();
        if (dpi <= 0)
            return false;
        pixels = qRound(double(position) * dpi / 25.4);
        return true;
    }
    case CKVCreateGuideDlg::UnitPercentage: {
        const QSizeF size = document->getSize();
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

int CKVMainWindow::addGuideByNumbers(int direction, int unit, const QString &text)
{
    IGuideManager *guides = guideManagerOf(d->services.framework);
    if (!guides)
        return -1;
    int position = 0;
    if (!readGuideText(text, position)) {
        writeLog(QStringLiteral("new guide: position \"%1\" refused").arg(text.left(16)));
        return -1;
    }
    int pixels = 0;
    if (!guidePixelPosition(direction, unit, position, pixels)) {
        writeLog(QStringLiteral("new guide: unit %1 has no size to measure against").arg(unit));
        return -1;
    }
    const int id = guides->addGuide({{QStringLiteral("direction"), direction},
                                     {QStringLiteral("position"), pixels},
                                     {QStringLiteral("unit"), unit}});
    syncHasGuide();
    return id;
}

void CKVMainWindow::createGuideByDialog()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(double(setting->getObjectWidthRatio()) * 400.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 300.0);
    int result = CKVMsgBox::ResultCancel;
    int direction = 0;
    int unit = 0;
    QString text;
    {
        CKVCreateGuideDlg dialog(this, 2 | 8);
        dialog.setGeometry((setting->getScreenWidth() - w) / 2, (setting->getScreenHeight() - h) / 2, w, h);
        dialog.setTitle(trText("IDS_OBJLIST_NEWGUIDE", "create guide line"));
        const bool shortcuts = d->ui.shortcutsEnabled;
        d->ui.shortcutsEnabled = false;
        result = dialog.exec();
        d->ui.shortcutsEnabled = shortcuts;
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

void CKVMainWindow::hideGuides()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideHidden(-1, true);
}

void CKVMainWindow::showGuides()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideHidden(-1, false);
}

void CKVMainWindow::lockGuides()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideLocked(-1, true);
}

void CKVMainWindow::unlockGuides()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideLocked(-1, false);
}

void CKVMainWindow::clearGuides()
{
    IGuideManager *guides = guideManagerOf(d->services.framework);
    if (!guides)
        return;
    const bool had = d->canvas.hasGuideKnown;
    guides->removeGuide(-1);
    syncHasGuide();
    // QML asks again whether there are guides, even when there were none.
    if (!had && !hasGuide())
        emit hasGuideChanged();
}

void CKVMainWindow::toggleGuidesHidden()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideHidden(-1, !guides->getGuideState(2));
}

void CKVMainWindow::toggleGuidesLocked()
{
    if (IGuideManager *guides = guideManagerOf(d->services.framework))
        guides->setGuideLocked(-1, !guides->getGuideState(1));
}
