/*
 * Builds the QML side of the main window: the quick widgets, their engines, the objects that pages
 * find by name and the list models behind them. initQml makes the main view and runs
 * initListModels and initMaterialModels itself; initTextMaterialModels and registerImageProviders
 * are separate steps that need that view to exist. Material models are both published in the root
 * context and entered into d->qml under their kind, so C++ code and pages work on the same
 * objects. The portrait tips view has an engine and a context of its own and is set up apart from
 * the main one.
 */
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowColorspaceUIHost.h"
#include "mainwindow/KVMainWindowAdjustLayerHost.h"

#include "ai/AIGCBaseInfo.h"
#include "ai/AIGCController.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/FuncParamManage.h"
#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "app/URSaveTaskScheduler.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/ZoToolController.h"
#include "document/KvChooseLayer.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "document/MultiPageController.h"
#include "formats/Kv3rdPlugins.h"
#include "formats/KvColorspaceUIControl.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/WatermarkImageProvider.h"
#include "media/KVSoundController.h"
#include "media/KVSoundMaterial.h"
#include "media/KVVideoController.h"
#include "media/TextToSpeechController.h"
#include "objects/edu/KVEduController.h"
#include "objects/TextFontHelper.h"
#include "slicing/SlicingController.h"
#include "ui/ImageProvider.h"
#include "ui/ObjectListModel.h"
#include "ui/ToolTip.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/KVVPController.h"
#include "web/FrontendController.h"
#include "web/KVPackageDownloadController.h"
#include "app/FrameworkNotifyController.h"
#include "imaging/ImageEffectController.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickWidget>

namespace {

using PublishedModel = CMainViewController::Model;

// Role lists are comma-separated names handed to CObjectListModel::initRoles. A role is found by
// its exact spelling, so "catagoryId" has to stay as it is for whoever reads or fills these
// models.
const char kCategoryRoles[] = "catagoryId,name,parentId,ename,description";
// The base set for material items; itemRolesWith extends it for kinds that need one role more.
const char kItemRoles[] = "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,subList";
const char kClassRoles[] = "cid,sort,parentid,cname,iconname,ename,limit";
// The roles of kItemRoles followed by playstate and idx. A role added to one list has to be added
// to the other by hand.
const char kMediaRoles[] =
    "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,subList,playstate,idx";
const char kAiListRoles[] = "listName";
// Differs from kItemRoles: content, ofile and jsonPath are left out and puzzleParams is added.
const char kPuzzleItemRoles[] = "downloadCount,file,flag,id,label,likeCount,sname,subList,url,puzzleParams";

// One row of the tables below: a kind with its pair of models, one for the list and one for the
// items.
struct MaterialKind
{
    // The key under which both models are entered into d->qml. The next two fields are the context
    // property names that pages use, so the three need not resemble each other: "Recommend" goes
    // with "onlineTemplateListModel".
    const char *kind;
    const char *listName;
    const char *itemName;
    // A QString and not a literal, because some role lists are joined at run time.
    QString listRoles;
    QString itemRoles;
};

// For example, "playstate" gives "id,sname,...,flag,subList,playstate". The extra text is added as
// it stands, so it could also hold several names with commas between them.
QString itemRolesWith(const char *extra)
{
    return QLatin1String(kItemRoles) + QLatin1Char(',') + QLatin1String(extra);
}

// The kinds whose models initListModels publishes.
QList<MaterialKind> listModelKinds()
{
    return {
        {"aiimage", "aiimageListModel", "aiimageItemModel", QLatin1String(kAiListRoles),
         QStringLiteral("downloadCount,file,flag,id,label,likeCount,sname,subList,url,aiTextSupport")},
        {"puzzle_smart", "puzzleSmartListModel", "puzzleSmartItemModel", QLatin1String(kAiListRoles),
         QLatin1String(kPuzzleItemRoles)},
        {"puzzle_creative", "puzzleCreativeListModel", "puzzleCreativeItemModel", QLatin1String(kAiListRoles),
         QLatin1String(kPuzzleItemRoles)},
    };
}

// The material kinds of the material pages, in the order they are published.
QList<MaterialKind> materialKinds()
{
    // Built once per call and shared by the rows. Only "new_create" uses neither string, as it has
    // its own item roles and the short list roles.
    const QString category = QLatin1String(kCategoryRoles);
    const QString item = QLatin1String(kItemRoles);
    return {
        {"sticker", "stickerListModel", "stickerItemModel", category, item},
        {"new_create", "newCreateListModel", "newCreateItemModel", QLatin1String(kAiListRoles),
         QStringLiteral("bgColor,desc,direction,dpi,dpiUnit,w,h,icon,name,sizeUnit,title,colorMode")},
        {"Recommend", "onlineTemplateListModel", "onlineTemplateItemModel", category, item},
        {"background", "onlineImageListModel", "onlineImageItemModel", category, item},
        {"magic", "magicListModel", "magicItemModel", category, item},
        {"frame", "frameListModel", "frameItemModel", category, item},
        {"texture", "onlineTextureListModel", "onlineTextureItemModel", category, item},
        {"mask", "maskListModel", "maskItemModel", category, item},
        {"smart", "smartListModel", "smartItemModel", category, itemRolesWith("puzzleParams")},
        {"creative", "creativeListModel", "creativeItemModel", category, itemRolesWith("puzzleParams")},
        {"vectorgraph", "onlineVectorgraphListModel", "onlineVectorgraphItemModel", category, item},
        {"animation", "animationListModel", "animationItemModel", category, item},
        {"Sound effect", "onlineAudioListModel", "onlineAudioItemModel", category, itemRolesWith("playstate")},
        {"Sprites", "spritesListModel", "spritesItemModel", category, item},
    };
}

// The model has no QObject parent, so nothing deletes it by way of a parent; the callers pass each
// one on to d->qml. The roles are set before anyone else sees the model, so no page binds to one
// without them.
CObjectListModel *newModel(const QString &roles)
{
    auto *model = new CObjectListModel;
    model->initRoles(roles);
    return model;
}

// Enters the kind's model into a model map; a model it replaces goes too.
} // namespace

// Publishes each name even when the object behind it is missing. The page then reads null, which
// it can test, where an unknown name would raise a reference error in QML.
void publishAIModels(QQmlContext *context)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CAIGCController *aigc = instance->getAIGCController();
    context->setContextProperty(QStringLiteral("AIGCStyleModel"), aigc ? aigc->getAIGCStyleModel() : nullptr);
    context->setContextProperty(QStringLiteral("AIGCStyleModelTurbo"),
                                aigc ? aigc->getAIGCStyleModelTurbo() : nullptr);
    CZoRTAIController *realTimeAI = instance->getRTAIController();
    // A chain in which each step may be missing: without the real-time controller there is no
    // scheduler, and without the scheduler its setting and its history are published as null too.
    CAITaskScheduler *scheduler = realTimeAI ? realTimeAI->getAITaskScheduler() : nullptr;
    context->setContextProperty(QStringLiteral("pcAITaskScheduler"), scheduler);
    context->setContextProperty(QStringLiteral("pcAITaskSchedulerSetting"),
                                scheduler ? scheduler->getTaskSchedulerSetting() : nullptr);
    context->setContextProperty(QStringLiteral("RTAIGCListModel"),
                                scheduler ? scheduler->getSuccessTaskHistoryList() : nullptr);
}

// Shared by the main view and the portrait tips view. It has to run before a page is loaded,
// because the import path is needed to resolve the page's imports and earlier warnings would be
// missed.
void CKVMainWindow::prepareEngine(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qml/imports"));
    // The window is the context object, so the connection ends with it and the lambda does not run
    // on a destroyed window.
    connect(engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            // Each warning is kept for qmlWarnings and also written to the log, where the "qml:"
            // prefix tells it from other entries.
            d->qml->addWarning(warning.toString());
            writeLog(QStringLiteral("qml:") + warning.toString());
        }
    });
}

// Fills the root context completely but loads no page; that is left to the caller, so that the
// names are there when the first bindings run. The application instance and the layer list
// controller must exist beforehand, as both are used without a check.
void CKVMainWindow::initQml()
{
    CKVMainWindowPrivate &p = *d;
    // Must come first: the engine, the root context and the two model methods called below all
    // reach the view through d->qml.
    p.qml->setMainView(new QQuickWidget);
    p.qml->mainView()->setResizeMode(QQuickWidget::SizeRootObjectToView);
    prepareEngine(p.qml->mainView()->engine());

    QQmlContext *context = p.qml->mainView()->rootContext();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CLayerListController *layers = d->layerList;

    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appInstance"), instance);
    context->setContextProperty(QStringLiteral("appSetting"), setting);
    context->setContextProperty(QStringLiteral("localCache"), CLocalCacheManage::GetInstance());
    context->setContextProperty(QStringLiteral("funcParamController"), CFuncParamManage::GetInstance());
    context->setContextProperty(QStringLiteral("platformAPI"), instance->getPlatformAPI());
    context->setContextProperty(QStringLiteral("packageDownload"), instance->getPackageDownloadController());
    context->setContextProperty(QStringLiteral("appMainWindow"), this);
    context->setContextProperty(QStringLiteral("layerController"), layers);
    context->setContextProperty(QStringLiteral("eduController"), instance->getEduController());
    context->setContextProperty(QStringLiteral("soundController"), instance->getSoundController());
    context->setContextProperty(QStringLiteral("soundMaterial"), instance->getSoundMaterial());
    context->setContextProperty(QStringLiteral("textToSpeechController"), instance->getTextToSpeechController());
    context->setContextProperty(QStringLiteral("videoController"), instance->getVideoController());
    context->setContextProperty(QStringLiteral("vpController"), instance->getVPController());
    context->setContextProperty(QStringLiteral("animatedController"), instance->getAnimatedController());
    context->setContextProperty(QStringLiteral("objectListModel"), layers->getLayerListModel());
    context->setContextProperty(QStringLiteral("layerSelectedModel"), layers->getSelectedLayerModel());
    // Without a page controller the three names are still published, as null. The records
    // scheduler and the AIGC controller further down are treated the same way.
    CMultiPageController *pages = instance->getMultiPageController();
    context->setContextProperty(QStringLiteral("multiPageController"), pages);
    context->setContextProperty(QStringLiteral("multiPageModel"), pages ? pages->getMultiPageModel() : nullptr);
    context->setContextProperty(QStringLiteral("multiPageSelectedModel"),
                                pages ? pages->getMultiPageSelectedModel() : nullptr);

    // The model is stored first and then read back for the context, so d->qml and the pages are
    // sure to share one object.
    p.qml->setModel(PublishedModel::Documents,
                    newModel(QStringLiteral("restore,name,path,modify,colorspace,channelName")));
    context->setContextProperty(QStringLiteral("documentListModel"), p.qml->model(PublishedModel::Documents));
    // Entered into d->qml but given no context property here, so pages do not find it by name
    // through this method.
    p.qml->setModel(PublishedModel::Motions, newModel(QStringLiteral("guid,name,image_url,used,duration")));
    CURSaveTaskScheduler *records = instance->getURSaveTaskScheduler();
    context->setContextProperty(QStringLiteral("fileRecordsModel"), records ? records->getRecordsModel() : nullptr);
    context->setContextProperty(QStringLiteral("urSaveTaskScheduler"), records);

    // The window is passed to the tool tip, and the font is set before the tool tip is published.
    p.qml->setToolTip(new ToolTip(this));
    p.qml->toolTip()->setToolTipFont(setting->getFontFamily());
    context->setContextProperty(QStringLiteral("mtoolTip"), p.qml->toolTip());

    // Both methods fetch the root context from the main view, so they cannot be moved above
    // setMainView.
    initListModels();
    initMaterialModels();

    p.qml->setModel(PublishedModel::History, newModel(QStringLiteral("action_index,action_name,action_done")));
    context->setContextProperty(QStringLiteral("historyListModel"), p.qml->model(PublishedModel::History));
    CAIGCController *aigc = instance->getAIGCController();
    context->setContextProperty(QStringLiteral("AIGCController"), aigc);
    context->setContextProperty(QStringLiteral("AIGCBaseInfo"), aigc ? aigc->getAIGCBaseInfo() : nullptr);
    context->setContextProperty(QStringLiteral("frontendController"), instance->getFrontendController());
    context->setContextProperty(QStringLiteral("ZoToolController"), instance->getToolController());
    context->setContextProperty(QStringLiteral("ZoRTAIController"), instance->getRTAIController());
    publishAIModels(context);
    context->setContextProperty(QStringLiteral("SlicingController"), instance->getSlicingController());
    // The block type model is skipped when there is no such controller, while the name
    // "vpController" has been published in any case.
    if (CKVVPController *vp = instance->getVPController())
        vp->initBlockTypeModel(context);

    // initListModels has already made the plugins object by now. The check keeps a single object
    // whichever place is reached first.
    if (!p.services->plugins())
        p.services->setPlugins(new CKv3rdPlugins(this));
    context->setContextProperty(QStringLiteral("psdPlugins"), p.services->plugins());
    // This and the blocks below make a control only when the window has none. That also keeps the
    // signals inside the blocks from being connected twice, which would deliver each of them
    // twice.
    if (!p.uiControls.colorspaceControl)
        p.uiControls.colorspaceControl =
            new CKvColorspaceUIControl(new CKVMainWindowColorspaceUIHost(this), p.notifier->framework(), {}, {}, this);
    if (!p.uiControls.toningControl) {
        p.uiControls.toningControl = new CKvToningUIControl(this, context);
        // The toning control works with the worker of the image effect controller, so that
        // controller must exist before this method runs.
        p.uiControls.toningControl->setEffectWorker(p.effects.controller->worker());
        // The toning and adjust layer controls pass their preview and refresh notices on through
        // the same two window signals, so a listener on the window hears both controls.
        connect(p.uiControls.toningControl, &CKvToningUIControl::notifyPreviewImage, this, &CKVMainWindow::notifyPreviewImage);
        connect(p.uiControls.toningControl, &CKvToningUIControl::callQmlRefeshImg, this, &CKVMainWindow::callQmlRefeshImg);
    }
    if (!p.uiControls.adjustLayerControl) {
        p.uiControls.adjustLayerControl = new CKvAdjustLayerUIControl(new CKVMainWindowAdjustLayerHost(this), context);
        CKvAdjustLayerUIControl *adjust = p.uiControls.adjustLayerControl;
        connect(adjust, &CKvAdjustLayerUIControl::upDateMixMode, this, &CKVMainWindow::upDateMixMode);
        connect(adjust, &CKvAdjustLayerUIControl::notifyClickAdjustLayer, this, &CKVMainWindow::notifyClickAdjustLayer);
        connect(adjust, &CKvAdjustLayerUIControl::notifyPreviewImage, this, &CKVMainWindow::notifyPreviewImage);
        connect(adjust, &CKvAdjustLayerUIControl::callQmlRefeshImg, this, &CKVMainWindow::callQmlRefeshImg);
    }
    if (!p.uiControls.layerStyleControl) {
        p.uiControls.layerStyleControl = new CKvLayerStyleUIControl(this, context);
        connectLayerStyleHost(p.uiControls.layerStyleControl);
    }
    if (!p.uiControls.chooseLayer)
        p.uiControls.chooseLayer = new CKvChooseLayer(this, context);
    if (!p.uiControls.warpControl)
    {
        p.uiControls.warpControl = new CKvWarpUIControl(this, p.notifier->framework(), context);
        // Takes no argument, so the warp control must already be stored in uiControls when it is
        // called.
        attachWarpHost();
    }
    // Not guarded here, unlike the controls above: it runs on each call of this method.
    attachChannelControl(context);
    // The same object as "layerController" above. Pages can use either name, so both have to be
    // kept in step.
    context->setContextProperty(QStringLiteral("layerListController"), layers);
}

// Makes the models that do not belong to the material pages, and the AI image and puzzle kinds.
// Needs the main view, and is called from initQml before the controls are made.
void CKVMainWindow::initListModels()
{
    CKVMainWindowPrivate &p = *d;
    QQmlContext *context = p.qml->mainView()->rootContext();

    p.qml->setModel(PublishedModel::Photos, newModel(
        QStringLiteral("sortId,name,thumb_url,image_url,image_storage_size,image_pixel_size,selected_flag")));
    context->setContextProperty(QStringLiteral("photoListModel"), p.qml->model(PublishedModel::Photos));
    p.qml->setModel(PublishedModel::Audio, newModel(QLatin1String(kMediaRoles)));
    context->setContextProperty(QStringLiteral("audioListModel"), p.qml->model(PublishedModel::Audio));
    p.qml->setModel(PublishedModel::Video, newModel(QLatin1String(kMediaRoles)));
    context->setContextProperty(QStringLiteral("videoListModel"), p.qml->model(PublishedModel::Video));
    // Like the motions model, this one is entered into d->qml without a context property.
    p.qml->setModel(PublishedModel::Shortcuts, newModel(QStringLiteral("function,key,display_command")));

    // The plugins object is needed on the next line, earlier than the place in initQml that also
    // makes it, so it is made here if missing.
    if (!d->services->plugins())
        d->services->setPlugins(new CKv3rdPlugins(this));
    d->services->plugins()->initQmlContext(context, QStringLiteral("Filter"));

    p.qml->setModel(PublishedModel::AdjustPens,
                    newModel(QStringLiteral("btnChecked,activeicon,icon,tooltext,type,erase_type,tiptext")));
    context->setContextProperty(QStringLiteral("adjustPenListModel"), p.qml->model(PublishedModel::AdjustPens));

    // Each kind gets two new models. For "aiimage" they are published as "aiimageListModel" and
    // "aiimageItemModel", then entered into d->qml together under "aiimage".
    for (const MaterialKind &kind : listModelKinds()) {
        CObjectListModel *list = newModel(kind.listRoles);
        CObjectListModel *items = newModel(kind.itemRoles);
        context->setContextProperty(QLatin1String(kind.listName), list);
        context->setContextProperty(QLatin1String(kind.itemName), items);
        p.qml->addListModels(QLatin1String(kind.kind), list, items);
    }
}

void CKVMainWindow::initMaterialModels()
{
    CKVMainWindowPrivate &p = *d;
    QQmlContext *context = p.qml->mainView()->rootContext();
    // The same steps as the loop in initListModels, on the longer table. For "smart" the list
    // model gets the category roles, and the item model gets the base item roles plus
    // puzzleParams.
    for (const MaterialKind &kind : materialKinds()) {
        CObjectListModel *list = newModel(kind.listRoles);
        CObjectListModel *items = newModel(kind.itemRoles);
        context->setContextProperty(QLatin1String(kind.listName), list);
        context->setContextProperty(QLatin1String(kind.itemName), items);
        p.qml->addListModels(QLatin1String(kind.kind), list, items);
    }
    // The font helper receives the same root context, so its model lives beside the material
    // models.
    CTextFontHelper::instance()->initFontModel(context);
}

// Not called from initQml. It needs the main view, so it has to follow initQml, and it should run
// once: a second run would connect the signals below again and repeat each notice.
void CKVMainWindow::initTextMaterialModels()
{
    CKVMainWindowPrivate &p = *d;
    QQmlContext *context = p.qml->mainView()->rootContext();
    const QString textKind = QStringLiteral("text_material");

    // The text kind has four models where the table kinds have two: two for classes, with equal
    // roles, and the usual list and item pair.
    CObjectListModel *classes = newModel(QLatin1String(kClassRoles));
    CObjectListModel *classTexts = newModel(QLatin1String(kClassRoles));
    CObjectListModel *list = newModel(QLatin1String(kCategoryRoles));
    // "downloadCountv" is the role name the text material pages bind to.
    CObjectListModel *items =
        newModel(QStringLiteral("id,sname,content,file,url,label,jsonPath,likeCount,downloadCountv,flag,subList"));
    context->setContextProperty(QStringLiteral("textMaterialClassModel"), classes);
    context->setContextProperty(QStringLiteral("textMaterialClassTextModel"), classTexts);
    context->setContextProperty(QStringLiteral("textMaterialListModel"), list);
    context->setContextProperty(QStringLiteral("textMaterialItemModel"), items);
    // Classes and lists are entered by separate calls but under the same key, so one kind string
    // leads to all four.
    p.qml->addClassModels(textKind, classes, classTexts);
    p.qml->addListModels(textKind, list, items);

    CObjectListModel *aiTextClasses = newModel(QLatin1String(kClassRoles));
    context->setContextProperty(QStringLiteral("aitextClassModel"), aiTextClasses);
    // This kind has a class model alone, with no list or item models made here.
    p.qml->addClassModel(QStringLiteral("ai_text"), aiTextClasses);

    // The material models get a function to ask instead of a stored answer. The parameter manager
    // is queried at each call, so a later change in what is enabled is seen.
    p.materialModels->setFunctionEnabled(
        [](const QString &name) { return CFuncParamManage::GetInstance()->getFuncEnable(name); });
    // The three notices are repeated as signals of the window, so that listeners need not know the
    // object that sends them.
    connect(p.materialModels.get(), &CMaterialListModels::notifyListModelCreated, this,
            &CKVMainWindow::notifyListModelCreated);
    connect(p.materialModels.get(), &CMaterialListModels::notifyItemModelChanged, this,
            &CKVMainWindow::notifyItemModelChanged);
    connect(p.materialModels.get(), &CMaterialListModels::notifyItemModelModifyed, this,
            &CKVMainWindow::notifyItemModelModifyed);
}

// Run this after initQml: it needs the main view's engine, and the two controls at the end are
// passed over without notice if they have not been made.
void CKVMainWindow::registerImageProviders()
{
    QQmlEngine *engine = d->qml->mainView()->engine();
    engine->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    // The pointer is also kept in d->qml so that other code can get at the provider. The engine
    // owns the object from the next line on, so that pointer is good only while the engine lives.
    d->qml->setAttributeHistogram(new WatermarkImageProvider);
    engine->addImageProvider(QStringLiteral("AttributeHistogram"), d->qml->attributeHistogram());
    if (d->uiControls.adjustLayerControl)
        d->uiControls.adjustLayerControl->initImageProvider(engine);
    if (d->uiControls.toningControl)
        d->uiControls.toningControl->registerImageProvider(engine, true);
}

// Makes the small tips view as a child of the window, loads its page and leaves it hidden.
void CKVMainWindow::createPortraitEditTipsView()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    auto *view = new QQuickWidget(this);
    d->qml->setTipsView(view);
    // A see-through QQuickWidget needs this attribute, the stacking attribute below and the
    // transparent clear color together. Without one of them the widgets underneath do not show
    // through properly.
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setAttribute(Qt::WA_AlwaysStackOnTop);
    // The base size of 387 by 50 is scaled by the two ratios and the fraction is cut off. With
    // both ratios at 1.5 the view is 580 by 75, since 580.5 becomes 580.
    view->setGeometry(0, 0, int(setting->getObjectWidthRatio() * 387), int(setting->getObjectHeightRatio() * 50));
    view->setClearColor(Qt::transparent);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->setAttribute(Qt::WA_AcceptTouchEvents);

    prepareEngine(view->engine());
    // This view has its own engine, and an engine deletes its providers. A new provider is
    // therefore needed; the main engine's one cannot be added here as well.
    view->engine()->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    QQmlContext *context = view->rootContext();
    // Only these four names are published for the tips page. If it comes to use another name from
    // the main view, such as "layerController", that name must be added here.
    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appInstance"), CKVAppInstance::GetInstance());
    context->setContextProperty(QStringLiteral("appSetting"), setting);
    context->setContextProperty(QStringLiteral("appMainWindow"), this);
    // Loaded after the providers and the names are in place, so the page's first bindings already
    // find them.
    view->setSource(QUrl(QStringLiteral("qrc:///qml/KvAnimatedPortraitEditTips.qml")));
    view->hide();
}

void CKVMainWindow::closePortraitEditTips()
{
    d->qml->closePortraitTips();
}

QQuickWidget *CKVMainWindow::mainView() const
{
    return d->qml->mainView();
}

QQuickWidget *CKVMainWindow::portraitEditTipsView() const
{
    return d->qml->tipsView();
}

// Holds the warnings of both engines, since prepareEngine sends them to the same d->qml.
QStringList CKVMainWindow::qmlWarnings() const
{
    return d->qml->warnings();
}
