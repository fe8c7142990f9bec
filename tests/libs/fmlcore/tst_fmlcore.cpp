// The formula library's contracts: the process-wide style table with its
// bounds and revisions, the widget and the items that keep a formula's text
// exactly as loaded, the modified flag against the clean mark, the history
// and the signals, and the QML type as start-up registers it.

#include "TestMain.h"

#include <fmlcore/fmlcore.h>
#include <hutils/hutils.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// An untouched root closed in one tag. widgetEditsAndRefusals builds its expected text by chopping
// the last two characters and adding ">" and a body, so this string must keep ending in "/>".
const QString kEmptyFormula = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"/>");
// Deliberately not canonical: spacing, quotes and declaration must survive.
const QString kLoaded = QStringLiteral("<?xml version=\"1.0\"?>\n<math display = 'block'>  <mi>x</mi><mo>+</mo>"
                                       "<mn>1</mn></math>");

// Fetches the table from the storage on every call and hands out a reference, so whatever a test
// writes through it stays for the whole process. That is why the init of each class here resets
// the table.
FS_TextStyles &styles()
{
    return getProjectGlobalsStorage()->textStyles();
}

} // namespace

// The tests here write straight into the process-wide table, so they depend on init for a known
// start. Revisions are compared with a value read inside the test, since the counter is shared and
// init itself may move it.
class TestFmlStyles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row, so a size or
    // colour left by one row never reaches the next.
    void init()
    {
        styles().resetToLibraryDefaults();
        // The reset only changes the data; this call makes it the table in effect. Without it the
        // first updateDefaults in a test would also count the reset as a change.
        styles().updateDefaults();
    }

    void storageIsOneAndNeverNull()
    {
        // Must come first: two null pointers would compare equal, so the comparison alone could
        // not show that the storage exists.
        QVERIFY(getProjectGlobalsStorage());
        QCOMPARE(getProjectGlobalsStorage(), getProjectGlobalsStorage());
    }

    void libraryDefaults()
    {
        QCOMPARE(styles().getKegl(FS_TextStyles::Regular), 25.0);
        QCOMPARE(styles().getKegl(FS_TextStyles::Sub), 12.0);
        QCOMPARE(styles().getKegl(FS_TextStyles::SubSub), 9.0);
        QCOMPARE(styles().getKegl(FS_TextStyles::Large), 20.0);
        QCOMPARE(styles().getFontStyle(FS_TextStyles::Text).family, QStringLiteral("Times New Roman"));
        QVERIFY(styles().getFontStyle(FS_TextStyles::VectorMatrix).bold);
        QVERIFY(!styles().getFontStyle(FS_TextStyles::Variable).italic);
        QCOMPARE(styles().getFontStyle(FS_TextStyles::Error).color, QColor(200, 0, 0));
        QCOMPARE(styles().getFontStyle(FS_TextStyles::Number).color, QColor(Qt::black));
        QCOMPARE(getProjectGlobalsStorage()->basePointSize(), 12.0);
    }

    // The rows lie on both sides of the table, from -1 up to the largest int, so a test for only
    // one end of the range would be caught.
    void styleOutsideTableIsScratch_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("-1") << -1;
        QTest::newRow("13") << 13;
        QTest::newRow("huge") << std::numeric_limits<int>::max();
    }

    // The non-const getFontStyle returns a writable reference even for an index it has no entry
    // for. The test writes through it and then looks for a leak in three places: the next such
    // call, the revision, and the const overload.
    void styleOutsideTableIsScratch()
    {
        QFETCH(int, style);
        const quint64 revision = styles().revision();
        FS_LogFont_Color &scratch = styles().getFontStyle(style);
        scratch.family = QStringLiteral("Garbage");
        scratch.color = Qt::green;
        // Reset on the next such call, and never part of the table.
        QCOMPARE(styles().getFontStyle(style).family, QString());
        // Dirties the scratch entry once more just before updateDefaults. The revision must not
        // move, which shows that the scratch entry takes no part in the comparison.
        styles().getFontStyle(style).bold = true;
        styles().updateDefaults();
        QCOMPARE(styles().revision(), revision);
        // A const reference selects the const overload. It must give a clean entry as well,
        // although bold was set through the other overload a moment ago.
        const FS_TextStyles &constStyles = styles();
        QVERIFY(!constStyles.getFontStyle(style).bold);
    }

    // A finite size is clamped to 1 to 1000, so 0.2 becomes 1 and 5000 becomes 1000. NaN and
    // infinity are dropped instead, so their rows expect the default that init restored: 25 for
    // level 0 and 12 for level 1.
    void keglBounds_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain") << 1 << 14.5 << 14.5;
        QTest::newRow("large level") << -1 << 30.0 << 30.0;
        QTest::newRow("below 1") << 0 << 0.2 << 1.0;
        QTest::newRow("negative") << 2 << -5.0 << 1.0;
        QTest::newRow("above 1000") << 0 << 5000.0 << 1000.0;
        QTest::newRow("NaN ignored") << 0 << nan << 25.0;
        QTest::newRow("infinity ignored") << 1 << inf << 12.0;
    }

    void keglBounds()
    {
        QFETCH(int, level);
        QFETCH(double, size);
        QFETCH(double, expected);
        styles().setKegl(level, size);
        QCOMPARE(styles().getKegl(level), expected);
    }

    // Writes to levels 3 and -2 are dropped, and reading them falls back to the regular size of
    // 25. The last check, on level 0, proves that the 40 was not stored in the level the reads
    // fall back to.
    void unknownLevels()
    {
        styles().setKegl(3, 40);
        styles().setKegl(-2, 40);
        QCOMPARE(styles().getKegl(3), 25.0);
        QCOMPARE(styles().getKegl(-2), 25.0);
        QCOMPARE(styles().getKegl(0), 25.0);
    }

    // Follows the same rule as the level sizes: NaN leaves the 12 in place, while 0 is finite and
    // is raised to 1.
    void basePointSizeBounds()
    {
        FmlGlobalsStorage *storage = getProjectGlobalsStorage();
        storage->setBasePointSize(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(storage->basePointSize(), 12.0);
        storage->setBasePointSize(0);
        QCOMPARE(storage->basePointSize(), 1.0);
        // The storage outlives this test, so the 12 that libraryDefaults expects is put back by
        // hand.
        storage->setBasePointSize(12.0);
    }

    // The table is data: only updateDefaults makes a change take effect, and
    // an unchanged table keeps the revision in effect.
    void revisionFollowsUpdateDefaults()
    {
        const quint64 start = styles().revision();
        // Writes through the returned reference, which the table cannot notice at that moment. The
        // revision can therefore only move in updateDefaults, and the next check confirms that it
        // has not moved yet.
        styles().getFontStyle(FS_TextStyles::Variable).color = QColor(0, 203, 254);
        QCOMPARE(styles().revision(), start);
        styles().updateDefaults();
        QCOMPARE(styles().revision(), start + 1);
        styles().updateDefaults();
        QCOMPARE(styles().revision(), start + 1);

        // Install, measure, restore: back to a table seen before is still a change.
        styles().getFontStyle(FS_TextStyles::Variable).color = QColor(Qt::black);
        styles().updateDefaults();
        QCOMPARE(styles().revision(), start + 2);

        // A level size counts towards the revision just as a colour does: 25 becomes 30 and the
        // revision goes from start + 2 to start + 3.
        styles().setKegl(FS_TextStyles::Regular, 30);
        styles().updateDefaults();
        QCOMPARE(styles().revision(), start + 3);

        // The font family is set on the storage and not on the table, yet the table's
        // updateDefaults has to notice it and move the same revision.
        getProjectGlobalsStorage()->setMathFontFamily(QStringLiteral("STIX Math"));
        QCOMPARE(getProjectGlobalsStorage()->mathFontFamily(), QStringLiteral("STIX Math"));
        styles().updateDefaults();
        QCOMPARE(styles().revision(), start + 4);
        // Undoes the change for later tests. It takes effect with the next updateDefaults, which
        // init calls.
        getProjectGlobalsStorage()->setMathFontFamily(QString());
    }

    // Both start-up calls are made twice because a repeated call has to succeed as well. An engine
    // value of None, or a number merely cast to the enum, must be answered with false.
    void startUp()
    {
        QFormulatorItem::initFormulatorCore();
        QFormulatorItem::initFormulatorCore();
        QVERIFY(StartUpFDE(FmlDrawEngine_QPainter));
        QVERIFY(StartUpFDE(FmlDrawEngine_QPainter));
        QVERIFY(!StartUpFDE(FmlDrawEngine_None));
        QVERIFY(!StartUpFDE(FmlDrawEngineTypes(7)));
    }
};

class TestFmlWidget : public QObject
{
    Q_OBJECT

private slots:
    // Needed here too: drawSizeIsAlwaysWritten raises the regular size to 50 and does not put it
    // back, and the measured sizes depend on the table.
    void init()
    {
        styles().resetToLibraryDefaults();
        styles().updateDefaults();
    }

    void newWidgetIsEmpty()
    {
        QObject owner;
        // The first argument is the parent widget and the second the owner, which is kept apart
        // from it. The owner is declared before the widget, so it is still alive when the widget
        // is destroyed.
        QFormulatorWidget widget(nullptr, &owner);
        QCOMPARE(widget.owner(), &owner);
        QCOMPARE(widget.text(), QString());
        QVERIFY(!widget.isModified());
        // Qt sets this attribute once a widget has its native window, so this checks that
        // construction alone does not create one.
        QVERIFY(!widget.testAttribute(Qt::WA_WState_Created));
    }

    void loadedTextComesBackVerbatim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not canonical") << kLoaded;
        QTest::newRow("unreadable") << QStringLiteral("<math><mi>x</math");
        QTest::newRow("not MathML") << QStringLiteral("<svg/>");
        QTest::newRow("empty") << QString();
    }

    // Loading keeps the given string even when it cannot be read as a formula, so a file with
    // unreadable content is not altered by opening it. The one textChanged is expected for the
    // empty row too, where the text equals that of a new widget.
    void loadedTextComesBackVerbatim()
    {
        QFETCH(QString, text);
        QFormulatorWidget widget;
        QSignalSpy changed(&widget, &QFormulatorWidget::textChanged);
        widget.setText(text);
        QCOMPARE(widget.text(), text);
        QVERIFY(!widget.isModified());
        QCOMPARE(changed.count(), 1);
    }

    void fileNewAndClear()
    {
        QFormulatorWidget widget;
        widget.setText(kLoaded);
        // Forces the flag without an edit, so that fileNew has something to take back.
        widget.setModified(true);
        widget.fileNew();
        QCOMPARE(widget.text(), QString());
        QVERIFY(!widget.isModified());
        widget.setText(kLoaded);
        widget.clear();
        QCOMPARE(widget.text(), QString());
        // Clearing the widget leaves no step to undo. This differs from Clear on the items, which
        // clearIsUndoableBackToTheVerbatimText expects to be an ordinary undoable edit.
        QVERIFY(!widget.undo());
    }

    // Always a finite, positive size; true only for content that laid out.
    void drawSizeIsAlwaysWritten()
    {
        QFormulatorWidget widget;
        widget.setText(kLoaded);
        // Starts from -1 by -1 so that a call which never wrote its argument would fail the checks
        // below.
        QSizeF size(-1, -1);
        QVERIFY(widget.getDrawSize(size));
        QVERIFY(std::isfinite(size.width()) && std::isfinite(size.height()));
        QVERIFY(size.width() >= 1 && size.height() >= 1);
        widget.recalculateSize();
        // The hint is the drawn size rounded to whole pixels by toSize, and it is read after
        // recalculateSize has brought it up to date.
        QCOMPARE(widget.sizeHint(), size.toSize());

        // Follows the base level's size.
        styles().setKegl(FS_TextStyles::Regular, 50);
        styles().updateDefaults();
        QSizeF larger;
        // No text is set in between, so the widget has to notice by itself that the table in
        // effect has changed and lay the formula out again.
        widget.getDrawSize(larger);
        QVERIFY(larger.width() > size.width() && larger.height() > size.height());

        // An empty formula measures as one empty slot and is not laid-out content.
        widget.fileNew();
        QSizeF empty(-1, -1);
        // The return value and the size are separate answers: false says that there is no content,
        // yet the size still has to be written and usable.
        QVERIFY(!widget.getDrawSize(empty));
        QVERIFY(empty.width() >= 1 && empty.height() >= 1);
    }

    // Sets an opacity and a translation that paintThis has to leave as they were, also when it
    // gets a null painter or a rectangle with a NaN width. The call with the NaN also turns the
    // three flags around.
    void paintThisDrawsAndKeepsPainterState()
    {
        QFormulatorWidget widget;
        widget.setText(kLoaded);
        // The image starts fully transparent, so any pixel with some alpha afterwards was drawn by
        // the formula.
        QImage image(200, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setOpacity(0.5);
        painter.translate(3, 4);
        widget.paintThis(&painter, QRectF(0, 0, 190, 70), true, false, false);
        widget.paintThis(nullptr, QRectF(0, 0, 50, 50), true, false, false);
        widget.paintThis(&painter, QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 5), false, true, true);
        QCOMPARE(painter.opacity(), 0.5);
        QCOMPARE(painter.transform(), QTransform::fromTranslate(3, 4));
        painter.end();
        // Counts pixels with any alpha at all, because at an opacity of 0.5 even solid ink reaches
        // only about half. More than 50 of the 16000 pixels must be touched, which a stray dot
        // would not manage.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(inked > 50);
        widget.updateViewDocument();
    }

    void widgetEditsAndRefusals()
    {
        QFormulatorWidget widget;
        widget.setText(kLoaded);
        // Created after setText, so the announcement of the load is not counted and the refused
        // edits must leave the count at 0.
        QSignalSpy changed(&widget, &QFormulatorWidget::textChanged);
        QVERIFY(!widget.insertNewNode(QStringLiteral("@bogus")));
        QVERIFY(!widget.insertSimpleText(QString(QChar(0))));
        QVERIFY(!widget.undo());
        QCOMPARE(widget.text(), kLoaded);
        QVERIFY(!widget.isModified());
        QCOMPARE(changed.count(), 0);
        QVERIFY(widget.insertSimpleText(QStringLiteral("y")));
        // The first accepted edit replaces the loaded wording by the canonical one: the
        // declaration, the spaces and the single quotes are gone. The "y" stands last because the
        // caret is at the end after a load.
        QCOMPARE(widget.text(), kEmptyFormula.chopped(2) + QStringLiteral("><mi>x</mi><mo>+</mo><mn>1</mn><mi>y</mi></math>"));
        QVERIFY(widget.isModified());
        QCOMPARE(changed.count(), 1);
        QVERIFY(widget.undo());
        // Undo has to bring back the string as it was loaded, not a canonical rewriting of the
        // same formula.
        QCOMPARE(widget.text(), kLoaded);
        QVERIFY(!widget.isModified());
        QVERIFY(widget.redo());
        widget.setModified(false);
        QVERIFY(!widget.isModified());
        widget.setModified(true);
        // Dropping the history must not drop the flag forced on the line before.
        widget.clearUndoRedo();
        QVERIFY(widget.isModified());
    }
};

class TestFmlItems : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        styles().resetToLibraryDefaults();
        styles().updateDefaults();
    }

    void loadIsNotAnEdit()
    {
        QFormulatorItem item;
        QSignalSpy text(&item, &QFormulatorItem::textChanged);
        QSignalSpy modified(&item, &QFormulatorItem::modifiedChanged);
        item.setText(kLoaded);
        QCOMPARE(item.text(), kLoaded);
        QVERIFY(!item.isModified());
        // A load starts a new history, so there is nothing to undo back to the formula that was
        // there before.
        QVERIFY(!item.canUndo() && !item.canRedo());
        QCOMPARE(text.count(), 1);
        QCOMPARE(modified.count(), 0);
        // Loading the same text again is still announced once.
        item.setText(kLoaded);
        QCOMPARE(text.count(), 2);
    }

    // The spies are set up after the load, so every count belongs to Clear, undo or redo. A flag's
    // signal is expected once per real change: modified goes on with Clear and off with undo,
    // which makes 2.
    void clearIsUndoableBackToTheVerbatimText()
    {
        QFormulatorEditItem item;
        item.setText(kLoaded);
        QSignalSpy text(&item, &QFormulatorItem::textChanged);
        QSignalSpy modified(&item, &QFormulatorItem::modifiedChanged);
        QSignalSpy canUndo(&item, &QFormulatorItem::canUndoChanged);
        QSignalSpy canRedo(&item, &QFormulatorItem::canRedoChanged);

        item.Clear();
        QCOMPARE(item.text(), kEmptyFormula);
        QVERIFY(item.isModified());
        QVERIFY(item.canUndo());
        QCOMPARE(text.count(), 1);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(canUndo.count(), 1);

        QVERIFY(item.undo());
        QCOMPARE(item.text(), kLoaded);
        QVERIFY(!item.isModified());
        QVERIFY(item.canRedo());
        QCOMPARE(modified.count(), 2);
        QCOMPARE(canRedo.count(), 1);

        QVERIFY(item.redo());
        QCOMPARE(item.text(), kEmptyFormula);
        QVERIFY(item.isModified());
        QVERIFY(!item.redo());
    }

    // The clean mark belongs to a place in the history, not to the text first loaded. After
    // marking the cleared formula as clean, undoing to the loaded text counts as modified and
    // redoing to the mark does not.
    void cleanMark()
    {
        QFormulatorEditItem item;
        item.setText(kLoaded);
        item.Clear();
        item.setModified(false);
        QVERIFY(!item.isModified());
        QVERIFY(item.undo());
        QVERIFY(item.isModified());
        QVERIFY(item.redo());
        QVERIFY(!item.isModified());

        // Forced until the next clean mark.
        item.setModified(true);
        QVERIFY(item.isModified());
        QVERIFY(item.undo());
        QVERIFY(item.redo());
        QVERIFY(item.isModified());
        item.setModified(false);
        QVERIFY(!item.isModified());
    }

    // With the history gone there is no way back to the clean state, so the flag has to stay on by
    // itself until setModified(false) sets a new mark.
    void clearUndoRedoKeepsDocumentAndFlag()
    {
        QFormulatorEditItem item;
        item.setText(kLoaded);
        item.Clear();
        QSignalSpy canUndo(&item, &QFormulatorItem::canUndoChanged);
        item.clearUndoRedo();
        QCOMPARE(item.text(), kEmptyFormula);
        QVERIFY(item.isModified());
        QVERIFY(!item.canUndo());
        QCOMPARE(canUndo.count(), 1);
        item.setModified(false);
        QVERIFY(!item.isModified());
    }

    void editAfterUndoDropsRedo()
    {
        QFormulatorEditItem item;
        item.setText(kLoaded);
        item.Clear();
        QVERIFY(item.undo());
        QVERIFY(item.canRedo());
        // A new edit made after an undo takes the place of the undone one. One undo then reaches
        // the loaded text, and a second finds nothing.
        item.Clear();
        QVERIFY(!item.canRedo());
        QVERIFY(item.undo());
        QCOMPARE(item.text(), kLoaded);
        QVERIFY(!item.undo());
    }

    void refusedEditsChangeNothing_data()
    {
        QTest::addColumn<QString>("input");
        // Tells whether the input is also tried as typed text. The first three rows are refused
        // only as commands or markup; their characters are ordinary ones, so they are not tried
        // that way.
        QTest::addColumn<bool>("typed");
        QTest::newRow("bogus") << QStringLiteral("@bogus") << false;
        QTest::newRow("no size") << QStringLiteral("@cm_matrix 0x2") << false;
        QTest::newRow("unreadable fragment") << QStringLiteral("<mi>x</mo>") << false;
        QTest::newRow("NUL") << QString(QChar(0)) << true;
        QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << true;
        QTest::newRow("controls") << QStringLiteral("\u0001\u001F\uFEFF") << true;
    }

    void refusedEditsChangeNothing()
    {
        QFETCH(QString, input);
        QFETCH(bool, typed);
        QFormulatorEditItem item;
        item.setText(kLoaded);
        QSignalSpy text(&item, &QFormulatorItem::textChanged);
        QVERIFY(!item.insertNewNode(input));
        if (typed)
            QVERIFY(!item.insertSimpleText(input));
        // The loaded formula has no table, so there is no row or column to add to and both calls
        // must be refused.
        QVERIFY(!item.tableInsertRow());
        QVERIFY(!item.tableInsertColumn());
        QCOMPARE(item.text(), kLoaded);
        QVERIFY(!item.isModified());
        QVERIFY(!item.canUndo());
        QCOMPARE(text.count(), 0);
    }

    // Padding is added on both sides and is not zoomed, which is where the 16 comes from: twice
    // the default 8. A width of 40 would have 24 of content and become 24 * 2 + 16 = 64 at zoom 2.
    void sizeFollowsZoomAndPadding()
    {
        QFormulatorItem item;
        const qreal width = item.implicitWidth();
        const qreal height = item.implicitHeight();
        QCOMPARE(item.padding(), 8.0);
        QCOMPARE(item.zoom(), 1.0);
        QVERIFY(width > 16 && height > 16);
        QSignalSpy zoom(&item, &QFormulatorItem::zoomChanged);
        item.setZoom(2);
        QCOMPARE(zoom.count(), 1);
        QCOMPARE(item.implicitWidth(), (width - 16) * 2 + 16);
        // NaN, zero and a negative number are no usable zoom, so the 2 set before has to remain.
        item.setZoom(std::numeric_limits<double>::quiet_NaN());
        item.setZoom(0);
        item.setZoom(-1);
        QCOMPARE(item.zoom(), 2.0);
        QSignalSpy padding(&item, &QFormulatorItem::paddingChanged);
        item.setPadding(0);
        QCOMPARE(padding.count(), 1);
        QCOMPARE(item.implicitHeight(), (height - 16) * 2);
        item.setPadding(-3);
        QCOMPARE(item.padding(), 0.0);
    }

    // The registration start-up makes.
    void qmlCreatesTheEditor()
    {
        // Has to happen before the component is created, since its import names this module and
        // version.
        qmlRegisterType<QFormulatorEditItem>("com.kestrova.QFormulatorEditItem", 1, 0, "QFormulatorEditItem");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\n"
                          "import com.kestrova.QFormulatorEditItem 1.0\n"
                          "Item { property var editor: e\n"
                          "  QFormulatorEditItem { id: e; objectName: \"editor\"; zoom: 1.5 } }\n",
                          QUrl());
        // Declared after the engine, so the created objects are destroyed before the engine they
        // belong to.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QObject *found = root->property("editor").value<QObject *>();
        auto *editor = qobject_cast<QFormulatorEditItem *>(found);
        QVERIFY(editor);
        QCOMPARE(editor->zoom(), 1.5);
        // Calls by name through the meta-object, as QML does. This succeeds only while setText and
        // Clear stay invokable, which a direct C++ call would not show.
        QVERIFY(QMetaObject::invokeMethod(editor, "setText", Q_ARG(QString, kLoaded)));
        QCOMPARE(editor->property("text").toString(), kLoaded);
        QVERIFY(QMetaObject::invokeMethod(editor, "Clear"));
        QVERIFY(editor->property("modified").toBool());
        QVERIFY(editor->property("canUndo").toBool());
    }
};

// The classes above carry Q_OBJECT inside a source file, so the moc output has to be included at
// the end, after their definitions.
VMC_TEST_CLASS(TestFmlStyles)
VMC_TEST_CLASS(TestFmlWidget)
VMC_TEST_CLASS(TestFmlItems)
#include "tst_fmlcore.moc"
