/*
 * Exercises layer styles on two levels: controls built without a window that work on JSON text,
 * files and rows, and controls connected to a real main window with its layers and undo stack. A
 * style is JSON text among a layer's parameters, next to a blend mode and an opacity, and
 * CLSLayerStyleAllParams converts that text to fields and back. Previews write to the layer
 * directly; a confirm records one undo step back to the state before the first preview, and a
 * cancel restores that state. A local control has to be given a host before it can edit a layer.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "ui/ObjectListModel.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>
#include <framework/ObjectTypes.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// The three parameters that copy, paste and clear treat as one set. The style is JSON text, the
// blend mode a name and the opacity a percentage; "SourceOver" and 100 are the neutral values.
const QString kStyle = QStringLiteral("layerStyleData");
const QString kBlend = QStringLiteral("org_blendmode");
const QString kOpacity = QStringLiteral("org_opacity");

// A layer of a type that takes no layer style.
class TypedObject : public CBaseObject
{
public:
    // Takes the type number from the caller, so a test can place a type that refuses styles beside
    // ordinary pictures. The update call has to follow the new rectangle, because it is what tells
    // the base class that the rectangle changed.
    explicit TypedObject(int type)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 20, 20);
        updateAfterObjRectChanged(this, true);
    }
};

// A style with one stroke whose flag is as given.
QString strokeStyle(bool enabled, const QString &colour = QStringLiteral("#00ff00"))
{
    CLSLayerStyleAllParams style;
    // These flags decide whether a single effect is present at all, while enable decides whether a
    // present effect is on. With all five off, the stroke is the one effect in the text and its
    // flag alone settles whether the layer counts as styled.
    style.hasBevel = style.hasInnerGrow = style.hasSatin = style.hasPattern = style.hasOuterGrow = false;
    CLSBorderLayerStyle stroke;
    stroke.enable = enabled;
    stroke.fillColor = colour;
    style.strokes.append(stroke);
    return style.paramsToJson();
}

// Returns the path even when the file could not be opened, so a failed write shows up in the
// caller's later checks.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

// The layer-style data, copy, paste and clear over the layer list, and the
// window's blend options with preview and undo.
class TestMainWindowLayerStyles : public QObject
{
    Q_OBJECT

private slots:
    // The control fetched here is the window's own and is shared by the tests, so a style copied
    // in one test may still be held in the next. Tests on files, rows or dialogs build local
    // controls instead.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_layers = m_window->layerListController();
        m_control = m_window->layerStyleUIControl();
        QVERIFY(m_control);
        QVERIFY(m_folder.isValid());
        QImage picture(200, 150, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        m_picture = m_folder.file(QStringLiteral("base.png"));
        QVERIFY(picture.save(m_picture, "PNG"));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_picture, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        QVERIFY(m_page->removeObjects(m_page->getAllObjects(true), false));
        // The removal above must not stay on the stack, or an undo in a test could bring the base
        // picture back.
        m_page->undoStack()->clear();
        refreshNow();
    }

    void cleanup()
    {
        // The window remembers the parameters from before an edit. Dropping them here, while the
        // document is still open, keeps a test that stopped between preview and confirm from
        // handing its old state to the next.
        m_window->releaseLayerStyleBase();
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // A style counts when at least one effect is switched on, not when it is merely present. Text
    // that is not JSON, or is JSON of the wrong shape such as an array, must count as no style and
    // not as an error.
    void hasLayerStyle_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("has");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("enabled stroke") << QVariant(strokeStyle(true)) << true;
        QTest::newRow("disabled stroke") << QVariant(strokeStyle(false)) << false;
        QTest::newRow("bevel present, off") << QVariant(QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":false}})")) << false;
        QTest::newRow("bevel present, on") << QVariant(QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":true}})")) << true;
        QTest::newRow("not JSON") << QVariant(QStringLiteral("{oops")) << false;
        QTest::newRow("wrong type") << QVariant(QStringLiteral("[1,2,3]")) << false;
    }
    void hasLayerStyle()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, has);
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        // An invalid value is not stored at all, so the "missing" row tests a layer without the
        // parameter.
        if (value.isValid())
            obj->setOtherParams(kStyle, value);
        QCOMPARE(CKvLayerStyleUIControl::hasLayerStyle(obj), has);
        // The raw text comes back unchanged even where it cannot be parsed. For the missing value,
        // toString() of an invalid QVariant gives an empty string, so the same comparison fits.
        QCOMPARE(CKvLayerStyleUIControl::readLayerStyleData(obj), value.toString());
    }

    // Five kinds can occur several times and must offer one instance each; the other five occur
    // once and are reported by their flags. Together they make the ten.
    void initialStyleOffersAllTenEffects()
    {
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(CKvLayerStyleUIControl::getInitialLayerStyleJson()));
        QCOMPARE(style.strokes.size(), 1);
        QCOMPARE(style.innerShadows.size(), 1);
        QCOMPARE(style.colorOverlays.size(), 1);
        QCOMPARE(style.gradientOverlays.size(), 1);
        QCOMPARE(style.dropShadows.size(), 1);
        QVERIFY(style.hasBevel && style.hasInnerGrow && style.hasSatin && style.hasPattern && style.hasOuterGrow);
    }

    // The same content is used for the default values and for the last used values. Where the file
    // is missing or unusable, both must fall back to the built-in style; usable content must come
    // back exactly as it was written.
    void userFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("corrupt") << QByteArray("{not json") << true;
        QTest::newRow("wrong type") << QByteArray("[]") << true;
        QTest::newRow("user values") << strokeStyle(true, QStringLiteral("#123456")).toUtf8() << false;
    }
    void userFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, builtIn);
        vmctest::TempFolder data;
        const QString folder = data.path() + QLatin1Char('/');
        // Empty content leaves the folder without files, which is a different case from a file
        // with nothing usable in it.
        if (!content.isEmpty()) {
            writeFile(folder + QStringLiteral("layerStyleDefaultValue.json"), content);
            writeFile(folder + QStringLiteral("layerStyleValue.json"), content);
        }
        // Built without parents or a window: reading these values needs the folders and nothing
        // else.
        CKvLayerStyleUIControl control(nullptr, nullptr);
        control.setFolders(folder, folder, folder);
        const QString expected = builtIn ? CKvLayerStyleUIControl::getInitialLayerStyleJson() : QString::fromUtf8(content);
        QCOMPARE(control.getDefaultValueJson(), expected);
        QCOMPARE(control.lastUsedValueJson(), expected);
    }

    // The files are written when a control is destroyed, so each control lives in its own block
    // and the disk is examined after the block ends.
    void defaultValuesWrittenAtExitAndDeleted()
    {
        vmctest::TempFolder data;
        const QString folder = data.path() + QLatin1Char('/');
        const QString file = folder + QStringLiteral("layerStyleDefaultValue.json");
        {
            CKvLayerStyleUIControl control(nullptr, nullptr);
            control.setFolders(folder, folder, folder);
            // The result is not used. Asking for the defaults loads them, and that makes this
            // control write them out when it is destroyed.
            control.getDefaultValueJson();
            control.setLastUsedValueJson(strokeStyle(false));
        }
        QVERIFY(QFile::exists(file));
        QVERIFY(QFile::exists(folder + QStringLiteral("layerStyleValue.json")));
        {
            // A second control reads what the first one wrote and then deletes it. The file must
            // be gone at once and must stay gone after this control's destruction.
            CKvLayerStyleUIControl control(nullptr, nullptr);
            control.setFolders(folder, folder, folder);
            QCOMPARE(control.getDefaultValueJson(), CKvLayerStyleUIControl::getInitialLayerStyleJson());
            control.deleteDefaultValue();
            QVERIFY(!QFile::exists(file));
        }
        // Nothing asked for the defaults again: nothing is written at exit.
        QVERIFY(!QFile::exists(file));
    }

    // Stores defaults for single effects in one control and reads them in another, so the values
    // have to travel through the file. Changed values survive, an unknown effect name is ignored,
    // and a texture that does not exist is replaced on the way back.
    void setAndResetDefaultValues()
    {
        vmctest::TempFolder data;
        const QString folder = data.path() + QLatin1Char('/');
        {
            CKvLayerStyleUIControl control(nullptr, nullptr);
            control.setFolders(folder, folder + QStringLiteral("skin/"), folder);
            CLSDropShadowLayerStyle shadow;
            shadow.distance = 42;
            control.setToDefaultValue(shadow.toJson(), QStringLiteral("dropShadow"));
            CLSBorderLayerStyle stroke;
            // This file is never created, so the stroke is stored with a path that leads nowhere.
            stroke.textureFile = folder + QStringLiteral("gone.png");
            control.setToDefaultValue(stroke.toJson(), QStringLiteral("stroke"));
            control.setToDefaultValue(shadow.toJson(), QStringLiteral("sparkle"));
            // The unknown name was accepted without effect above, so asking for it must give empty
            // text.
            QVERIFY(control.resetToDefaultValue(QStringLiteral("sparkle")).isEmpty());
        }
        CKvLayerStyleUIControl control(nullptr, nullptr);
        control.setFolders(folder, folder + QStringLiteral("skin/"), folder);
        CLSDropShadowLayerStyle shadow;
        QVERIFY(shadow.fromJson(control.resetToDefaultValue(QStringLiteral("dropShadow"))));
        // 42 was set in the first control alone; finding it here shows that it came from the file.
        QCOMPARE(shadow.distance, 42);
        CLSBorderLayerStyle stroke;
        QVERIFY(stroke.fromJson(control.resetToDefaultValue(QStringLiteral("stroke"))));
        QCOMPARE(stroke.textureFile, control.defaultTexturePath());
    }

    // ensureTextureFile changes the path it is given. An existing file keeps its path, while a
    // deleted file and a path to a folder are both replaced by the default texture.
    void deletedTextureFallsBackToTheDefault()
    {
        vmctest::TempFolder data;
        const QString folder = data.path() + QLatin1Char('/');
        CKvLayerStyleUIControl control(nullptr, nullptr);
        control.setFolders(folder, folder + QStringLiteral("skin/"), folder);
        QString path = writeFile(folder + QStringLiteral("t.png"), "png");
        const QString kept = path;
        control.ensureTextureFile(path);
        // The file holds three bytes that are no picture, so the check is for existence and not
        // for readable content.
        QCOMPARE(path, kept);
        QFile::remove(kept);
        control.ensureTextureFile(path);
        // The default is built from the second folder as plain text and is compared with its ".."
        // parts still in place. Cleaning the path in the control would break this comparison even
        // though it named the same file.
        QCOMPARE(path, folder + QStringLiteral("skin/../../share/defaultTexture/defaultTexture.jpg"));
        QString folderPath = folder;
        control.ensureTextureFile(folderPath);
        QCOMPARE(folderPath, control.defaultTexturePath());
    }

    // The index counts instances from 1. The initial style has one stroke, so index 1 finds it,
    // and 0 or 2 is out of range. Satin occurs once, and its row passes 7 to show that the index
    // does not matter there.
    void layerStyleParamsByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("effectType"); // -1: empty text
        QTest::newRow("first stroke by default") << QStringLiteral("stroke") << 1 << 1001;
        QTest::newRow("drop shadow") << QStringLiteral("dropShadow") << 1 << 1009;
        QTest::newRow("single satin") << QStringLiteral("satin") << 7 << 1004;
        QTest::newRow("instance out of range") << QStringLiteral("stroke") << 2 << -1;
        QTest::newRow("instance zero") << QStringLiteral("color") << 0 << -1;
        QTest::newRow("unknown mode") << QStringLiteral("sparkle") << 1 << -1;
    }
    void layerStyleParamsByMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, index);
        QFETCH(int, effectType);
        CKvLayerStyleUIControl control(nullptr, nullptr);
        // This control has no host and so no layer to preview on; previews are switched off before
        // a working style is set.
        control.setPreview(false);
        control.setWorkingStyle(CKvLayerStyleUIControl::getInitialLayerStyleJson());
        const QString text = control.getLayerStyleParams(mode, index);
        // A negative effect type in the data means that empty text is expected, which is the
        // answer for a bad index or an unknown mode.
        if (effectType < 0) {
            QVERIFY(text.isEmpty());
            return;
        }
        QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("effect_type")).toInt(), effectType);
    }

    // With two layers selected, copying is refused even though one of them has a style, and the
    // copied style stays as it was. With the styled layer alone it is allowed.
    void copyNeedsExactlyOneStyledLayer()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        a->setOtherParams(kStyle, strokeStyle(true));
        refreshNow();
        selectLayers({a, b});
        QVERIFY(!m_control->canCopyLayerStyle());
        // The control is shared between tests and may already hold a style, so the text is
        // compared with its earlier value and not with an empty one.
        const QString before = m_control->copiedStyle();
        m_control->doCopyLayerStyle();
        QCOMPARE(m_control->copiedStyle(), before);
        selectLayers({a});
        QVERIFY(m_control->canCopyLayerStyle());
    }

    // A layer without blend options copies the neutral ones, not 0 and "".
    void copyWithoutBlendOptionsKeepsTargetsVisible()
    {
        CKVRootObject *source = addPicture(QStringLiteral("source"));
        CKVRootObject *target = addPicture(QStringLiteral("target"));
        source->setOtherParams(kStyle, strokeStyle(true));
        refreshNow();
        selectLayers({source});
        m_control->doCopyLayerStyle();
        QVERIFY(m_control->hasLayerstyleCopyed());
        QCOMPARE(m_control->copiedBlendMode(), QStringLiteral("SourceOver"));
        QCOMPARE(m_control->copiedOpacity(), 100);
        selectLayers({target});
        m_control->doPasteLayerStyle();
        // A target given opacity 0 would vanish from the picture, so the neutral 100 has to be
        // written along with the style.
        QCOMPARE(target->getOtherParams(kOpacity).toInt(), 100);
        QCOMPARE(target->getOtherParams(kBlend).toString(), QStringLiteral("SourceOver"));
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(target));
    }

    // Pastes over two pictures and one layer of a type that takes no style. The unsuitable layer
    // is passed over without blocking the others, and the whole paste is one undo step.
    void pasteIsOneStepOverSeveralLayers()
    {
        CKVRootObject *source = addPicture(QStringLiteral("source"));
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *stamp = addObject(new TypedObject(1031));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        source->setOtherParams(kStyle, strokeStyle(true));
        source->setOtherParams(kBlend, QStringLiteral("Multiply"));
        source->setOtherParams(kOpacity, 40);
        // A parameter that has nothing to do with styles; the undo must bring it back together
        // with the rest of the map.
        b->setOtherParams(QStringLiteral("keep"), 7);
        refreshNow();
        selectLayers({source});
        m_control->doCopyLayerStyle();
        // b has no style, blend mode or opacity of its own yet. Undo restores a map in which those
        // keys are present with neutral values, so the expected map gets them added before the
        // comparison.
        const QVariantMap bBefore = CKvLayerStyleUIControl::withNeutralStyleKeys(b->getOtherParams());
        selectLayers({a, stamp, b});
        QVERIFY(m_control->canPasteLayerStyle());
        // Counted just before the paste, so the check measures the paste alone.
        const int steps = m_page->undoStack()->count();
        m_control->doPasteLayerStyle();
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        for (CKVRootObject *obj : {a, b}) {
            QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(obj));
            QCOMPARE(obj->getOtherParams(kBlend).toString(), QStringLiteral("Multiply"));
            QCOMPARE(obj->getOtherParams(kOpacity).toInt(), 40);
        }
        QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(stamp));
        m_window->undo();
        QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(a));
        QCOMPARE(b->getOtherParams(), bBefore);
        m_window->redo();
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(a) && CKvLayerStyleUIControl::hasLayerStyle(b));
    }

    // The question and the action differ here: canPasteLayerStyle says no as soon as the selection
    // holds a locked layer, while doPasteLayerStyle still styles the unlocked ones and leaves the
    // locked one alone.
    void pasteSkipsLockedLayers()
    {
        CKVRootObject *source = addPicture(QStringLiteral("source"));
        CKVRootObject *locked = addPicture(QStringLiteral("locked"));
        CKVRootObject *open = addPicture(QStringLiteral("open"));
        source->setOtherParams(kStyle, strokeStyle(true));
        refreshNow();
        selectLayers({source});
        m_control->doCopyLayerStyle();
        // Locked after the copy and before the selection. A locked layer can still be selected, so
        // it is the paste that has to skip it.
        locked->setLocked(true, false, false);
        selectLayers({locked, open});
        QVERIFY(!m_control->canPasteLayerStyle());
        m_control->doPasteLayerStyle();
        QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(locked));
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(open));
    }

    // Covers a plain, a styled and a locked styled layer in one clear. The styled one returns to
    // neutral values, the other two keep what they had, and one undo step covers it all.
    void clearTouchesOnlyStyledUnlockedLayers()
    {
        CKVRootObject *plain = addPicture(QStringLiteral("plain"));
        CKVRootObject *styled = addPicture(QStringLiteral("styled"));
        CKVRootObject *locked = addPicture(QStringLiteral("locked"));
        CKVRootObject *other = addPicture(QStringLiteral("other"));
        styled->setOtherParams(kStyle, strokeStyle(true));
        styled->setOtherParams(kBlend, QStringLiteral("Screen"));
        styled->setOtherParams(kOpacity, 30);
        locked->setOtherParams(kStyle, strokeStyle(true));
        locked->setLocked(true, false, false);
        refreshNow();

        // A locked layer alone gives nothing to clear. Adding an unlocked one makes the command
        // available, even though that layer has no style.
        selectLayers({locked});
        QVERIFY(!m_control->canClearLayerStyle());
        selectLayers({locked, other});
        QVERIFY(m_control->canClearLayerStyle());

        // The raw map is kept this time, without neutral keys added: a layer without a style must
        // not even gain those keys through the clear.
        const QVariantMap plainBefore = plain->getOtherParams();
        selectLayers({plain, styled, locked});
        const int steps = m_page->undoStack()->count();
        m_control->doDeleteLayerStyle();
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QVERIFY(CKvLayerStyleUIControl::readLayerStyleData(styled).isEmpty());
        QCOMPARE(styled->getOtherParams(kBlend).toString(), QStringLiteral("SourceOver"));
        QCOMPARE(styled->getOtherParams(kOpacity).toInt(), 100);
        QCOMPARE(plain->getOtherParams(), plainBefore);
        // The locked layer keeps its style.
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(locked));
        m_window->undo();
        // Undo has to bring back the blend mode and opacity as well as the style, since the clear
        // reset all three.
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(styled));
        QCOMPARE(styled->getOtherParams(kBlend).toString(), QStringLiteral("Screen"));
        QCOMPARE(styled->getOtherParams(kOpacity).toInt(), 30);
    }

    // With the last document closed there is no page, so both questions must be answered with no
    // and both actions must return without doing anything. The loop in cleanup then finds no
    // documents left.
    void noPageNoClipboardWork()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        QVERIFY(!m_control->canPasteLayerStyle());
        QVERIFY(!m_control->canClearLayerStyle());
        m_control->doPasteLayerStyle();
        m_control->doDeleteLayerStyle();
    }

    // Browsing the blend modes and choosing one records one step whose old
    // value is the map from before the first preview.
    void blendOptionsBrowseThenConfirm()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        m_page->selectObject(obj);
        // The window learns of the page's selection a little later, and doPsdLayerStyle works on
        // the window's selected object, so the test waits for it before editing.
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        const QVariantMap before = CKvLayerStyleUIControl::withNeutralStyleKeys(obj->getOtherParams());
        // "preview_now" applies at once, so the result can be read without waiting. The two
        // previews stand for browsing: the second replaces the first on the layer.
        m_window->doPsdLayerStyle({{kBlend, QStringLiteral("Multiply")}}, QStringLiteral("preview_now"));
        m_window->doPsdLayerStyle({{kBlend, QStringLiteral("Screen")}}, QStringLiteral("preview_now"));
        QCOMPARE(obj->getOtherParams(kBlend).toString(), QStringLiteral("Screen"));
        const int steps = m_page->undoStack()->count();
        m_window->doPsdLayerStyle({{kBlend, QStringLiteral("Darken")}}, QStringLiteral("confirm"));
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QCOMPARE(obj->getOtherParams(kBlend).toString(), QStringLiteral("Darken"));
        m_window->undo();
        // The map must match the state before Multiply. Had the confirm taken the layer's current
        // values as its base, undo would stop at Screen.
        QCOMPARE(obj->getOtherParams(), before);
    }

    // An edit begun on one layer and confirmed on another records the second
    // layer's own map as its old state.
    void blendOptionsBaseFollowsTheObject()
    {
        // Layer a gets a preview and no confirm; the edit then continues on b. The opacity of 55
        // makes b's map differ from a's, so a mixed-up base would be noticed.
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        b->setOtherParams(kOpacity, 55);
        m_page->selectObject(a);
        QTRY_COMPARE(m_window->getSelectedObject(), a);
        m_window->doPsdLayerStyle({{kBlend, QStringLiteral("Multiply")}}, QStringLiteral("preview_now"));
        m_page->selectObject(b);
        QTRY_COMPARE(m_window->getSelectedObject(), b);
        const QVariantMap bBefore = CKvLayerStyleUIControl::withNeutralStyleKeys(b->getOtherParams());
        m_window->doPsdLayerStyle({{kBlend, QStringLiteral("Screen")}}, QStringLiteral("confirm"));
        QCOMPARE(b->getOtherParams(kBlend).toString(), QStringLiteral("Screen"));
        m_window->undo();
        QCOMPARE(b->getOtherParams(), bBefore);
        // The name is part of the map. If undo wrote a's old map onto b, this would read "a".
        QCOMPARE(b->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("b"));
    }

    // "preview" waits for a timer, so the opacity is polled. "preview_end" finishes the edit after
    // the value has been put back to the neutral 100, and no undo step may remain from it.
    void blendOptionsDelayedPreviewAndEnd()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        const int steps = m_page->undoStack()->count();
        m_window->doPsdLayerStyle({{kOpacity, 20}}, QStringLiteral("preview"));
        QTRY_COMPARE(obj->getOtherParams(kOpacity).toInt(), 20);
        m_window->doPsdLayerStyle({{kOpacity, 100}}, QStringLiteral("preview_now"));
        m_window->doPsdLayerStyle(QVariantMap(), QStringLiteral("preview_end"));
        QCOMPARE(obj->getOtherParams(kOpacity).toInt(), 100);
        QCOMPARE(m_page->undoStack()->count(), steps);
    }

    // Each effect instance becomes a row, after a first row for the blending options. Here that
    // gives rows 0 to 4: blending, two strokes, satin and one drop shadow.
    void rowsFromAStyle()
    {
        CLSLayerStyleAllParams style;
        // hasSatin is left at its default, so satin is the one single effect that gets a row.
        style.hasBevel = style.hasInnerGrow = style.hasPattern = style.hasOuterGrow = false;
        CLSBorderLayerStyle on;
        on.enable = true;
        style.strokes = {on, CLSBorderLayerStyle()};
        style.dropShadows = {CLSDropShadowLayerStyle()};
        style.satin.enable = true;
        CKvLayerStyleUIControl control(nullptr, nullptr);
        control.buildLayerStyleModel(style.paramsToJson());
        CObjectListModel *model = control.model();
        QCOMPARE(rowLabels(model), (QStringList{QStringLiteral("Blending Options"), QStringLiteral("Stroke"),
                                                 QStringLiteral("Stroke"), QStringLiteral("Satin"),
                                                 QStringLiteral("Drop Shadow")}));
        // layerStyleNum is the number of instances of that kind, not the position of the row, so
        // both stroke rows say 2.
        QCOMPARE(model->get(1).value(QStringLiteral("layerStyleNum")).toInt(), 2);
        QCOMPARE(model->get(2).value(QStringLiteral("layerStyleNum")).toInt(), 2);
        QCOMPARE(model->get(1).value(QStringLiteral("preview_checked")).toBool(), true);
        QCOMPARE(model->get(2).value(QStringLiteral("preview_checked")).toBool(), false);
        QCOMPARE(model->get(3).value(QStringLiteral("preview_checked")).toBool(), true);
        // The blending row cannot be switched off and has no check box. Strokes can be repeated
        // and offer an add button; satin occurs once and does not.
        QCOMPARE(model->get(0).value(QStringLiteral("checkBox_visible")).toBool(), false);
        QCOMPARE(model->get(1).value(QStringLiteral("addButton_visible")).toBool(), true);
        QCOMPARE(model->get(3).value(QStringLiteral("addButton_visible")).toBool(), false);
        // An empty text keeps the rows.
        control.buildLayerStyleModel(QString());
        QCOMPARE(model->length(), 5);
    }

    // Select, add, delete and reset on the working copy held on the layer.
    void rowOperationsEditTheLayer()
    {
        // The second stroke gets size 9 so that it can be told from the first, both when it is
        // copied and when the list is reordered.
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        CLSLayerStyleAllParams style;
        style.strokes = {CLSBorderLayerStyle(), CLSBorderLayerStyle()};
        style.strokes[1].size = 9;
        style.dropShadows = {CLSDropShadowLayerStyle(), CLSDropShadowLayerStyle()};
        obj->setOtherParams(kStyle, style.paramsToJson());
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        CKvLayerStyleUIControl control(nullptr, nullptr);
        // Gives the local control access to the window's selected layer; without it the row
        // operations would have no layer to write to.
        m_window->connectLayerStyleHost(&control);
        QQmlEngine engine;
        QQmlContext context(engine.rootContext());
        QSignalSpy pages(&control, &CKvLayerStyleUIControl::notifyShowPage);
        control.initQmlContext(&context, QStringLiteral("KvPsdLayerStyle.qml"));
        // Opening without a particular effect shows the page for the blending options.
        QCOMPARE(pages.last().at(0).toString(), QStringLiteral("KvPsdLayerStyleBlendingOption.qml"));
        CObjectListModel *model = control.model();
        const QStringList labels = rowLabels(model);
        // The label search finds the first stroke row, and the second stroke is the row below it.
        // Rows are looked up by label because effects listed before the strokes would shift fixed
        // numbers.
        const int secondStroke = labels.indexOf(QStringLiteral("Stroke")) + 1;

        QSignalSpy modes(m_window, &CKVMainWindow::notifyLayerStyleModeChecked);
        // Selecting a row switches that instance on, reports it as instance 2, and changes the
        // page shown. The change reaches the layer at once, where the first stroke stays off.
        control.setItemSelect(secondStroke, true);
        QCOMPARE(control.getStyleItemNum(), 2);
        QCOMPARE(pages.last().at(0).toString(), QStringLiteral("KvPsdLayerStyleStroke.qml"));
        QCOMPARE(modes.last(), (QVariantList{QStringLiteral("stroke"), true}));
        CLSLayerStyleAllParams now;
        now.jsonToParams(CKvLayerStyleUIControl::readLayerStyleData(obj));
        QVERIFY(!now.strokes[0].enable && now.strokes[1].enable);

        // Add on the second stroke: a copy of it goes in front, switched on.
        control.setItemAdd(secondStroke);
        now.jsonToParams(CKvLayerStyleUIControl::readLayerStyleData(obj));
        // The strokes were first and second; the copy is inserted at the second place, giving
        // first, copy, second. Both the copy and the original have size 9, and the selected row
        // now holds the copy.
        QCOMPARE(now.strokes.size(), 3);
        QCOMPARE(now.strokes[1].size, 9);
        QCOMPARE(now.strokes[2].size, 9);
        QCOMPARE(model->get(secondStroke).value(QStringLiteral("layerStyleNum")).toInt(), 3);
        QCOMPARE(model->get(secondStroke).value(QStringLiteral("layerStyle_select")).toBool(), true);

        // Deleting the second of three strokes selects the first stroke row.
        QSignalSpy current(&control, &CKvLayerStyleUIControl::notifySetCurrentIndex);
        // Three strokes become two. The selection moves up one row, to the first stroke.
        control.deleteEffect(secondStroke);
        QCOMPARE(current.last().at(0).toInt(), secondStroke - 1);
        now.jsonToParams(CKvLayerStyleUIControl::readLayerStyleData(obj));
        QCOMPARE(now.strokes.size(), 2);
        // Deleting the first of two drop shadows selects the row that moved up.
        const int firstShadow = rowLabels(model).indexOf(QStringLiteral("Drop Shadow"));
        control.deleteEffect(firstShadow);
        QCOMPARE(current.last().at(0).toInt(), firstShadow);
        // Deleting the only satin row selects the row above and drops the member.
        const int satin = rowLabels(model).indexOf(QStringLiteral("Satin"));
        // Satin occurs once, so no sibling row is left to select. Its key has to disappear from
        // the JSON text altogether, not just be switched off.
        control.deleteEffect(satin);
        QCOMPARE(current.last().at(0).toInt(), satin - 1);
        QVERIFY(!QJsonDocument::fromJson(CKvLayerStyleUIControl::readLayerStyleData(obj).toUtf8()).object().contains(QStringLiteral("satin")));
        // The first row and rows outside the model are not deleted.
        const int rows = model->length();
        // Row 0 is the blending row, and index rows is one past the last; both requests must leave
        // the model's length unchanged.
        control.deleteEffect(0);
        control.deleteEffect(rows);
        QCOMPARE(model->length(), rows);

        // Reset goes back to the initial style: one stroke, nothing switched on, first row
        // selected. It is written to the layer as well, which is why the text is read from there.
        control.resetModel();
        now.jsonToParams(CKvLayerStyleUIControl::readLayerStyleData(obj));
        QCOMPARE(now.strokes.size(), 1);
        QVERIFY(!now.anyEffectEnabled());
        QCOMPARE(model->get(0).value(QStringLiteral("layerStyle_select")).toBool(), true);
        // Ends the edit while the layer, the QML context and the host still exist.
        control.doPsdLayerStyle(QStringLiteral("cancel"));
    }

    // Previews within the delay apply once, with the newest text; a confirm
    // before the delay ends leaves the waiting preview without effect.
    void previewsCoalesce()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        CKvLayerStyleUIControl control(nullptr, nullptr);
        m_window->connectLayerStyleHost(&control);
        // Each preview restarts with newer text, so of the three colours the last one has to win.
        for (const QString &colour : {QStringLiteral("#110000"), QStringLiteral("#220000"), QStringLiteral("#330000")}) {
            obj->setOtherParams(kStyle, strokeStyle(true, colour));
            control.doPsdLayerStyle(QStringLiteral("preview"));
        }
        // The layer is emptied after the requests. When the delay ends, the style has to come back
        // from the text the control took at the time of the request, so a control that read the
        // layer late would find nothing.
        obj->setOtherParams(kStyle, QString());
        QTRY_VERIFY(!CKvLayerStyleUIControl::readLayerStyleData(obj).isEmpty());
        QVERIFY(CKvLayerStyleUIControl::readLayerStyleData(obj).contains(QStringLiteral("#330000")));

        // A preview with #440000 is left waiting, then the layer is changed to #550000 and
        // confirmed. If the waiting preview still ran, it would put the older colour back.
        obj->setOtherParams(kStyle, strokeStyle(true, QStringLiteral("#440000")));
        control.doPsdLayerStyle(QStringLiteral("preview"));
        obj->setOtherParams(kStyle, strokeStyle(true, QStringLiteral("#550000")));
        control.doPsdLayerStyle(QStringLiteral("confirm"));
        // Timers of equal thread fire in order: once this one has, so has the preview's.
        QTimer after;
        after.setSingleShot(true);
        QSignalSpy fired(&after, &QTimer::timeout);
        // The 400 ms must be longer than the preview delay, or the check below would run before
        // the old preview had its chance. The 5000 below is just the limit for waiting. The spy is
        // connected before the start so that the timeout cannot be missed.
        after.start(400);
        QVERIFY(fired.wait(5000));
        QVERIFY(CKvLayerStyleUIControl::readLayerStyleData(obj).contains(QStringLiteral("#550000")));
    }

    // Confirm records one step; cancel after opening at a quick-button row
    // leaves the layer as it was.
    void confirmAndCancel()
    {
        // Opacity 70 is neither the neutral value nor one used by the dialog, so a cancel that
        // reset it instead of restoring it would be caught.
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        obj->setOtherParams(kOpacity, 70);
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        const QVariantMap before = CKvLayerStyleUIControl::withNeutralStyleKeys(obj->getOtherParams());
        CKvLayerStyleUIControl control(nullptr, nullptr);
        m_window->connectLayerStyleHost(&control);
        QQmlEngine engine;
        QQmlContext context(engine.rootContext());
        // The control writes its values into these folders when it goes, so they point into the
        // test's temporary folder.
        control.setFolders(m_folder.path() + QLatin1Char('/'), m_folder.path() + QLatin1Char('/'),
                           m_folder.path() + QLatin1Char('/'));

        // Opens the dialog once at the blending options and once at an effect row, and cancels
        // both times. Opening at an effect previews it on the layer, so the second round shows
        // that cancel takes such a preview back without an undo step.
        for (const QString &label : {QStringLiteral("newIndex=blendingOption"), QStringLiteral("Drop Shadow")}) {
            openDialog(control, context, label);
            const int steps = m_page->undoStack()->count();
            control.doPsdLayerStyle(QStringLiteral("cancel"));
            QCOMPARE(m_page->undoStack()->count(), steps);
            QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(obj));
            QCOMPARE(obj->getOtherParams(kOpacity).toInt(), 70);
        }

        openDialog(control, context, QStringLiteral("Drop Shadow"));
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(obj)); // previewed
        // A change of blend mode joins the edit that is already open, so the confirm below must
        // record the style and the blend mode as one step.
        control.doPsdBlendOption(QStringLiteral("preview"), {{kBlend, QStringLiteral("Multiply")}});
        const int steps = m_page->undoStack()->count();
        control.doPsdLayerStyle(QStringLiteral("confirm"));
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(obj));
        CLSLayerStyleAllParams last;
        // Confirming also stores the style as the last used one, but with its effects switched
        // off.
        last.jsonToParams(control.lastUsedValueJson());
        QVERIFY(!last.anyEffectEnabled());
        m_window->undo();
        // The expected map has the neutral keys added, since undo writes them back for a layer
        // that lacked them. The opacity is 70 again and the style is empty.
        QCOMPARE(obj->getOtherParams(), before);
        m_window->redo();
        QCOMPARE(obj->getOtherParams(kBlend).toString(), QStringLiteral("Multiply"));
        QVERIFY(CKvLayerStyleUIControl::hasLayerStyle(obj));
    }

    // The page draws a layer with its style; rasterising keeps those pixels
    // in a new picture without a style.
    void styleIsDrawnAndRasterised()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        CLSLayerStyleAllParams style;
        // Leaves the colour overlay as the one effect, so a fully blue middle can come from
        // nothing else: the picture itself is red.
        style.hasBevel = style.hasInnerGrow = style.hasSatin = style.hasPattern = style.hasOuterGrow = false;
        CLSColorOverlayLayerStyle overlay;
        overlay.enable = true;
        overlay.fillColor = QStringLiteral("#0000ff");
        style.colorOverlays.append(overlay);
        obj->setOtherParams(kStyle, style.paramsToJson());
        // The style was written as a plain parameter, without a dialog or a paste, so the layer
        // has to be told to take it up before it is drawn.
        obj->initLayerStyle();
        // The last argument decides whether the style is drawn. Pixels are read at the centre,
        // away from edges that smoothing could change.
        const QImage drawn = m_page->objectImage(obj, true, true);
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::blue));
        // Asked for the content alone, the picture shows no style.
        const QImage plain = m_page->objectImage(obj, true, false);
        QCOMPARE(plain.pixelColor(plain.width() / 2, plain.height() / 2), QColor(Qt::red));

        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        const int steps = m_page->undoStack()->count();
        // The page must now hold a different object: the blue pixels are in its own image and its
        // style is gone, so the overlay is not applied a second time.
        m_window->doRasterLayerStyles();
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        const QList<CKVRootObject *> objects = m_page->getAllObjects();
        QCOMPARE(objects.size(), 1);
        CKVRootObject *merged = objects.first();
        QVERIFY(merged != obj);
        QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(merged));
        const QImage pixels = merged->getImage();
        QCOMPARE(pixels.pixelColor(pixels.width() / 2, pixels.height() / 2), QColor(Qt::blue));
    }

    // What the style draws outside the layer (an outer stroke) is part of the
    // rasterised picture, which grows by it.
    void rasterisingKeepsWhatLiesOutside()
    {
        // The default stroke lies outside the layer, so rasterising has to enlarge the picture.
        // The old size is taken from the layer's rectangle before the command replaces the object.
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        obj->setOtherParams(kStyle, strokeStyle(true, QStringLiteral("#00ff00")));
        obj->initLayerStyle();
        const QSizeF before = obj->getClientRect().size();
        m_page->selectObject(obj);
        QTRY_COMPARE(m_window->getSelectedObject(), obj);
        m_window->doRasterLayerStyles();
        const QList<CKVRootObject *> objects = m_page->getAllObjects();
        QCOMPARE(objects.size(), 1);
        const QImage pixels = objects.first()->getImage();
        // The picture grows on each side by the stroke size and one more pixel. With a size of 3
        // the margin is 4, so a 20 by 20 layer becomes 28 by 28, and column margin - 2 = 2 falls
        // inside the stroke, which covers columns 1 to 3.
        const int margin = CLSBorderLayerStyle().size + 1;
        QCOMPARE(pixels.size(), (before.toSize() + QSize(2 * margin, 2 * margin)));
        QCOMPARE(pixels.pixelColor(margin - 2, pixels.height() / 2), QColor(Qt::green));
        QCOMPARE(pixels.pixelColor(pixels.width() / 2, pixels.height() / 2), QColor(Qt::red));
    }

    void layerOpacityIsDrawn()
    {
        CKVRootObject *obj = addPicture(QStringLiteral("p"));
        obj->setOtherParams(kOpacity, 50);
        const QImage drawn = m_page->objectImage(obj, true, true);
        QVERIFY(!drawn.isNull());
        // Half of 255 is 127.5, so the result may be 127 or 128 depending on rounding; the
        // tolerance accepts 126 to 130. No style is set, which shows that opacity works without
        // one.
        QVERIFY(qAbs(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).alpha() - 128) <= 2);
    }

    // The window passes values from the colour and texture pickers on to the style pages as
    // signals, and keeps the texture key and the check box map for pages to read back.
    void pickerRelays()
    {
        QSignalSpy colour(m_window, &CKVMainWindow::notifyPsdStyleColorChanged);
        m_window->setPsdStyleColor({{QStringLiteral("opKey"), QStringLiteral("strokeColor")},
                                    {QStringLiteral("color"), QStringLiteral("#ff0000")},
                                    {QStringLiteral("alpha"), 200}});
        QCOMPARE(colour.count(), 1);
        // The map is unpacked into separate arguments in a fixed order: key, colour and alpha. The
        // last argument is empty because the map has no entry for it.
        QCOMPARE(colour.at(0), (QVariantList{QStringLiteral("strokeColor"), QStringLiteral("#ff0000"), 200, QString()}));
        QSignalSpy texture(m_window, &CKVMainWindow::notifyPsdStyleTextureChanged);
        m_window->setTextureOpType(QStringLiteral("patternOverlay"));
        QCOMPARE(m_window->getTextureOpType(), QStringLiteral("patternOverlay"));
        // A picked texture reaches the page as a content-named copy in the data folder.
        m_control->setFolders(m_folder.path() + QStringLiteral("/data/"), QString(), QString());
        m_window->setPsdStyleTexture(QStringLiteral("patternOverlay"), m_picture);
        // The second file does not exist, so it must send no signal; one signal for two calls is
        // expected below.
        m_window->setPsdStyleTexture(QStringLiteral("patternOverlay"), m_folder.file(QStringLiteral("missing.png")));
        // This is the window's own control, so the folder set for this test is taken back before
        // the checks, which may leave the method early.
        m_control->setFolders(QString(), QString(), QString());
        QCOMPARE(texture.count(), 1);
        const QString copy = texture.at(0).at(1).toString();
        QVERIFY(copy.startsWith(m_folder.path() + QStringLiteral("/data/textures/")));
        QFile original(m_picture);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The base name is the SHA-1 of the file's bytes in hexadecimal, so the same picture leads
        // to the same file name wherever it was picked from.
        QCOMPARE(QFileInfo(copy).completeBaseName(),
                 QString::fromLatin1(QCryptographicHash::hash(original.readAll(), QCryptographicHash::Sha1).toHex()));
        m_window->setPsdLayerStyleCheckbox({{QStringLiteral("x"), 1}});
        QCOMPARE(m_window->getPsdLayerStyleCheckbox(), (QVariantMap{{QStringLiteral("x"), 1}}));
    }

    // Type and alpha show which gradient the picker started from: 1 and 200 come from the gradient
    // the test sends as the page, 0 and 255 are the picker's own start. Confirm and cancel are
    // both run with the page's gradient, because they should differ in the action they report and
    // not in the values.
    void gradientPicker_data()
    {
        QTest::addColumn<bool>("freshGradient");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("firstColour");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("alpha");
        // The page's gradient (red to blue, radial, alpha 200) is where the picker starts,
        // unless the window asks for a fresh gradient first and the page hands none over.
        QTest::newRow("page's gradient, confirm") << false << "requestConfirm" << "#ff0000" << 1 << 200;
        QTest::newRow("page's gradient, cancel") << false << "requestCancel" << "#ff0000" << 1 << 200;
        QTest::newRow("fresh gradient, confirm") << true << "requestConfirm" << "#00ffff" << 0 << 255;
    }

    // The gradient picker a layer-style page opens answers that page under its key:
    // each change previews, and confirm or cancel end it and close the picker.
    void gradientPicker()
    {
        QFETCH(bool, freshGradient);
        QFETCH(QString, ending);
        QFETCH(QString, firstColour);
        QFETCH(int, type);
        QFETCH(int, alpha);
        const QString page = QStringLiteral("KvObjectPhotoGradientSelection.qml");
        QVERIFY(m_window->offerDialogPage(page));
        QSignalSpy answers(m_window, &CKVMainWindow::notifyPsdStyleGradientColorChanged);
        // The key in the parameter text is what the picker has to send back with its answers, so
        // that the right page can recognise them.
        m_window->showDialog(page, QStringLiteral("optype=gradient&opkey=gradientOverlay"), true, 0, 0, 800, 600);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view && view->rootObject());
        QObject *picker = view->rootObject();
        // The flag has to be set before the check that follows it, since it says whether a fresh
        // gradient is wanted.
        m_window->setGradientInit(freshGradient);
        m_window->checkLayerStyleInit();
        if (!freshGradient) {
            // Plays the part of the style page: it sends two stops, type 1, a start and an end
            // point, and alpha 200.
            emit m_window->notifyUpdateGradientParams(
                QStringLiteral(R"([{"position":0,"color":"#ff0000"},{"position":1,"color":"#0000ff"}])"), 1,
                QStringLiteral("0,0"), QStringLiteral("1,0"), 200);
        }
        m_window->setGradientInit(true);
        // The picker's QML function is called by name. invokeMethod returns false when there is no
        // such function, so a renamed one fails here and not silently later.
        QVERIFY(QMetaObject::invokeMethod(picker, "setStopColour", Q_ARG(QVariant, true),
                                          Q_ARG(QVariant, QStringLiteral("#00ff00"))));
        QTRY_COMPARE(answers.count(), 1);
        // The name comes from the data row. The picker object must not be used after this call,
        // because the dialog it belongs to closes.
        QVERIFY(QMetaObject::invokeMethod(picker, ending.toLatin1().constData()));
        QTRY_VERIFY(!m_window->dialogView(page));
        // One answer came from the colour change and one from the ending. A further preview sent
        // while closing would make three.
        QCOMPARE(answers.count(), 2);
        const QStringList actions{QStringLiteral("preview"),
                                  ending == QLatin1String("requestConfirm") ? QStringLiteral("confirm")
                                                                            : QStringLiteral("cancel")};
        // Both answers are checked alike apart from the action. Cancel reports the picked colour
        // too, so it is the action that tells the page to drop the change.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answers.at(i).at(0).toString(), QStringLiteral("gradientOverlay"));
            const QVariantMap params = answers.at(i).at(1).toMap();
            QCOMPARE(params.value(QStringLiteral("action")).toString(), actions.at(i));
            QCOMPARE(params.value(QStringLiteral("type")).toInt(), type);
            QCOMPARE(params.value(QStringLiteral("alpha")).toInt(), alpha);
            // The stops go back as JSON text: the first as it came, the last as picked.
            const QJsonArray stops = QJsonDocument::fromJson(params.value(QStringLiteral("stops")).toByteArray()).array();
            QCOMPARE(stops.size(), 2);
            QCOMPARE(stops.first().toObject().value(QStringLiteral("color")).toString(), firstColour);
            QCOMPARE(stops.last().toObject().value(QStringLiteral("color")).toString(), QStringLiteral("#00ff00"));
        }
    }

private:
    // Adds a fully opaque 20 by 20 red picture. The drawing tests depend on the colour, and the
    // opacity test on the full alpha, so changing either affects them.
    CKVRootObject *addPicture(const QString &name)
    {
        QImage picture(QSize(20, 20), QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    CKVRootObject *addObject(CKVRootObject *obj)
    {
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // Selects the layers in the given order: the first call replaces the old selection and later
    // ones add to it. The refresh comes first so that layers just added have rows. A failed check
    // returns from this helper and not from the test that called it.
    void selectLayers(const QList<CKVRootObject *> &objects)
    {
        refreshNow();
        bool first = true;
        for (CKVRootObject *obj : objects) {
            m_layers->selectLayer(obj, !first);
            first = false;
        }
        QCOMPARE(m_layers->selectedLayers().size(), objects.size());
    }

    // Reads the names in row order, so tests can find a row by its label and compare the whole
    // list in one go.
    static QStringList rowLabels(CObjectListModel *model)
    {
        QStringList labels;
        for (int row = 0; row < model->length(); ++row)
            labels << model->get(row).value(QStringLiteral("layerStyle_name")).toString();
        return labels;
    }

    // Opens the dialog at the row with the given label. The host is set again at each opening;
    // control and context must outlive it, because the host refers to both.
    void openDialog(CKvLayerStyleUIControl &control, QQmlContext &context, const QString &label)
    {
        // The window's dialog host runs the set-up while it opens the page.
        control.setHost(withDialog(control, context));
        control.showLayerStyleDialog(label);
    }

    CKvLayerStyleUIControl::Host withDialog(CKvLayerStyleUIControl &control, QQmlContext &context)
    {
        // A temporary control is connected to the window merely to get the window's set of
        // callbacks. The set is copied and its showDialog replaced, so the real dialog does not
        // open while the other callbacks still reach the window's layers.
        CKvLayerStyleUIControl probe(nullptr, nullptr);
        m_window->connectLayerStyleHost(&probe);
        CKvLayerStyleUIControl::Host host = probe.host();
        // Captures references, not copies: the returned host must not be called after control or
        // context has gone.
        host.showDialog = [&control, &context] { control.initQmlContext(&context, QStringLiteral("KvPsdLayerStyle.qml")); };
        return host;
    }

    // Waits until the panel has caught up with the page. Rows and selected layers read before that
    // may still describe the state before the last change.
    void refreshNow()
    {
        m_layers->updateAllLayers();
        QTRY_VERIFY(!m_layers->isRefreshPending());
    }

    mwtest::QmlMessageCatcher m_qmlMessages;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CLayerListController *m_layers = nullptr;
    // Taken from the window in initTestCase and not deleted here; not valid once the window has
    // been deleted.
    CKvLayerStyleUIControl *m_control = nullptr;
    IKvPage *m_page = nullptr;
    QString m_picture;
    // Besides the base picture it receives the value files of a local control and the copied
    // texture, so tests share its contents.
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowLayerStyles)
#include "tst_mainwindow_layerstyles.moc"
