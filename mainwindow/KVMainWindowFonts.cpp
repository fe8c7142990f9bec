// The font list of the text panels and the replacement of fonts this machine
// lacks: the missing-font dialog, the numbering of the page's texts and the
// font manager window.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/FontReplaceWidget.h"
#include "objects/TextFontHelper.h"
#include "ui/KvPageData.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QFontDatabase>
#include <QGraphicsView>

namespace {

const char kFontNotFoundPage[] = "KvTextFontNotFound.qml";
const char kFontReplaceManagePage[] = "KvTextFontReplaceManage.qml";

QString fontReplaceUndoName()
{
    // The same step name as the font manager window gives.
    const QString font = trText("IDS_LABEL_FONT_FAMILY", "Font");
    const QString replace = trText("IDS_TEXT_FONT_REPLACE", "replacement");
    const bool spaced = !font.isEmpty() && !replace.isEmpty() && font.back().unicode() < 0x2E80;
    return spaced ? QString(font + QLatin1Char(' ') + replace) : QString(font + replace);
}

} // namespace

QStringList CKVMainWindow::getFontFamilies()
{
    return QFontDatabase().families();
}

QStringList CKVMainWindow::getFontStyles(const QString &family)
{
    return CTextFontHelper::instance()->getFontStyles(family);
}

void CKVMainWindow::initFontList(const QString &currFontName, bool refresh)
{
    CTextFontHelper::instance()->initFontList(currFontName, refresh);
}

void CKVMainWindow::searchFont(const QString &keyword)
{
    CTextFontHelper::instance()->searchFont(keyword);
}

void CKVMainWindow::showFontNotFoundDlg(const QStringList &families, const QVariantMap &params)
{
    if (families.isEmpty())
        return;
    setCursor(Qt::ArrowCursor);
    QList<QPair<QString, QString>> pairs{{QStringLiteral("count"), QString::number(families.size())}};
    for (int i = 0; i < families.size(); ++i)
        pairs.append({QStringLiteral("font_name%1").arg(i), families.at(i)});
    showDialog(QLatin1String(kFontNotFoundPage), KvPageData::build(pairs), true, 0, 0, width(), height(), true);
    if (!params.isEmpty())
        emit notifyNotFoundFontParams(params);
}

void CKVMainWindow::showFontManageDialog()
{
    if (dialogContainer(QLatin1String(kFontNotFoundPage)))
        closeDialog(QLatin1String(kFontNotFoundPage), QVariantMap());
    MainWindowFontReplaceState &f = d->fontReplace;
    // A run starts clean: nothing of an earlier run (whose texts may be gone)
    // is kept.
    f.notFoundFontObjects.clear();
    f.notFoundFontRecords.clear();
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    CTextFontHelper *helper = CTextFontHelper::instance();
    QList<QStringList> families;
    QList<CKVRootObject *> objects;
    const QList<CKVRootObject *> all = page->getAllObjects();
    int number = 0;
    for (int i = all.size() - 1; i >= 0; --i) {
        CKVRootObject *obj = all.at(i);
        if (!obj || !obj->isVisible() || obj->GetType() != OT_TEXT)
            continue;
        const QStringList missing = helper->getTextFontFamilies(obj);
        if (missing.isEmpty())
            continue;
        ++number;
        f.notFoundFontObjects.insert(number, obj->getObjectKey());
        helper->setTextNumberMark(obj, true, QString::number(number));
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        f.notFoundFontRecords.append(QVariantMap{{QStringLiteral("number"), number},
                                                 {QStringLiteral("fonts"), missing.join(QLatin1Char('|'))},
                                                 {QStringLiteral("obj_name"),
                                                  attributes.value(QStringLiteral("text")).toString()}});
        families.append(missing);
        objects.append(obj);
    }
    if (f.notFoundFontRecords.isEmpty())
        return;
    if (f.fontReplaceOverlay)
        f.fontReplaceOverlay->deleteLater();
    auto *overlay = new QWidget(this);
    overlay->setGeometry(rect());
    overlay->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    overlay->setStyleSheet(QStringLiteral("background:transparent;"));
    overlay->show();
    f.fontReplaceOverlay = overlay;
    auto *window = new CFontReplaceWidget(families, objects, overlay);
    window->show();
    f.fontReplaceWindow = window;
    connect(window, &CFontReplaceWidget::wndExisted, this, [this, overlay = QPointer<QWidget>(overlay)]() {
        MainWindowFontReplaceState &state = d->fontReplace;
        // The window ends the run: its numbers are off the texts already.
        state.notFoundFontObjects.clear();
        state.notFoundFontRecords.clear();
        if (!overlay)
            return;
        overlay->close();
        overlay->deleteLater();
        if (state.fontReplaceOverlay == overlay)
            state.fontReplaceOverlay = nullptr;
    });
}

void CKVMainWindow::closeFontManageDialog()
{
    // The page may have closed itself with its own answer already.
    if (dialogContainer(QLatin1String(kFontReplaceManagePage)))
        closeDialog(QLatin1String(kFontReplaceManagePage), QVariantMap());
    MainWindowFontReplaceState &f = d->fontReplace;
    CTextFontHelper *helper = CTextFontHelper::instance();
    for (const QString &key : qAsConst(f.notFoundFontObjects)) {
        if (CKVRootObject *obj = findObjectByKey(key))
            helper->setTextNumberMark(obj, false, QString());
    }
    f.notFoundFontObjects.clear();
    f.notFoundFontRecords.clear();
    if (f.fontManageView) {
        f.fontManageView->hide();
        f.fontManageView->deleteLater();
        f.fontManageView = nullptr;
    }
}

QVariantList CKVMainWindow::getNotFoundFonts()
{
    return d->fontReplace.notFoundFontRecords;
}

void CKVMainWindow::replaceAllTextFont(const QVariantList &dstFonts, bool useDefaultFont, const QString &action)
{
    MainWindowFontReplaceState &f = d->fontReplace;
    CTextFontHelper *helper = CTextFontHelper::instance();
    auto objectOf = [this, &f](const QVariant &number) -> CKVRootObject * {
        bool ok = false;
        const int n = number.toInt(&ok);
        const QString key = ok ? f.notFoundFontObjects.value(n) : QString();
        return key.isEmpty() ? nullptr : findObjectByKey(key);
    };
    const QVariantList records = f.notFoundFontRecords;
    if (action == QLatin1String("cancel")) {
        for (const QVariant &record : records) {
            if (CKVRootObject *obj = objectOf(record.toMap().value(QStringLiteral("number"))))
                helper->replaceTextFont(obj, QString(), QString(), QStringLiteral("cancel"));
        }
    } else {
        IFramework *framework = d->services.framework;
        if (framework)
            framework->beginUndoGroup(fontReplaceUndoName());
        if (useDefaultFont) {
            QString family;
            int pointSize = 0;
            if (framework)
                framework->getDefaultTextFont(family, pointSize);
            for (const QVariant &record : records) {
                const QVariantMap map = record.toMap();
                CKVRootObject *obj = objectOf(map.value(QStringLiteral("number")));
                if (!obj)
                    continue;
                for (const QString &missing : map.value(QStringLiteral("fonts")).toString().split(QLatin1Char('|')))
                    helper->replaceTextFont(obj, missing, family, action);
            }
        } else if (dstFonts.size() == records.size()) {
            for (int i = 0; i < records.size(); ++i) {
                const QVariantMap record = records.at(i).toMap();
                const QVariantMap entry = dstFonts.at(i).toMap();
                bool entryOk = false;
                const int entryNumber = entry.value(QStringLiteral("number")).toInt(&entryOk);
                if (!entryOk || entryNumber != record.value(QStringLiteral("number")).toInt())
                    continue;
                const QStringList missing = record.value(QStringLiteral("fonts")).toString().split(QLatin1Char('|'));
                const QStringList chosen = entry.value(QStringLiteral("fonts")).toStringList();
                CKVRootObject *obj = objectOf(record.value(QStringLiteral("number")));
                if (!obj || chosen.isEmpty() || chosen.size() != missing.size())
                    continue;
                for (int j = 0; j < missing.size(); ++j)
                    helper->replaceTextFont(obj, missing.at(j), chosen.at(j), action);
            }
        }
        if (framework)
            framework->endUndoGroup();
    }
    closeFontManageDialog();
}

void CKVMainWindow::replaceTextFont(int objNo, const QString &oriFontName, const QString &newFontName,
                                   const QString &action)
{
    const QString key = d->fontReplace.notFoundFontObjects.value(objNo);
    if (CKVRootObject *obj = key.isEmpty() ? nullptr : findObjectByKey(key))
        CTextFontHelper::instance()->replaceTextFont(obj, oriFontName, newFontName, action);
}

void CKVMainWindow::fontReplaceDlgMove(double x, double y)
{
    QGraphicsView *view = d->fontReplace.fontManageView;
    if (!view || !qIsFinite(x) || !qIsFinite(y))
        return;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting ? setting->getObjectWidthRatio() : 1.0;
    const double h = setting ? setting->getObjectHeightRatio() : 1.0;
    view->setGeometry(qRound(this->x() + 17 * w + x), qRound(this->y() + 66 * h + y), qRound(660 * w),
                      qRound(660 * h));
}

void CKVMainWindow::fontReplaceScale(double scale)
{
    QGraphicsView *view = d->fontReplace.fontManageView;
    if (!view || !qIsFinite(scale))
        return;
    view->resetTransform();
    view->scale(scale / 100, scale / 100);
}

QWidget *CKVMainWindow::fontReplaceWindow() const
{
    return d->fontReplace.fontReplaceWindow;
}
