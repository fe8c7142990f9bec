#include "mainwindow/KVMainWindowPrivate.h"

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
#include "objects/KVEduController.h"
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

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickWidget>

namespace {

const char kCategoryRoles[] = "catagoryId,name,parentId,ename,description";
const char kItemRoles[] = "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,subList";
const char kClassRoles[] = "cid,sort,parentid,cname,iconname,ename,limit";
const char kMediaRoles[] =
    "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,subList,playstate,idx";
const char kAiListRoles[] = "listName";
const char kPuzzleItemRoles[] = "downloadCount,file,flag,id,label,likeCount,sname,subList,url,puzzleParams";

struct MaterialKind
{
    const char *kind;
    const char *listName;
    const char *itemName;
    QString listRoles;
    QString itemRoles;
};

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

CObjectListModel *newModel(const QString &roles)
{
    auto *model = new CObjectListModel;
    model->initRoles(roles);
    return model;
}

// Enters the kind's model into a model map; a model it replaces goes too.
void insertModel(QMap<QString, CObjectListModel *> &map, const QString &kind, CObjectListModel *model)
{
    if (CObjectListModel *earlier = map.value(kind))
        earlier->deleteLater();
    map.insert(kind, model);
}

} // namespace

void publishAIModels(QQmlContext *context)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CAIGCController *aigc = instance->getAIGCController();
    context->setContextProperty(QStringLiteral("AIGCStyleModel"), aigc ? aigc->getAIGCStyleModel() : nullptr);
    context->setContextProperty(QStringLiteral("AIGCStyleModelTurbo"),
                                aigc ? aigc->getAIGCStyleModelTurbo() : nullptr);
    CZoRTAIController *realTimeAI = instance->getRTAIController();
    CAITaskScheduler *scheduler = realTimeAI ? realTimeAI->getAITaskScheduler() : nullptr;
    context->setContextProperty(QStringLiteral("pcAITaskScheduler"), scheduler);
    context->setContextProperty(QStringLiteral("pcAITaskSchedulerSetting"),
                                scheduler ? scheduler->getTaskSchedulerSetting() : nullptr);
    context->setContextProperty(QStringLiteral("RTAIGCListModel"),
                                scheduler ? scheduler->getSuccessTaskHistoryList() : nullptr);
}

void CKVMainWindow::prepareEngine(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qml/imports"));
    connect(engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            d->qml.warnings.append(warning.toString());
            writeLog(QStringLiteral("qml:") + warning.toString());
        }
    });
}

void CKVMainWindow::initQml()
{
    MainWindowQmlState &q = d->qml;
    q.mainView = new QQuickWidget;
    q.mainView->setResizeMode(QQuickWidget::SizeRootObjectToView);
    prepareEngine(q.mainView->engine());

    QQmlContext *context = q.mainView->rootContext();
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
    CMultiPageController *pages = instance->getMultiPageController();
    context->setContextProperty(QStringLiteral("multiPageController"), pages);
    context->setContextProperty(QStringLiteral("multiPageModel"), pages ? pages->getMultiPageModel() : nullptr);
    context->setContextProperty(QStringLiteral("multiPageSelectedModel"),
                                pages ? pages->getMultiPageSelectedModel() : nullptr);

    q.documentList.reset(newModel(QStringLiteral("restore,name,path,modify,colorspace,channelName")));
    context->setContextProperty(QStringLiteral("documentListModel"), q.documentList.get());
    q.motionList.reset(newModel(QStringLiteral("guid,name,image_url,used,duration")));
    CURSaveTaskScheduler *records = instance->getURSaveTaskScheduler();
    context->setContextProperty(QStringLiteral("fileRecordsModel"), records ? records->getRecordsModel() : nullptr);
    context->setContextProperty(QStringLiteral("urSaveTaskScheduler"), records);

    q.toolTip = new ToolTip(this);
    q.toolTip->setToolTipFont(setting->getFontFamily());
    context->setContextProperty(QStringLiteral("mtoolTip"), q.toolTip);

    initListModels();
    initMaterialModels();

    q.historyList.reset(newModel(QStringLiteral("action_index,action_name,action_done")));
    context->setContextProperty(QStringLiteral("historyListModel"), q.historyList.get());
    CAIGCController *aigc = instance->getAIGCController();
    context->setContextProperty(QStringLiteral("AIGCController"), aigc);
    context->setContextProperty(QStringLiteral("AIGCBaseInfo"), aigc ? aigc->getAIGCBaseInfo() : nullptr);
    context->setContextProperty(QStringLiteral("frontendController"), instance->getFrontendController());
    context->setContextProperty(QStringLiteral("ZoToolController"), instance->getToolController());
    context->setContextProperty(QStringLiteral("ZoRTAIController"), instance->getRTAIController());
    publishAIModels(context);
    context->setContextProperty(QStringLiteral("SlicingController"), instance->getSlicingController());
    if (CKVVPController *vp = instance->getVPController())
        vp->initBlockTypeModel(context);

    MainWindowServices &s = d->services;
    if (!s.plugins)
        s.plugins = new CKv3rdPlugins(this);
    context->setContextProperty(QStringLiteral("psdPlugins"), s.plugins);
    if (!s.colorspaceControl)
        s.colorspaceControl = new CKvColorspaceUIControl(this, s.framework);
    if (!s.toningControl) {
        s.toningControl = new CKvToningUIControl(this, context);
        s.toningControl->setEffectWorker(s.imageEffectWorker);
        connect(s.toningControl, &CKvToningUIControl::notifyPreviewImage, this, &CKVMainWindow::notifyPreviewImage);
        connect(s.toningControl, &CKvToningUIControl::callQmlRefeshImg, this, &CKVMainWindow::callQmlRefeshImg);
    }
    if (!s.adjustLayerControl) {
        s.adjustLayerControl = new CKvAdjustLayerUIControl(this, context);
        CKvAdjustLayerUIControl *adjust = s.adjustLayerControl;
        connect(adjust, &CKvAdjustLayerUIControl::upDateMixMode, this, &CKVMainWindow::upDateMixMode);
        connect(adjust, &CKvAdjustLayerUIControl::notifyClickAdjustLayer, this, &CKVMainWindow::notifyClickAdjustLayer);
        connect(adjust, &CKvAdjustLayerUIControl::notifyPreviewImage, this, &CKVMainWindow::notifyPreviewImage);
        connect(adjust, &CKvAdjustLayerUIControl::callQmlRefeshImg, this, &CKVMainWindow::callQmlRefeshImg);
    }
    if (!s.layerStyleControl) {
        s.layerStyleControl = new CKvLayerStyleUIControl(this, context);
        connectLayerStyleHost(s.layerStyleControl);
    }
    if (!s.chooseLayer)
        s.chooseLayer = new CKvChooseLayer(this, context);
    if (!s.warpControl)
    {
        s.warpControl = new CKvWarpUIControl(this, s.framework, context);
        attachWarpHost();
    }
    attachChannelControl(context);
    context->setContextProperty(QStringLiteral("layerListController"), layers);
}

void CKVMainWindow::initListModels()
{
    MainWindowQmlState &q = d->qml;
    QQmlContext *context = q.mainView->rootContext();

    q.photoList.reset(newModel(
        QStringLiteral("sortId,name,thumb_url,image_url,image_storage_size,image_pixel_size,selected_flag")));
    context->setContextProperty(QStringLiteral("photoListModel"), q.photoList.get());
    q.audioList.reset(newModel(QLatin1String(kMediaRoles)));
    context->setContextProperty(QStringLiteral("audioListModel"), q.audioList.get());
    q.videoList.reset(newModel(QLatin1String(kMediaRoles)));
    context->setContextProperty(QStringLiteral("videoListModel"), q.videoList.get());
    q.shortcutList.reset(newModel(QStringLiteral("function,key,display_command")));

    if (!d->services.plugins)
        d->services.plugins = new CKv3rdPlugins(this);
    d->services.plugins->initQmlContext(context, QStringLiteral("Filter"));

    q.adjustPenList.reset(newModel(QStringLiteral("btnChecked,activeicon,icon,tooltext,type,erase_type,tiptext")));
    context->setContextProperty(QStringLiteral("adjustPenListModel"), q.adjustPenList.get());

    for (const MaterialKind &kind : listModelKinds()) {
        CObjectListModel *list = newModel(kind.listRoles);
        CObjectListModel *items = newModel(kind.itemRoles);
        context->setContextProperty(QLatin1String(kind.listName), list);
        context->setContextProperty(QLatin1String(kind.itemName), items);
        insertModel(q.listModels, QLatin1String(kind.kind), list);
        insertModel(q.itemModels, QLatin1String(kind.kind), items);
    }
}

void CKVMainWindow::initMaterialModels()
{
    MainWindowQmlState &q = d->qml;
    QQmlContext *context = q.mainView->rootContext();
    for (const MaterialKind &kind : materialKinds()) {
        CObjectListModel *list = newModel(kind.listRoles);
        CObjectListModel *items = newModel(kind.itemRoles);
        context->setContextProperty(QLatin1String(kind.listName), list);
        context->setContextProperty(QLatin1String(kind.itemName), items);
        insertModel(q.listModels, QLatin1String(kind.kind), list);
        insertModel(q.itemModels, QLatin1String(kind.kind), items);
    }
    CTextFontHelper::instance()->initFontModel(context);
}

void CKVMainWindow::initTextMaterialModels()
{
    MainWindowQmlState &q = d->qml;
    QQmlContext *context = q.mainView->rootContext();
    const QString textKind = QStringLiteral("text_material");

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
    insertModel(q.classModels, textKind, classes);
    insertModel(q.classTextModels, textKind, classTexts);
    insertModel(q.listModels, textKind, list);
    insertModel(q.itemModels, textKind, items);

    CObjectListModel *aiTextClasses = newModel(QLatin1String(kClassRoles));
    context->setContextProperty(QStringLiteral("aitextClassModel"), aiTextClasses);
    insertModel(q.classModels, QStringLiteral("ai_text"), aiTextClasses);
}

void CKVMainWindow::registerImageProviders()
{
    QQmlEngine *engine = d->qml.mainView->engine();
    engine->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    d->qml.attributeHistogram = new WatermarkImageProvider;
    engine->addImageProvider(QStringLiteral("AttributeHistogram"), d->qml.attributeHistogram);
    if (d->services.adjustLayerControl)
        d->services.adjustLayerControl->initImageProvider(engine);
    if (d->services.toningControl)
        d->services.toningControl->registerImageProvider(engine, true);
}

void CKVMainWindow::createPortraitEditTipsView()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    auto *view = new QQuickWidget(this);
    d->qml.tipsView = view;
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setAttribute(Qt::WA_AlwaysStackOnTop);
    view->setGeometry(0, 0, int(setting->getObjectWidthRatio() * 387), int(setting->getObjectHeightRatio() * 50));
    view->setClearColor(Qt::transparent);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->setAttribute(Qt::WA_AcceptTouchEvents);

    prepareEngine(view->engine());
    view->engine()->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    QQmlContext *context = view->rootContext();
    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appInstance"), CKVAppInstance::GetInstance());
    context->setContextProperty(QStringLiteral("appSetting"), setting);
    context->setContextProperty(QStringLiteral("appMainWindow"), this);
    view->setSource(QUrl(QStringLiteral("qrc:///qml/KvAnimatedPortraitEditTips.qml")));
    view->hide();
}

void CKVMainWindow::closePortraitEditTips()
{
    d->ui.portraitTipsClosedByUser = true;
    if (d->qml.tipsView)
        d->qml.tipsView->hide();
}

QQuickWidget *CKVMainWindow::mainView() const
{
    return d->qml.mainView;
}

QQuickWidget *CKVMainWindow::portraitEditTipsView() const
{
    return d->qml.tipsView;
}

QStringList CKVMainWindow::qmlWarnings() const
{
    return d->qml.warnings;
}
