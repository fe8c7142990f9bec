/*
 * Keeps the main window's view, panels and tips at hand and owns the list models given to it.
 * Single models are stored by their Model value, the others by kind in four maps, which
 * deleteListModels empties. findDrawPanel needs setMainView to have been called and the view's QML
 * to be loaded.
 */
#include "ui/MainViewController.h"

#include "ui/DrawPanel.h"
#include "ui/KVTooltip.h"
#include "ui/MaterialListToolbar.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>

namespace {

// Takes over the model. An earlier one of the same kind is deleted only once control is back in
// the event loop, as a view may still be using it. The same model must not be added twice for a
// kind, since the stored one would then be deleted.
void insertKindModel(QMap<QString, CObjectListModel *> &map, const QString &kind, CObjectListModel *model)
{
    if (CObjectListModel *earlier = map.value(kind))
        earlier->deleteLater();
    map.insert(kind, model);
}

} // namespace

CMainViewController::CMainViewController() = default;

CMainViewController::~CMainViewController()
{
    deleteListModels();
}

QQuickWidget *CMainViewController::mainView() const
{
    return m_mainView;
}

void CMainViewController::retranslate()
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    translator->SetLanguage(CKVAppSetting::GetInstance()->getLanguageIndex());
    // Setting the property again makes the QML bindings that use it evaluate anew, so the language
    // has to be switched first.
    if (QQuickWidget *view = mainView())
        view->rootContext()->setContextProperty(QStringLiteral("appTranslator"), translator);
}

void CMainViewController::setMainView(QQuickWidget *view)
{
    m_mainView = view;
}

CObjectListModel *CMainViewController::model(Model which) const
{
    return m_models[int(which)].get();
}

void CMainViewController::setModel(Model which, CObjectListModel *model)
{
    // Frees the previous model at once, unlike the maps' delayed deletion.
    m_models[int(which)].reset(model);
}

void CMainViewController::addListModels(const QString &kind, CObjectListModel *list, CObjectListModel *items)
{
    insertKindModel(m_listModels, kind, list);
    insertKindModel(m_itemModels, kind, items);
}

void CMainViewController::addClassModels(const QString &kind, CObjectListModel *classes,
                                         CObjectListModel *classTexts)
{
    insertKindModel(m_classModels, kind, classes);
    insertKindModel(m_classTextModels, kind, classTexts);
}

void CMainViewController::addClassModel(const QString &kind, CObjectListModel *classes)
{
    insertKindModel(m_classModels, kind, classes);
}

void CMainViewController::deleteListModels()
{
    for (QMap<QString, CObjectListModel *> *map : {&m_listModels, &m_itemModels, &m_classModels, &m_classTextModels}) {
        qDeleteAll(*map);
        // Clearing drops the dangling pointers, so a second call, such as the destructor's, finds
        // nothing to delete.
        map->clear();
    }
}

void CMainViewController::closePortraitTips()
{
    // Stays set after hiding: setPortraitTipsVisible then ignores requests to show the tips.
    m_portraitTipsClosed = true;
    if (m_tipsView)
        m_tipsView->hide();
}

void CMainViewController::setPortraitTipsVisible(bool visible, const QRect &canvas, bool hasCanvas,
                                                 double widthRatio, double heightRatio)
{
    QQuickWidget *tips = m_tipsView;
    // Hiding always passes this test; only showing is blocked after a close.
    if (!tips || (visible && m_portraitTipsClosed))
        return;
    if (visible && hasCanvas) {
        const int width = int(387 * widthRatio);
        // With ratios of 1 and a canvas whose right edge is 1000 and top 50, the tips sit at (513,
        // 70), 387 x 50 in size. Without a canvas they keep their last place.
        tips->setGeometry(int(canvas.right() - width - 100 * widthRatio), int(20 * heightRatio + canvas.top()),
                          width, int(50 * heightRatio));
    }
    tips->setVisible(visible);
}

CKVTooltip *CMainViewController::objectTooltip() const
{
    return m_objectTooltip;
}

void CMainViewController::setObjectTooltip(CKVTooltip *tooltip)
{
    m_objectTooltip = tooltip;
}

MaterialListToolbar *CMainViewController::materialToolbar() const
{
    return m_materialToolbar;
}

void CMainViewController::setMaterialToolbar(MaterialListToolbar *toolbar)
{
    m_materialToolbar = toolbar;
}

QWidget *CMainViewController::folderTree() const
{
    return m_folderTree;
}

CDrawPanel *CMainViewController::drawPanel() const
{
    return m_drawPanel;
}

CDrawPanel *CMainViewController::findDrawPanel(IRulerHost *rulers)
{
    QQuickWidget *view = m_mainView;
    if (!view || !view->rootObject())
        return nullptr;
    // The panel is searched once and then remembered. It gets rulers at that moment only; later
    // calls return it without passing theirs on.
    if (!m_drawPanel) {
        m_drawPanel = view->rootObject()->findChild<CDrawPanel *>(QStringLiteral("widgetPanel"));
        if (m_drawPanel)
            m_drawPanel->setMainWindow(rulers);
    }
    return m_drawPanel;
}
