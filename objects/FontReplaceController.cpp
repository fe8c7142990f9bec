/*
 * Runs the replacement of fonts that texts on the current page lack, and answers font list
 * requests. A run begins in showFontManageDialog, which numbers the affected texts, stores an
 * object key for each number and a record for each text, and opens the manager widget on an
 * overlay. The replace calls turn a number back into an object through its key and the host, and
 * leave the change itself to CTextFontHelper. A run ends in closeFontManageDialog, which
 * replaceAllTextFont calls last, or when the widget emits wndExisted; both empty the map and the
 * records.
 */
#include "objects/FontReplaceController.h"

#include "objects/FontReplaceHost.h"
#include "objects/FontReplaceWidget.h"
#include "objects/TextFontHelper.h"
#include "ui/DialogHost.h"
#include "ui/KvPageData.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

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

QString fontText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The space goes in only when both words exist and the first ends below 0x2E80: "Font" and
// "replacement" give "Font replacement", while a label ending in a CJK ideograph such as U+4E00 is
// joined straight on.
QString fontReplaceUndoName()
{
    // The same step name as the font manager window gives.
    const QString font = fontText("IDS_LABEL_FONT_FAMILY", "Font");
    const QString replace = fontText("IDS_TEXT_FONT_REPLACE", "replacement");
    const bool spaced = !font.isEmpty() && !replace.isEmpty() && font.back().unicode() < 0x2E80;
    return spaced ? QString(font + QLatin1Char(' ') + replace) : QString(font + replace);
}

} // namespace

// host and dialogs are plain pointers used without a check, so both must stay valid for as long as
// this object is in use. The window is held in a QPointer and may go earlier.
CFontReplaceController::CFontReplaceController(IFontReplaceHost *host, CDialogHost *dialogs, QWidget *window,
                                               QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_dialogs(dialogs)
    , m_window(window)
{
}

CFontReplaceController::~CFontReplaceController() = default;

QStringList CFontReplaceController::getFontFamilies()
{
    return QFontDatabase().families();
}

QStringList CFontReplaceController::getFontStyles(const QString &family)
{
    return CTextFontHelper::instance()->getFontStyles(family);
}

void CFontReplaceController::initFontList(const QString &currFontName, bool refresh)
{
    CTextFontHelper::instance()->initFontList(currFontName, refresh);
}

void CFontReplaceController::searchFont(const QString &keyword)
{
    CTextFontHelper::instance()->searchFont(keyword);
}

void CFontReplaceController::showFontNotFoundDlg(const QStringList &families, const QVariantMap &params)
{
    if (families.isEmpty())
        return;
    if (!m_window)
        return;
    m_window->setCursor(Qt::ArrowCursor);
    // The page data is a flat list of names and values: two families A and B give count = 2,
    // font_name0 = A and font_name1 = B.
    QList<QPair<QString, QString>> pairs{{QStringLiteral("count"), QString::number(families.size())}};
    for (int i = 0; i < families.size(); ++i)
        pairs.append({QStringLiteral("font_name%1").arg(i), families.at(i)});
    m_dialogs->showDialog(QLatin1String(kFontNotFoundPage), KvPageData::build(pairs), true, 0, 0, m_window->width(),
                          m_window->height(), true);
    if (!params.isEmpty())
        emit notFoundFontParams(params);
}

void CFontReplaceController::showFontManageDialog()
{
    if (m_dialogs->dialogContainer(QLatin1String(kFontNotFoundPage)))
        m_dialogs->closeDialog(QLatin1String(kFontNotFoundPage), QVariantMap());
    // A run starts clean: nothing of an earlier run (whose texts may be gone)
    // is kept.
    m_notFoundFontObjects.clear();
    m_notFoundFontRecords.clear();
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return;
    CTextFontHelper *helper = CTextFontHelper::instance();
    QList<QStringList> families;
    QList<CKVRootObject *> objects;
    const QList<CKVRootObject *> all = page->getAllObjects();
    int number = 0;
    // Runs from the last object to the first and counts only visible texts that miss a font. If
    // the list is A, B, C and only A and C qualify, C gets number 1 and A gets number 2.
    for (int i = all.size() - 1; i >= 0; --i) {
        CKVRootObject *obj = all.at(i);
        if (!obj || !obj->isVisible() || obj->GetType() != OT_TEXT)
            continue;
        const QStringList missing = helper->getTextFontFamilies(obj);
        if (missing.isEmpty())
            continue;
        ++number;
        // The key is kept, not the pointer: the text may be deleted during the run, and a lookup
        // by key then gives null instead of a dangling pointer.
        m_notFoundFontObjects.insert(number, obj->getObjectKey());
        helper->setTextNumberMark(obj, true, QString::number(number));
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        m_notFoundFontRecords.append(QVariantMap{{QStringLiteral("number"), number},
                                                {QStringLiteral("fonts"), missing.join(QLatin1Char('|'))},
                                                {QStringLiteral("obj_name"),
                                                 attributes.value(QStringLiteral("text")).toString()}});
        // families and objects grow together, so entry i of one belongs to entry i of the other.
        families.append(missing);
        objects.append(obj);
    }
    if (m_notFoundFontRecords.isEmpty() || !m_window)
        return;
    if (m_fontReplaceOverlay)
        m_fontReplaceOverlay->deleteLater();
    auto *overlay = new QWidget(m_window);
    overlay->setGeometry(m_window->rect());
    overlay->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    overlay->setStyleSheet(QStringLiteral("background:transparent;"));
    // setWindowFlags hides a widget, so show() has to come after it.
    overlay->show();
    m_fontReplaceOverlay = overlay;
    auto *window = new CFontReplaceWidget(families, objects, overlay);
    window->show();
    m_fontReplaceWindow = window;
    // The lambda holds the overlay in a QPointer of its own, as it may already be destroyed when
    // the signal comes. The comparison at the end keeps the manager of an earlier run from
    // clearing the field once it points to a newer overlay.
    connect(window, &CFontReplaceWidget::wndExisted, this, [this, overlay = QPointer<QWidget>(overlay)]() {
        // The window ends the run: its numbers are off the texts already.
        m_notFoundFontObjects.clear();
        m_notFoundFontRecords.clear();
        if (!overlay)
            return;
        overlay->close();
        overlay->deleteLater();
        if (m_fontReplaceOverlay == overlay)
            m_fontReplaceOverlay = nullptr;
    });
}

void CFontReplaceController::closeFontManageDialog()
{
    // The page may have closed itself with its own answer already.
    if (m_dialogs->dialogContainer(QLatin1String(kFontReplaceManagePage)))
        m_dialogs->closeDialog(QLatin1String(kFontReplaceManagePage), QVariantMap());
    CTextFontHelper *helper = CTextFontHelper::instance();
    // Texts deleted meanwhile give no object and are skipped. The map is emptied only after this
    // loop, which needs its keys.
    for (const QString &key : qAsConst(m_notFoundFontObjects)) {
        if (CKVRootObject *obj = m_host->findObjectByKey(key))
            helper->setTextNumberMark(obj, false, QString());
    }
    m_notFoundFontObjects.clear();
    m_notFoundFontRecords.clear();
    if (m_fontManageView) {
        m_fontManageView->hide();
        m_fontManageView->deleteLater();
        m_fontManageView = nullptr;
    }
}

QVariantList CFontReplaceController::getNotFoundFonts() const
{
    return m_notFoundFontRecords;
}

void CFontReplaceController::replaceAllTextFont(const QVariantList &dstFonts, bool useDefaultFont, const QString &action)
{
    CTextFontHelper *helper = CTextFontHelper::instance();
    // Gives null for a value that is no number, for a number outside this run and for a text that
    // is gone, so the callers need only one check.
    auto objectOf = [this](const QVariant &number) -> CKVRootObject * {
        bool ok = false;
        const int n = number.toInt(&ok);
        const QString key = ok ? m_notFoundFontObjects.value(n) : QString();
        return key.isEmpty() ? nullptr : m_host->findObjectByKey(key);
    };
    // The copy shares its data with the field, and stays as it is if the field is changed or
    // cleared while a loop runs.
    const QVariantList records = m_notFoundFontRecords;
    if (action == QLatin1String("cancel")) {
        for (const QVariant &record : records) {
            if (CKVRootObject *obj = objectOf(record.toMap().value(QStringLiteral("number"))))
                helper->replaceTextFont(obj, QString(), QString(), QStringLiteral("cancel"));
        }
    } else {
        IFramework *framework = m_host->framework();
        if (framework)
            framework->beginUndoGroup(fontReplaceUndoName());
        if (useDefaultFont) {
            QString family;
            int pointSize = 0;
            // Only the family is used below; the point size is there because the call fills both.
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
            // Both lists have the same length here; with different lengths nothing is replaced,
            // yet the run still ends. Entry i must also carry the number of record i, or that text
            // is left alone.
            for (int i = 0; i < records.size(); ++i) {
                const QVariantMap record = records.at(i).toMap();
                const QVariantMap entry = dstFonts.at(i).toMap();
                bool entryOk = false;
                const int entryNumber = entry.value(QStringLiteral("number")).toInt(&entryOk);
                if (!entryOk || entryNumber != record.value(QStringLiteral("number")).toInt())
                    continue;
                // Fonts pair up by position: missing "A|B" with chosen X and Y replaces A by X and
                // B by Y. One choice for two missing fonts skips the text.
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
    // Comes last because it empties the map that objectOf reads.
    closeFontManageDialog();
}

void CFontReplaceController::replaceTextFont(int objNo, const QString &oriFontName, const QString &newFontName,
                                   const QString &action)
{
    // value() gives an empty key for a number outside the run, and the call then does nothing.
    const QString key = m_notFoundFontObjects.value(objNo);
    if (CKVRootObject *obj = key.isEmpty() ? nullptr : m_host->findObjectByKey(key))
        CTextFontHelper::instance()->replaceTextFont(obj, oriFontName, newFontName, action);
}

void CFontReplaceController::fontReplaceDlgMove(double x, double y)
{
    QGraphicsView *view = m_fontManageView;
    if (!view || !m_window || !qIsFinite(x) || !qIsFinite(y))
        return;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting ? setting->getObjectWidthRatio() : 1.0;
    const double h = setting ? setting->getObjectHeightRatio() : 1.0;
    view->setGeometry(qRound(m_window->x() + 17 * w + x), qRound(m_window->y() + 66 * h + y), qRound(660 * w),
                      qRound(660 * h));
}

void CFontReplaceController::fontReplaceScale(double scale)
{
    QGraphicsView *view = m_fontManageView;
    if (!view || !qIsFinite(scale))
        return;
    view->resetTransform();
    view->scale(scale / 100, scale / 100);
}

QWidget *CFontReplaceController::fontReplaceWindow() const
{
    // Null before a manager has been opened and again once it is deleted, as the field is a
    // QPointer.
    return m_fontReplaceWindow;
}
