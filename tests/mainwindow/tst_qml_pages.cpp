// Every fixed dialog page through the real dialog host: it loads without a
// warning, each control the keyboard reaches has a name and Tab reaches it,
// nothing sticks out of its parent, no text is cut or spills over, and Escape
// cancels the pages that have a Cancel. All pages again on the smallest
// supported screen with larger type and texts 40 % longer.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QtTest>

namespace {

// Gives the name a screen reader would get. An attached Accessible object decides alone: if it is
// there with an empty name, the result is empty and the text of a button is not tried.
QString accessibleName(QQuickItem *item)
{
    // Attached objects are plain QObject children, so children() finds them where childItems()
    // would not. The class is private to Qt Quick, hence the comparison by class name.
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    // Buttons and check boxes speak their text.
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString();
    // Empty means that no name was found, which checkPage reports as a failure for a control that
    // Tab can reach.
    return QString();
}

// Walks up to the root because opacity is not passed down in the item's own value: a child with
// opacity 1 inside a parent with opacity 0 cannot be seen, though the child alone looks fine.
bool shown(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || !up->isEnabled() || up->opacity() <= 0.0)
            return false;
    }
    return true;
}

// Goes depth first with the parent before its children, so the first entry is the first control in
// tree order. checkPage starts its Tab round there.
void collectFocusable(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->activeFocusOnTab() && shown(item))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectFocusable(child, out);
}

// Builds the label used in fault messages from class, object name and text, leaving out what is
// empty, for example: QQuickText caption "Depth".
QString describe(QQuickItem *item)
{
    QString text = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        text += QLatin1Char(' ') + item->objectName();
    // property() gives an invalid value for an item without a text property, so any kind of item
    // can be described.
    const QVariant label = item->property("text");
    if (label.isValid() && !label.toString().isEmpty())
        text += QStringLiteral(" \"") + label.toString() + QLatin1Char('"');
    return text;
}

// Unlike shown, this looks at the item's own opacity and size and not at its ancestors;
// checkLayout has already turned back at a transparent one. Items without width or height have no
// box to compare and drop out here.
bool drawn(QQuickItem *item)
{
    return item->isVisible() && item->opacity() > 0.0 && item->width() > 0.0 && item->height() > 0.0;
}

// Texts must fit their boxes: cut only where the page lets them elide, never
// wider or taller than the box.
void checkText(QQuickItem *item, QStringList &faults)
{
    // inherits() also accepts types derived from Text in QML, whose class names differ. Input
    // fields are not QQuickText and are left alone, as are empty texts.
    if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty())
        return;
    // One pixel for rounding of font measures: in a box 100 wide, a text of 100.8 passes and one
    // of 101.5 is a fault.
    const qreal slack = 1.0;
    // A page declares elidesOnPurpose on texts that may be shortened. Where the property is
    // missing it reads as false, so an elided text is a fault unless the page says otherwise.
    if (item->property("truncated").toBool() && !item->property("elidesOnPurpose").toBool())
        faults << QStringLiteral("cut text: ") + describe(item);
    if (item->property("contentWidth").toReal() > item->width() + slack)
        faults << QStringLiteral("text wider than its box: ") + describe(item);
    if (item->property("contentHeight").toReal() > item->height() + slack)
        faults << QStringLiteral("text taller than its box: ") + describe(item);
}

// Children stay inside their parents (scrolled content and clipped parents
// excepted), and the items a layout places do not overlap.
void checkLayout(QQuickItem *item, QStringList &faults)
{
    // Returning here leaves out the whole subtree, so hidden pages, closed sections and fully
    // transparent items are not measured until they are shown.
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    checkText(item, faults);
    QQuickItem *parent = item->parentItem();
    // The content item of a Flickable is usually larger than the view it scrolls in, so it is
    // excused. The exception covers direct children only; items further down are still measured
    // against their own parents.
    if (parent && drawn(item) && drawn(parent) && !parent->clip() && !parent->inherits("QQuickFlickable")) {
        // Mapping the rectangle, rather than using x, y and size, takes scale and rotation into
        // account: a turned item is judged by the box around it.
        const QRectF box = item->mapRectToItem(parent, QRectF(0, 0, item->width(), item->height()));
        // The parent's box is widened by one pixel on each side. In a parent 200 wide a child may
        // reach from -1 to 201; one that ends at 202 is reported.
        if (!QRectF(0, 0, parent->width(), parent->height()).adjusted(-1, -1, 1, 1).contains(box))
            faults << QStringLiteral("outside its parent: ") + describe(item) + QStringLiteral(" in ") + describe(parent);
    }
    const QList<QQuickItem *> children = item->childItems();
    // Matches by part of the class name, such as QQuickColumnLayout or QQuickGridLayout. Elsewhere
    // children may lie on top of each other on purpose, as a label does on its background, so no
    // overlap is looked for.
    if (QByteArray(item->metaObject()->className()).contains("Layout")) {
        for (int i = 0; i < children.size(); ++i) {
            // Starting behind i compares each pair once and no item with itself.
            for (int j = i + 1; j < children.size(); ++j) {
                if (!drawn(children.at(i)) || !drawn(children.at(j)))
                    continue;
                // Both rectangles are in the coordinates of the common parent, so they can be
                // intersected without mapping.
                const QRectF overlap = QRectF(children.at(i)->position(), children.at(i)->size())
                                           .intersected(QRectF(children.at(j)->position(), children.at(j)->size()));
                // Both directions must exceed one pixel. Neighbours that share an edge, or overlap
                // by half a pixel after rounding, have a thin overlap and pass.
                if (overlap.width() > 1.0 && overlap.height() > 1.0)
                    faults << QStringLiteral("overlapping: ") + describe(children.at(i)) + QStringLiteral(" and ")
                                  + describe(children.at(j));
            }
        }
    }
    // The recursion comes last and hands on the same list, so one pass gathers the faults of the
    // whole page instead of stopping at the first.
    for (QQuickItem *child : children)
        checkLayout(child, faults);
}

// The smallest supported screen, type four steps larger and texts 40 % longer,
// for as long as it lives.
class SmallScreen
{
public:
    // Takes the window size in the initialiser list, before the body resizes it. The window is not
    // owned and must outlive this object, since the destructor resizes it again.
    SmallScreen(CKVMainWindow *window)
        : m_window(window)
        , m_size(window->size())
    {
        CKVAppSetting *store = CKVAppSetting::GetInstance();
        m_screen = QSize(store->getScreenWidth(), store->getScreenHeight());
        // Must be read before the next calls, because fontPlus() is worked out from it: a saved
        // value of 0 sets 4. Two of these objects alive together would add up to 8.
        m_plus = store->getFontPlusSize();
        store->useScreenSize(QSize(1024, 768));
        store->setFontPlusSize(fontPlus());
        // Switched on for the whole program, as the translator is shared. Pages opened afterwards
        // get the longer texts.
        CKVTranslator::GetInstance()->setPseudoTranslation(true);
        m_window->resize(1024, 768);
    }
    // Puts back the saved values and not fixed defaults, so the functions that follow meet the
    // settings the program started with. This also runs when a failed check leaves a test early.
    ~SmallScreen()
    {
        CKVTranslator::GetInstance()->setPseudoTranslation(false);
        CKVAppSetting *store = CKVAppSetting::GetInstance();
        store->setFontPlusSize(m_plus);
        store->useScreenSize(m_screen);
        m_window->resize(m_size);
    }

    // Worked out from the saved size, not the current setting, so a test can compare the two and
    // notice a page that changed the setting.
    int fontPlus() const { return m_plus + 4; }

private:
    CKVMainWindow *m_window;
    QSize m_size;
    QSize m_screen;
    int m_plus = 0;
};

} // namespace

// Feeds one table of pages to one routine, checkPage, at two sizes. The page, its data and the
// expected behaviour come from the row, the rectangle from the calling function. The main window
// is shared by the rows, so a page that leaves settings or dialogs behind would disturb the next;
// init and cleanup guard against that.
class TestQmlPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
        // The window has to be on screen and active before a page opens, because Qt Quick gives
        // active focus to an item only in an active window. Without it the Tab checks would fail
        // on a sound page.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window);
        QTRY_VERIFY(m_window->isActiveWindow());
    }

    void cleanupTestCase()
    {
        // Goes before the window, since the destructor of SmallScreen still resizes it.
        m_smallScreen.reset();
        delete m_window;
        mwtest::stopProgram();
    }

    // The smallest screen of smallScreenPage stays up over its rows: each
    // change of type size, screen or window size lays the main view out
    // afresh, which took most of the time when done and undone for every page.
    // Every other function gets the window as initTestCase left it.
    void init()
    {
        if (qstrcmp(QTest::currentTestFunction(), "smallScreenPage") != 0)
            m_smallScreen.reset();
    }

    // Runs after each row, also when a failed check has left the function early, which is why the
    // closing stands here and not at the end of checkPage. Handling events afterwards lets the
    // work posted by closing finish before the next row.
    void cleanup()
    {
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
    }

    void page_data()
    {
        // The name is the path of the page below the QML folder and also the key for dialogView,
        // waitDialogResult and the message filter. pageData is a list of key=value pairs joined
        // with &, as in a web query.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pageData");
        QTest::addColumn<bool>("modal");
        // False leaves out the check that Escape gives "cancel". The layout, name, Tab and message
        // checks apply to each row alike.
        QTest::addColumn<bool>("hasCancel");
        QTest::newRow("eps options") << "KvOpenEPSOption.qml" << "" << true << true;
        QTest::newRow("jpeg options") << "KvJPGOptionDlg.qml" << "filePath=/tmp/a.jpg" << true << true;
        QTest::newRow("print, document") << "KvPrint.qml" << "docType=normalImg" << true << true;
        QTest::newRow("print, collage") << "KvPrint.qml" << "docType=puzzleImg" << true << true;
        QTest::newRow("new picture") << "KvNewImage.qml" << "" << true << true;
        QTest::newRow("settings") << "KvSetup.qml" << "" << true << true;
        // Long profile and file names give the fit checks real widths to measure; a page that
        // passes with short names may still cut these.
        QTest::newRow("profile mismatch")
            << "KvColorSpaceMismatch.qml"
            << "fileName=a rather long picture na... .jpeg&colorMode=RGB&srcIccName=Wide Gamut RGB "
               "&dstIccName=sRGB IEC61966-2.1 RGB - sRGB IEC61966-2.1"
            << true << true;
        QTest::newRow("profile missing") << "KvColorSpaceMissing.qml" << "fileName=plain.png&colorMode=CMYK&dstIccName=Artifex CMYK SWOP Profile"
                                         << true << true;
        QTest::newRow("file info") << "KvExifInfo.qml" << "" << true << true;
        QTest::newRow("messages") << "KvMessage.qml" << "" << false << true;
        QTest::newRow("log-in") << "KvLoginDlg.qml" << "" << true << true;
        QTest::newRow("my account") << "KvMyInfo.qml" << "" << false << true;
        // The same page twice, with and without picResource: what a page shows may depend on its
        // data, so one row for each file is not enough.
        QTest::newRow("share, page") << "KvShareImage.qml" << "picResource=edit" << true << true;
        QTest::newRow("share, batch picture") << "KvShareImage.qml" << "" << true << true;
        QTest::newRow("phone transfer") << "KvPhoneTransfer.qml" << "" << false << true;
        QTest::newRow("pdf pages") << "KvPdfFileOpenDialog.qml" << "file=/tmp/a.pdf" << true << true;
        QTest::newRow("raw options") << "KvRawImageOpen.qml" << "" << true << true;
        QTest::newRow("busy page") << "KvProgressBar.qml" << "" << false << false;
        // These rows share one page and differ in the effectid alone, so a change to that page has
        // to hold for each of them.
        QTest::newRow("effect settings, blur") << "KvObjectSetting.qml" << "effectid=e-1-3" << false << true;
        QTest::newRow("effect settings, ripple") << "KvObjectSetting.qml" << "effectid=e-2-4" << false << true;
        QTest::newRow("effect settings, tint") << "KvObjectSetting.qml" << "effectid=f-1-2" << false << true;
        QTest::newRow("effect settings, yellow wash") << "KvObjectSetting.qml" << "effectid=f-2-7" << false << true;
        QTest::newRow("effect list") << "KvObjectEffectPanel.qml" << "" << false << true;
        QTest::newRow("filter list") << "KvObjectFilterPanel.qml" << "" << false << true;
        QTest::newRow("filter plug-ins") << "KvObjectEffectPlugin.qml" << "" << false << true;
        QTest::newRow("upload to album") << "KvUploadToAlbum.qml" << "picResource=edit" << true << true;
        QTest::newRow("export with plug-ins") << "KvUploadToAlbum.qml" << "picResource=edit&section=plugins" << true << true;
        QTest::newRow("frosted glass") << "KvObjectFrostedGlass.qml" << "" << true << true;
        QTest::newRow("add noise") << "KvObjectAddNoise.qml" << "" << true << true;
        QTest::newRow("radial blur") << "KvObjectRadialBlur.qml" << "" << false << true;
        QTest::newRow("focus blur") << "KvObjectSettingEffectFocusBlur.qml" << "" << false << true;
        QTest::newRow("blur preview, unsharp mask") << "KvObjectBlurPreview.qml" << "eid=e-e-1&imgWidth=800&imgHeight=600" << true << true;
        QTest::newRow("linear blur") << "KvObjectLinearBlur.qml" << "" << true << true;
        QTest::newRow("colored pencil") << "KvObjectColoredPencil.qml" << "" << true << true;
        QTest::newRow("tricolor poster") << "KvObjectTricolorPoster.qml" << "" << true << true;
        QTest::newRow("square lattice") << "KvObjectSquareLattice.qml" << "" << true << true;
        QTest::newRow("halftone") << "KvObjectHalftone.qml" << "" << true << true;
        QTest::newRow("spherical deformation") << "KvObjectCircleTransform.qml" << "" << false << true;
        QTest::newRow("polar projection") << "KvObjectStereographicProjection.qml" << "" << true << true;
        QTest::newRow("stylize") << "KvObjectSettingEffectCustomStylize.qml" << "optype=color&opkey=effectcolor&opColor="
                                 << false << true;
        QTest::newRow("text warp") << "KvTextWarp.qml" << "" << true << true;
        // The fonts are counted in count and numbered from 0, so a third font would need count=3
        // and a font_name2.
        QTest::newRow("missing fonts") << "KvTextFontNotFound.qml" << "count=2&font_name0=Gone Sans&font_name1=Lost Serif"
                                       << true << true;
        QTest::newRow("font manager") << "KvTextFontReplaceManage.qml" << "" << true << true;
        QTest::newRow("art text") << "KvArtTextPanel.qml" << "" << false << true;
        QTest::newRow("picture adjustments") << "KvRightPanelObjcetAdjust.qml" << "" << false << true;
        QTest::newRow("text font and size") << "KvTextPanel.qml" << "kind=text" << false << true;
        QTest::newRow("writing materials") << "KvTextMaterialList.qml" << "" << false << true;
        QTest::newRow("brightness and contrast") << "KvObjectPhotoBrightness.qml" << "" << true << true;
        QTest::newRow("colour balance") << "KvObjectPhotoColorBalance.qml" << "" << true << true;
        QTest::newRow("hue and saturation") << "KvObjectPhotoHueSaturation.qml" << "" << true << true;
        QTest::newRow("levels") << "KvColorLevelSetting.qml" << "" << true << true;
        QTest::newRow("black and white") << "KvObjectPhotoBlackAndWhite.qml" << "" << true << true;
        QTest::newRow("exposure") << "KvObjectPhotoExposure.qml" << "" << true << true;
        QTest::newRow("threshold") << "KvThresholdValue.qml" << "" << true << true;
        QTest::newRow("natural saturation") << "KvObjectPhotoNaturalSaturation.qml" << "" << true << true;
        QTest::newRow("tone separation") << "KvObjectPhotoToneSeparation.qml" << "" << true << true;
        QTest::newRow("shadows and highlights") << "KvObjectPhotoShadowHighLight.qml" << "" << true << true;
        QTest::newRow("selective colour") << "KvObjectPhotoOptionalColor.qml" << "" << true << true;
        QTest::newRow("curves") << "KvObjectPhotoCurve.qml" << "optype=bright" << true << true;
        QTest::newRow("binarization") << "KvBinarizationSetting.qml" << "" << true << true;
        // Two rows for one page: a picture of 800 by 600 with dealwith=false, and one of 4000 by
        // 3000 with dealwith=true for the state named in the tag.
        QTest::newRow("super resolution") << "KvObjectSettingOnlineSuperPoints.qml" << "dealwith=false&width=800&height=600"
                                          << true << true;
        QTest::newRow("super resolution, picture too large")
            << "KvObjectSettingOnlineSuperPoints.qml" << "dealwith=true&width=4000&height=3000" << true << true;
        QTest::newRow("smart beauty") << "KvOpenSmartBeautyDialog.qml"
                                      << "strAppID=2&image_width=0&image_heigth=0&image_size=0" << true << true;
        QTest::newRow("new adjustment layer") << "KvObjAdjustLayer.qml" << "" << false << true;
        QTest::newRow("batch page") << "KvPageMoreMain.qml" << "" << false << false;
        QTest::newRow("batch transform") << "KvPageMoreBatchTransform.qml" << "" << false << false;
        QTest::newRow("batch rotate") << "KvPageMoreBatchRotate.qml" << "" << false << false;
        QTest::newRow("batch zoom") << "KvPageMoreBatchZoom.qml" << "" << false << false;
        QTest::newRow("divide slices") << "KvDevideSliceDialog.qml" << "" << true << true;
        QTest::newRow("edit slice") << "KvEditSlice.qml" << "" << true << true;
        QTest::newRow("export slices") << "KvExportSlicingDialog.qml" << "" << true << true;
        // These pages share a prefix and the same flags, so file and tag are put together: "Curve"
        // gives KvObjAdjustLayerCurve.qml and "adjustment layer Curve". A new adjustment page
        // needs just its ending here.
        for (const char *kind : {"Panel", "NoProperty", "ColorScales", "Brightness", "ColorBalance", "Curve", "ColorFill",
                                 "Gradient", "Hue", "Opposite", "Pattern", "ToneSeparation", "Threshold",
                                 "NaturalSaturation", "Exposure", "OptionalColor", "BlackAndWhite"}) {
            const QByteArray file = QByteArray("KvObjAdjustLayer") + kind + ".qml";
            const QByteArray tag = QByteArray("adjustment layer ") + kind;
            // QtTest keeps its own copy of the tag, so the local byte array may go at the end of
            // the pass.
            QTest::newRow(tag.constData()) << QString::fromLatin1(file) << "" << false << false;
        }
        QTest::newRow("colour selection") << "KvObjectPhotoColorSelectionDialog.qml"
                                          << "optype=color&opkey=pencolor&opColor=#ff00ff00" << false << true;
        QTest::newRow("layer mask") << "KvObjLayerMask.qml" << "" << false << true;
        QTest::newRow("custom mask") << "KvShowCustomMaskDialog.qml" << "picResource=edit" << true << true;
        QTest::newRow("mask setup") << "KvMaskSetupDlg.qml" << "imgWidth=800&imgHeight=400" << true << true;
        // Pages in subfolders are named with their path, and the same path is used to find the
        // dialog again.
        QTest::newRow("new variable") << "visualprogram/blocks/variable/CreateVariableDlg.qml"
                                      << "isModify=0&isPage=0" << true << true;
        QTest::newRow("new list") << "visualprogram/blocks/variable/CreateListDlg.qml" << "isModify=0&isPage=1"
                                  << true << true;
        QTest::newRow("new message") << "visualprogram/blocks/variable/CreateMsgDlg.qml" << "guid=" << true << true;
        QTest::newRow("delete messages") << "visualprogram/blocks/event/DeleteMsgDlg.qml" << "" << true << true;
        QTest::newRow("new custom block") << "visualprogram/blocks/procedures/CreateCustomBlockDlg.qml"
                                          << "isModify=0&isPage=1" << true << true;
        QTest::newRow("layer style") << "KvPsdLayerStyle.qml" << "" << true << true;
        // The page value names the inner page to open. The dialog and its result still go by the
        // outer name.
        QTest::newRow("layer style, bevel and emboss") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleBevelAndEmboss.qml" << true << true;
        QTest::newRow("layer style, stroke") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleStroke.qml" << true << true;
        QTest::newRow("layer style, inner shadow") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleInnerShadow.qml" << true << true;
        QTest::newRow("layer style, inner glow") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleInnerGlow.qml" << true << true;
        QTest::newRow("layer style, satin") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleSatin.qml" << true << true;
        QTest::newRow("layer style, colour overlay") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleColorOverlay.qml" << true << true;
        QTest::newRow("layer style, gradient overlay") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleGradientOverlay.qml" << true << true;
        QTest::newRow("layer style, pattern overlay") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStylePatternOverlay.qml" << true << true;
        QTest::newRow("layer style, outer glow") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleOuterGlow.qml" << true << true;
        QTest::newRow("layer style, drop shadow") << "KvPsdLayerStyle.qml" << "page=KvPsdLayerStyleProjection.qml" << true << true;
        QTest::newRow("layer style, texture box") << "KvPsdLayerStyleTextureBox.qml" << "" << true << true;
        QTest::newRow("layer style, pattern box") << "KvPsdLayerStylePatternBox.qml" << "" << true << true;
        QTest::newRow("canvas size and turns") << "KvCanvasAdjustProcessPanel.qml" << "" << false << true;
        QTest::newRow("crop") << "KvCanvasCuttingProcessPanel.qml" << "" << false << true;
        QTest::newRow("free warp grid") << "KvObjectPhotoTransformPanel.qml" << "type=warp" << false << true;
        QTest::newRow("control-point warp") << "KvObjectPhotoTransformPanel.qml" << "type=control_warp" << false << true;
        QTest::newRow("alpha channel options") << "KvChannelAlphaOption.qml"
                                               << "channelName=Alpha 1&indicate=1&color=#ff0000&transparent=50&index=4"
                                               << true << true;
        QTest::newRow("spot colour options") << "KvChannelSpotColorOption.qml"
                                             << "channelName=Spot 1&color=#00ff00&densty=40&index=5" << true << true;
        QTest::newRow("new alpha channel") << "KvChannelCreate.qml"
                                           << "channelName=Alpha 2&indicate=0&color=#000000&transparent=50" << true << true;
        QTest::newRow("new spot colour") << "KvChannelSpotColorCreate.qml" << "channelName= 1&color=#000000&densty=50"
                                         << true << true;
        QTest::newRow("copy channel") << "KvChannelCopy.qml" << "oriChannelName=Red&dstChannelName=Red copy 1" << true
                                      << true;
        QTest::newRow("shapes") << "areas/objects/KvShapePanel.qml" << "" << false << true;
        QTest::newRow("page fill") << "areas/objects/KvFillPanel.qml" << "target=page" << false << true;
        QTest::newRow("selection fill") << "areas/objects/KvFillPanel.qml" << "target=selection" << false << true;
        QTest::newRow("gradient fill") << "areas/objects/KvGradientPanel.qml" << "target=selection" << false << true;
        QTest::newRow("opacity") << "areas/objects/KvOpacityPanel.qml" << "value=40" << false << true;
        QTest::newRow("shadow") << "areas/objects/KvShadowPanel.qml" << "" << false << true;
        QTest::newRow("sound recording") << "KvAudioRecorder.qml" << "" << true << true;
        QTest::newRow("sound cutting") << "KvAudioCutting.qml" << "" << true << true;
        QTest::newRow("show settings") << "KvPresentationSetup.qml" << "" << true << true;
        QTest::newRow("video export") << "KvExportVideo.qml" << "" << true << true;
        QTest::newRow("costume play") << "KvAnimatedPortraitPlay.qml" << "" << true << true;
        QTest::newRow("costume export") << "KvExportPortrait.qml" << "" << true << true;
        QTest::newRow("animated image settings") << "KvAnimatedSetting.qml" << "" << false << false;
        QTest::newRow("costume list") << "KvAnimatedPortraitPanelVP.qml" << "" << false << false;
        QTest::newRow("costume entry") << "KvAnimatedPortraitItem.qml" << "" << false << false;
        QTest::newRow("costume strip") << "KvAnimatedPortraitPanel.qml" << "" << false << false;
        QTest::newRow("animated play settings") << "KvAnimatedPlaySetting.qml" << "" << false << false;
        QTest::newRow("animated play settings, programs") << "KvAnimatedPlaySettingVP.qml" << "" << false << false;
        QTest::newRow("convert to animated image") << "KvAnimatedMakerPanel.qml" << "" << false << false;
        QTest::newRow("animated kind") << "KvAnimatedTypePanel.qml" << "" << false << false;
        QTest::newRow("sound object settings") << "KvSoundObjectAttributePanel.qml" << "" << false << false;
        QTest::newRow("sound object panel") << "KvSoundObjectProcessPanel.qml" << "" << false << false;
        QTest::newRow("add sound") << "KvAddAudioProcessPanel.qml" << "" << false << false;
        QTest::newRow("online pictures") << "KvMaterialLibraryPanel.qml" << "" << false << false;
        QTest::newRow("add video") << "KvAddVideoProcessPanel.qml" << "" << false << false;
        QTest::newRow("local sounds") << "KvLocalAudioPage.qml" << "" << false << false;
        QTest::newRow("picture browser") << "KvBrowseCtrl.qml" << "oldPageIndex=0" << false << false;
        QTest::newRow("collage") << "PuzzleMain.qml" << "" << false << false;
        QTest::newRow("collage canvas") << "PuzzleCanvas.qml" << "" << false << false;
        QTest::newRow("collage cell") << "PuzzleImg.qml" << "" << false << false;
        QTest::newRow("batch page") << "KvPageMoreMain.qml" << "oldPageIndex=0" << false << false;
        QTest::newRow("batch picture grid") << "KvPageMorePicView.qml" << "" << false << false;
        QTest::newRow("batch crop") << "KvPageMoreBatchCrop.qml" << "" << false << false;
        QTest::newRow("batch rename") << "KvPageMoreBatchRename.qml" << "" << false << false;
        QTest::newRow("batch PDF") << "KvPageMoreBatchPdf.qml" << "" << false << false;
        QTest::newRow("batch PDF to pictures") << "KvPageMoreBatchPdf2Png.qml" << "" << false << false;
        QTest::newRow("batch video") << "KvPageMoreBatchVideo.qml" << "" << false << false;
        QTest::newRow("big crop preview") << "KvPageMoreCropPreview.qml" << "" << false << false;
        QTest::newRow("batch watermark") << "KvPageMoreBatchWatermark.qml" << "" << false << false;
        QTest::newRow("big watermark preview") << "KvPageMoreWaterMarkPreview.qml" << "" << false << false;
        QTest::newRow("batch presets") << "KvPageMoreBatchPreset.qml" << "" << false << false;
        QTest::newRow("recorded actions") << "KvActionReplay.qml" << "" << false << true;
        QTest::newRow("new action group") << "KvActionReplayNewGroup.qml" << "" << true << true;
        QTest::newRow("new recorded action") << "KvActionReplayNewAction.qml" << "" << true << true;
        QTest::newRow("local videos") << "KvLocalVideoPage.qml" << "" << false << false;
        QTest::newRow("text to speech") << "KvTextToSpeech.qml" << "" << true << true;
        QTest::newRow("motion paths") << "KvMotionPathSelection.qml" << "" << true << true;
        QTest::newRow("motion path button") << "KvEduMotionPathSelect.qml" << "" << false << false;
        QTest::newRow("video play settings") << "KvVideoObjectPlaySetting.qml" << "" << false << false;
        QTest::newRow("video object panel") << "KvVideoObjectSetting.qml" << "" << false << false;
    }

    // The place lies inside the 1280 x 800 window set by initTestCase: 100 + 560 = 660 across and
    // 100 + 600 = 700 down.
    void page() { checkPage(QRect(100, 100, 560, 600)); }

    // Uses the same rows, so a page added to page_data is tested on the small screen too and has
    // to pass at both sizes.
    void smallScreenPage_data() { page_data(); }

    // Over the whole 1024 × 768 window, as the dialogs open in the program.
    void smallScreenPage()
    {
        // Built by the first row and kept by init for the rest. It is made here because its
        // constructor must run after init has cleared any earlier one.
        if (!m_smallScreen)
            m_smallScreen = std::make_unique<SmallScreen>(m_window);
        // No page left the screen, the type or the window otherwise.
        QCOMPARE(m_window->size(), QSize(1024, 768));
        QCOMPARE(CKVAppSetting::GetInstance()->getScreenWidth(), 1024);
        QCOMPARE(CKVAppSetting::GetInstance()->getFontPlusSize(), m_smallScreen->fontPlus());
        // Shows that the longer texts are really on. Two letters are 40 % of the five in "Depth",
        // so the first two are repeated, and the brackets mark both ends: a text without them did
        // not come through the translator.
        QCOMPARE(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_NONE"), QStringLiteral("Depth")),
                 QStringLiteral("\u27e6DepthDe\u27e7"));
        checkPage(QRect(0, 0, 1024, 768));
    }

    // Each row gives a list page, the entry to choose in it and whether the small screen applies.
    // The settings page itself is the same for all rows.
    void settingPageAsTheListsOpenIt_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("small");
        QTest::newRow("blur from the effect list") << "KvObjectEffectPanel.qml" << "e-1-3" << false;
        QTest::newRow("ripple from the effect list") << "KvObjectEffectPanel.qml" << "e-3-2" << false;
        QTest::newRow("yellow wash from the filter list") << "KvObjectFilterPanel.qml" << "f-2-7" << false;
        QTest::newRow("solarize from the filter list") << "KvObjectFilterPanel.qml" << "f-2-9" << false;
        QTest::newRow("blur, smallest screen") << "KvObjectEffectPanel.qml" << "e-1-3" << true;
        QTest::newRow("solarize, smallest screen") << "KvObjectFilterPanel.qml" << "f-2-9" << true;
    }

    // The lists open an entry's page at a place and size of their own: its
    // controls and buttons fit in there.
    void settingPageAsTheListsOpenIt()
    {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(bool, small);
        // Freed when the function returns, on a failed check as well. It cannot meet the member of
        // the same type, as init resets that one before this function, and the type size would
        // otherwise grow twice.
        std::unique_ptr<SmallScreen> screen(small ? new SmallScreen(m_window) : nullptr);
        const QString page = QStringLiteral("KvObjectSetting.qml");
        m_window->showDialog(list, QString(), false, 100, 100, 560, 600);
        QQuickWidget *listView = m_window->dialogView(list);
        QVERIFY(listView);
        QCOMPARE(listView->status(), QQuickWidget::Ready);
        // Calls the QML function run of the list page, as choosing the entry would. Functions
        // written in QML take untyped arguments, so the id must be passed as a QVariant.
        QVERIFY(QMetaObject::invokeMethod(listView->rootObject(), "run", Q_ARG(QVariant, entry)));
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view);
        // The list opens the page, so the test does not rely on it having finished loading when
        // run returns; it waits up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(view->status(), QQuickWidget::Ready, 5000);
        QStringList faults;
        const bool settled = QTest::qWaitFor([&] {
            // Faults from an earlier pass are dropped, so the message lists what was still wrong
            // at the last look and not what settling has mended.
            faults.clear();
            checkLayout(view->rootObject(), faults);
            return faults.isEmpty();
        }, 3000);
        QVERIFY2(settled && faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // waitDialogResult does not return until the dialog ends, so the key press is queued first
        // and arrives while it waits. Pressing the key directly would close the page before anyone
        // waits.
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(page), QStringLiteral("cancel"));
        // The list closes after the page it opened. Its result is not compared, since the fit of
        // the settings page is the subject here.
        QTimer::singleShot(0, m_window, [listView] { mwtest::pressKey(listView, Qt::Key_Escape); });
        m_window->waitDialogResult(list);
    }

private:
    // The common check of a page, from opening to closing. The order counts: messages are caught
    // from before loading, the layout settles before controls are collected, and Escape comes last
    // because it ends the page. A failed check returns at once, so later ones are not reached for
    // that row.
    void checkPage(const QRect &place)
    {
        QFETCH(QString, name);
        QFETCH(QString, pageData);
        QFETCH(bool, modal);
        QFETCH(bool, hasCancel);
        // Must exist before showDialog, as most QML warnings come while the page loads.
        mwtest::QmlMessageCatcher catcher;
        m_window->showDialog(name, pageData, modal, place.x(), place.y(), place.width(), place.height());
        QQuickWidget *view = m_window->dialogView(name);
        QVERIFY(view);
        // Ready straight after showDialog, without waiting: an error in the QML gives the status
        // Error and ends the row here.
        QCOMPARE(view->status(), QQuickWidget::Ready);

        // Cards take their height once their layout has settled.
        // Pictures for people (VELMORA_QML_SHOTS=<folder>): the page, and the
        // window with the page over it.
        const QString shots = qEnvironmentVariable("VELMORA_QML_SHOTS");
        if (!shots.isEmpty()) {
            QCoreApplication::processEvents();
            // Function and row tag make up the file name, for instance page-eps_options.png and
            // smallScreenPage-eps_options.png, so the two sizes do not overwrite each other.
            const QString stem = shots + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                                 + QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
            QDir().mkpath(shots);
            // Taken before the layout check, so that a page that fails it still leaves a picture.
            QVERIFY(view->grabFramebuffer().save(stem + QStringLiteral(".png")));
            QVERIFY(m_window->grab().save(stem + QStringLiteral("-window.png")));
        }
        QStringList faults;
        // Looks again and again for up to three seconds and stops at the first pass without
        // faults. A sound page costs little time; a bad one costs the full wait and then reports
        // its last faults.
        const bool settled = QTest::qWaitFor([&] {
            faults.clear();
            checkLayout(view->rootObject(), faults);
            return faults.isEmpty();
        }, 3000);
        QVERIFY2(settled && faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        QList<QQuickItem *> focusable;
        // Collected after settling, when items that a layout shows late are visible. Controls that
        // are hidden or disabled now are not expected in the Tab round.
        collectFocusable(view->rootObject(), focusable);
        // The control has no name to report, so the message gives class and object name instead.
        for (QQuickItem *item : qAsConst(focusable))
            QVERIFY2(!accessibleName(item).isEmpty(), qPrintable(QString::fromLatin1(item->metaObject()->className())
                                                                 + QLatin1Char(' ') + item->objectName()));

        // Tab visits every control and comes back to the first.
        if (!focusable.isEmpty()) {
            // Two kinds of focus are needed: the widget must have keyboard focus among the
            // widgets, and the item must have active focus inside the page. With only one of them
            // the Tab key would not reach the controls.
            view->setFocus(Qt::OtherFocusReason);
            focusable.first()->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(view->quickWindow()->activeFocusItem(), 5000);
            QSet<QQuickItem *> visited;
            // Looks before each press and takes one look more than there are controls: with three
            // controls, four looks. The spare one allows for a single stop that belongs to none of
            // them.
            for (int i = 0; i <= focusable.size(); ++i) {
                QQuickItem *now = view->quickWindow()->activeFocusItem();
                for (QQuickItem *item : qAsConst(focusable)) {
                    // A control made of parts may hand the focus to an inner item, as a spin box
                    // does to its text field. Such a stop counts for the control around it.
                    if (now == item || (now && item->isAncestorOf(now)))
                        visited.insert(item);
                }
                mwtest::pressKey(view, Qt::Key_Tab);
            }
            // The order of the visits is not checked, only that each control was met. One that is
            // skipped, or lies behind a control that keeps the Tab key, is named in the message.
            for (QQuickItem *item : qAsConst(focusable))
                QVERIFY2(visited.contains(item), qPrintable(accessibleName(item)));
        }

        // Queued for the same reason as in settingPageAsTheListsOpenIt: the press has to arrive
        // while waitDialogResult is waiting.
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        if (hasCancel)
            QCOMPARE(m_window->waitDialogResult(name), QStringLiteral("cancel"));
        // Only what this page and its library say (the main view behind may reload).
        QStringList said;
        // Read after closing, so warnings given while the page is taken down count too. A message
        // is tied to the page by the file name that QML puts into its warnings.
        for (const QString &message : catcher.messages()) {
            if (message.contains(name) || message.contains(QLatin1String("/qml/imports/")))
                said << message;
        }
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }

    CKVMainWindow *m_window = nullptr;
    // Holds the small screen between the rows of smallScreenPage and is empty during the other
    // functions.
    std::unique_ptr<SmallScreen> m_smallScreen;
};

VMC_TEST_CLASS(TestQmlPages)
#include "tst_qml_pages.moc"
