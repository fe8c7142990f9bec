/*
 * Checks what the program does with texts whose font family is not installed. The first class
 * works through the main window: it opens the font manager, which numbers the affected texts, then
 * replaces families by number and follows the result through undo, the QML pages and a saved file.
 * The second class tests the manager window and its widgets directly, on a bare host widget. A
 * replacement may be a preview, which cancel takes back without an undo step, or a confirmed
 * change, which is one step for all texts together.
 */
#include "TestMain.h"
#include "FontConfigFixture.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/CheckBoxEx.h"
#include "objects/FontComboBox.h"
#include "objects/FontReplaceItem.h"
#include "objects/FontReplaceWidget.h"
#include "objects/ImageButton.h"
#include "objects/TextFontHelper.h"
#include "ui/ObjectListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

namespace {

// The tests need the first two families to be absent and the third to be installed, so a text in
// kDejaVu counts as complete.
const QString kGone = QStringLiteral("Gone Sans");
const QString kLost = QStringLiteral("Lost Serif");
const QString kDejaVu = QStringLiteral("DejaVu Sans");

// Reads the family back from the object's attributes, so the tests see what the text holds and not
// what they asked for. An object without the attribute gives an empty string.
QString familyOf(CKVRootObject *obj)
{
    QVariantMap map;
    obj->getAllAttributes(map);
    return map.value(QStringLiteral("font_family")).toString();
}

// A text that records the font replacements it is sent and names the
// families it was given as missing.
class RecordingText : public CBaseObject
{
public:
    explicit RecordingText(const QStringList &missing)
        : m_missing(missing)
    {
        // The type makes the window and the manager treat this object as a text although it is not
        // a real one.
        setObjectType(OT_TEXT);
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        if (id == SP_TEXT_112) {
            QString from, to, action;
            // The order of the three strings is fixed by the sender: old family, new family,
            // action. The action is empty for a preview and "confirm" for a lasting change.
            stream >> from >> to >> action;
            replacements.append(QStringList{from, to, action});
            // The request ends here and is not passed on, so the recorder keeps a list of what was
            // sent and its own missing families stay as they were.
            return true;
        }
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != SP_TEXT_MISSING_FONTS)
            return CBaseObject::GetSpecialProperty(id, stream);
        // The count goes first, as a qint32, and then the names. A reader has to take them in the
        // same order and width, hence the cast.
        stream << qint32(m_missing.size());
        for (const QString &family : m_missing)
            stream << family;
        return true;
    }
    // One entry per request, in the order received. Tests clear it to compare just what a later
    // step sends.
    QList<QStringList> replacements;

private:
    QStringList m_missing;
};

} // namespace

// The missing-font dialog, the numbering of a page's texts and the QML
// manager's commands, on a real window.
class TestMissingFonts : public QObject
{
    Q_OBJECT

private slots:
    // The font configuration is written before the program starts, so the fonts are already set up
    // when they are first looked up.
    void initTestCase()
    {
        QVERIFY(m_fonts.write());
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_framework->setDefaultFont(QStringLiteral("DejaVu Serif"), 20);
        // Read back because later tests compare with m_default. The check below makes sure the
        // family was really taken over and not replaced by another.
        m_framework->getDefaultTextFont(m_default, m_defaultSize);
        QCOMPARE(m_default, QStringLiteral("DejaVu Serif"));
    }

    void cleanupTestCase()
    {
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    // A new page and an empty undo list for each test. The undo list is a single shared instance,
    // so steps of earlier tests would otherwise still be in it.
    void init()
    {
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        QVERIFY(m_window->getCurrentPage());
        CUndoRedo::GetInstance()->clear();
    }

    void cleanup()
    {
        // The manager and the question page are closed before the documents, whose texts they
        // refer to.
        m_window->closeFontManageDialog();
        m_window->closeDialog(QStringLiteral("KvTextFontNotFound.qml"));
        closeAll();
    }

    // The window's QML set-up starts the font scan; the list fills when it
    // ends. The window's font members answer for the helper and Qt.
    void windowFillsFontList()
    {
        CObjectListModel *model = CTextFontHelper::instance()->fontModel();
        // The scan runs alongside the window, so the test waits until it has ended and the model
        // has rows. The limit of 60 seconds leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(model->length() > 0 && !CFontDatabase::instance()->isScanning(), 60000);
        QCOMPARE(m_window->getFontFamilies(), QFontDatabase().families());
        // A family that is not installed still gives one entry, the placeholder "[-]", and not an
        // empty list.
        QCOMPARE(m_window->getFontStyles(QStringLiteral("Nowhere Sans")), QStringList{QStringLiteral("[-]")});
        // The search ignores case and matches part of a name: "LIBER" leaves the two Liberation
        // families. It narrows the shared model itself, not a copy.
        m_window->searchFont(QStringLiteral("LIBER"));
        QCOMPARE(model->length(), 2);
        QCOMPARE(model->get(1, QStringLiteral("font_name")).toString(), QStringLiteral("Liberation Serif"));
        // Filling the list again lifts the search, so more than the two matches are back.
        m_window->initFontList(QStringLiteral("Liberation Serif"));
        QVERIFY(model->length() > 2);
    }

    // The families reach the dialog in order; waiting text parameters follow.
    void notFoundDialog()
    {
        // With no families to name, the call must not open a page.
        m_window->showFontNotFoundDlg({}, {});
        QVERIFY(!m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml")));
        // The spy is connected before the call, since the parameters may be sent while the dialog
        // is being opened.
        QSignalSpy params(m_window, &CKVMainWindow::notifyNotFoundFontParams);
        m_window->showFontNotFoundDlg({kGone, kLost}, {{QStringLiteral("font_pointsize"), 30}});
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml"));
        QVERIFY(view && view->rootObject());
        auto *families = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("families"));
        QVERIFY(families);
        // The families are shown one to a line in the order given. The retry allows the page to
        // take them over a little later.
        QTRY_COMPARE(families->property("text").toString(), kGone + QLatin1Char('\n') + kLost);
        QCOMPARE(params.count(), 1);
        QCOMPARE(view->rootObject()->property("textParams").toMap().value(QStringLiteral("font_pointsize")).toInt(), 30);
    }

    // The framework's notice of missing fonts opens the same dialog.
    void noticeOpensDialog()
    {
        CKVRootObject *text = addText(QStringLiteral("notice"), kGone);
        // The notice names kLost while the text itself uses kGone, so the dialog must show what
        // the notice carries and not what the object holds.
        m_window->objectOperation(text, QStringLiteral("text_operation"),
                                  {{QStringLiteral("sub_operator"), 1}, {QStringLiteral("familys"), QStringList{kLost}}});
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml"));
        QVERIFY(view && view->rootObject());
        auto *families = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("families"));
        QVERIFY(families);
        QTRY_COMPARE(families->property("text").toString(), kLost);
    }

    // Numbers run from the top of the object list; hidden texts and texts
    // with every font installed get none. A second run starts clean.
    void numbering()
    {
        CKVRootObject *bottom = addText(QStringLiteral("bottom"), kGone);
        addText(QStringLiteral("fine"), kDejaVu);
        CKVRootObject *top = addText(QStringLiteral("top"), kLost);
        CKVRootObject *hidden = addText(QStringLiteral("hidden"), kGone);
        // Hidden after it was added as the last and therefore topmost text. If it were counted, it
        // would take number 1 from "top".
        hidden->setVisible(false, false);
        // From the top down, "hidden" is passed over, "top" gets 1, "fine" is passed over and
        // "bottom" gets 2. The second round must give the same two records and not add to them.
        for (int run = 0; run < 2; ++run) {
            m_window->showFontManageDialog();
            const QVariantList records = m_window->getNotFoundFonts();
            QCOMPARE(records.size(), 2);
            QCOMPARE(records.at(0).toMap(), (QVariantMap{{QStringLiteral("number"), 1},
                                                         {QStringLiteral("fonts"), kLost},
                                                         {QStringLiteral("obj_name"), QStringLiteral("top")}}));
            QCOMPARE(records.at(1).toMap().value(QStringLiteral("obj_name")).toString(), QStringLiteral("bottom"));
            QVERIFY(m_window->fontReplaceWindow());
        }
        // The number picks the text, so number 1 changes "top" and leaves "bottom" as it is.
        m_window->replaceTextFont(1, kLost, kDejaVu, QString());
        QCOMPARE(familyOf(top), kDejaVu);
        QCOMPARE(familyOf(bottom), kGone);
        // There is no text with number 7. The call has to change nothing, even though the family
        // named does occur on the page.
        m_window->replaceTextFont(7, kGone, kDejaVu, QString());
        QCOMPARE(familyOf(bottom), kGone);
        // Without the page preview of the QML manager these two change nothing.
        const QRect geometry = m_window->fontReplaceWindow()->geometry();
        m_window->fontReplaceDlgMove(30, 40);
        m_window->fontReplaceScale(250);
        QCOMPARE(m_window->fontReplaceWindow()->geometry(), geometry);
        // The window's own cancel ends the run.
        auto *window = qobject_cast<CFontReplaceWidget *>(m_window->fontReplaceWindow());
        QVERIFY(window);
        // The replacement made above was a preview, so cancelling gives "top" its missing family
        // back and empties the records.
        window->cancel();
        QCOMPARE(familyOf(top), kLost);
        QVERIFY(m_window->getNotFoundFonts().isEmpty());
        // The window may go a little after cancel has returned, so the test waits for it.
        QTRY_VERIFY(!m_window->fontReplaceWindow());
    }

    // Default font for every family of every text, in one undo step.
    void replaceAllWithDefault()
    {
        CKVRootObject *first = addText(QStringLiteral("one"), kGone);
        CKVRootObject *second = addText(QStringLiteral("two"), kLost);
        m_window->showFontManageDialog();
        // Counted after the texts were added and the manager opened, so the difference below
        // belongs to the replacement alone.
        const int steps = CUndoRedo::GetInstance()->count();
        // With the second argument true the choice list may be empty: each family gets the default
        // font.
        m_window->replaceAllTextFont({}, true, QStringLiteral("confirm"));
        QCOMPARE(familyOf(first), m_default);
        QCOMPARE(familyOf(second), m_default);
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QVERIFY(m_window->getNotFoundFonts().isEmpty());
        // One undo must restore both texts, each to its own family, which shows that the old
        // families were kept per text.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(familyOf(first), kGone);
        QCOMPARE(familyOf(second), kLost);
    }

    // Choices per record; cancel takes previews back without an undo step;
    // entries that do not match their record replace nothing.
    void replaceAllChoices_data()
    {
        // newSteps is 1 for a confirmed change, 0 for a cancel and -1 for a list that is turned
        // down. In the turned-down rows the body checks that the preview is still there, so their
        // expectFirst is not compared.
        QTest::addColumn<QVariantList>("dstFonts");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expectFirst");
        QTest::addColumn<int>("newSteps");
        // Number 1 stands for the text "one" and number 2 for "two", as the body below adds them.
        const QVariantMap one{{QStringLiteral("number"), 1}, {QStringLiteral("fonts"), QStringList{kDejaVu}}};
        const QVariantMap two{{QStringLiteral("number"), 2}, {QStringLiteral("fonts"), QStringList{kDejaVu}}};
        QTest::newRow("matching") << QVariantList{one, two} << "confirm" << kDejaVu << 1;
        QTest::newRow("cancel") << QVariantList{one, two} << "cancel" << kLost << 0;
        QTest::newRow("wrong length") << QVariantList{one} << "confirm" << kLost << -1;
        QTest::newRow("numbers swapped") << QVariantList{two, one} << "confirm" << kLost << -1;
        QTest::newRow("too many fonts")
            << QVariantList{QVariantMap{{QStringLiteral("number"), 1}, {QStringLiteral("fonts"), QStringList{kDejaVu, kDejaVu}}},
                            two}
            << "confirm" << kLost << -1;
        QTest::newRow("number not a number")
            << QVariantList{QVariantMap{{QStringLiteral("number"), QStringLiteral("x")}, {QStringLiteral("fonts"), QStringList{kDejaVu}}},
                            two}
            << "confirm" << kLost << -1;
    }

    void replaceAllChoices()
    {
        QFETCH(QVariantList, dstFonts);
        QFETCH(QString, action);
        QFETCH(QString, expectFirst);
        QFETCH(int, newSteps);
        // Added first, so it lies lower and gets number 2; the text added after it gets number 1.
        addText(QStringLiteral("two"), kGone);
        CKVRootObject *first = addText(QStringLiteral("one"), kLost);
        m_window->showFontManageDialog();
        // Puts a preview in a third font on the text. The three outcomes can then be told apart:
        // DejaVu Sans when confirmed, Lost Serif when cancelled, DejaVu Serif when the list was
        // refused.
        m_window->replaceTextFont(1, kLost, QStringLiteral("DejaVu Serif"), QString());
        // Taken after the preview, so the cancel row, which expects no further step, measures the
        // replaceAllTextFont call alone.
        const int steps = CUndoRedo::GetInstance()->count();
        m_window->replaceAllTextFont(dstFonts, false, action);
        if (action == QLatin1String("cancel") || newSteps > 0)
            QCOMPARE(familyOf(first), expectFirst);
        if (newSteps >= 0)
            QCOMPARE(CUndoRedo::GetInstance()->count(), steps + newSteps);
        // Nothing replaced for good: the preview is still there until cancelled.
        if (newSteps < 0)
            QCOMPARE(familyOf(first), QStringLiteral("DejaVu Serif"));
        // The records are emptied in every row, also when the list was refused, so a new try has
        // to open the manager again.
        QVERIFY(m_window->getNotFoundFonts().isEmpty());
    }

    // The QML manager lists the numbered texts and hands its choices to the
    // window: the default-font box replaces every family in one undo step.
    void qmlManager()
    {
        CKVRootObject *first = addText(QStringLiteral("one"), kGone);
        CKVRootObject *second = addText(QStringLiteral("two"), kLost);
        // The texts are numbered here, before the page opens, because the page lists the records
        // that exist by then.
        m_window->showFontManageDialog();
        const QString page = QStringLiteral("KvTextFontReplaceManage.qml");
        m_window->showDialog(page, QString(), true, 0, 0, m_window->width(), m_window->height(), true);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view && view->rootObject());
        QQuickItem *root = view->rootObject();
        auto *texts = root->findChild<QQuickItem *>(QStringLiteral("texts"));
        QVERIFY(texts);
        QTRY_COMPARE(texts->property("count").toInt(), 2);
        auto *useDefault = root->findChild<QQuickItem *>(QStringLiteral("useDefaultFont"));
        QVERIFY(useDefault);
        // Set from outside, without a click. The page has to read the state of the box when the
        // choice is confirmed.
        useDefault->setProperty("checked", true);
        const int steps = CUndoRedo::GetInstance()->count();
        // Calls the page's root object by name, so renaming that member in the QML breaks the test
        // and not the build.
        QVERIFY(QMetaObject::invokeMethod(root, "confirmRequested"));
        QCOMPARE(familyOf(first), m_default);
        QCOMPARE(familyOf(second), m_default);
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        // The page closes itself after confirming. It may do so a little later, so the test waits.
        QTRY_VERIFY(!m_window->dialogView(page));
        QVERIFY(m_window->getNotFoundFonts().isEmpty());
    }

    // The text panel's font list narrows as the user types, a chosen family
    // is applied, and a size change of a text in a missing family asks for a
    // replacement instead of changing it.
    void textPanel()
    {
        CObjectListModel *model = CTextFontHelper::instance()->fontModel();
        QTRY_VERIFY_WITH_TIMEOUT(model->length() > 0 && !CFontDatabase::instance()->isScanning(), 60000);
        CKVRootObject *fine = addText(QStringLiteral("fine"), kDejaVu);
        m_window->getCurrentPage()->selectObject(fine);
        // The selection is made on the page and may reach the window later. The panel is opened
        // only after it has arrived, as it works on the selected object.
        QTRY_COMPARE(m_window->getSelectedObject(), fine);
        const QString page = QStringLiteral("KvTextPanel.qml");
        m_window->showDialog(page, QStringLiteral("kind=text"), true, 0, 0, m_window->width(), m_window->height(), true);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view && view->rootObject());
        QQuickItem *root = view->rootObject();
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("fontList"));
        auto *search = root->findChild<QQuickItem *>(QStringLiteral("fontSearch"));
        QVERIFY(list && search);
        QTRY_COMPARE(list->property("count").toInt(), model->length());
        // Setting the property does not raise textEdited, which a text field sends for typing by
        // the user, so the signal is raised by hand on the next line.
        search->setProperty("text", QStringLiteral("liber"));
        QVERIFY(QMetaObject::invokeMethod(search, "textEdited"));
        // The same two families as in the search test, now seen in the panel's own list.
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QCOMPARE(model->get(1, QStringLiteral("font_name")).toString(), QStringLiteral("Liberation Serif"));

        const int steps = CUndoRedo::GetInstance()->count();
        QVERIFY(QMetaObject::invokeMethod(root, "chooseFamily", Q_ARG(QVariant, QStringLiteral("Liberation Serif"))));
        QCOMPARE(familyOf(fine), QStringLiteral("Liberation Serif"));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        // Undo and redo are both tried, so the step must hold the family before and the family
        // after.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(familyOf(fine), kDejaVu);
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(familyOf(fine), QStringLiteral("Liberation Serif"));
        // The next text starts with it.
        QCOMPARE(m_window->userOperRecord().value(QStringLiteral("textparam")).toMap().value(QStringLiteral("font_family")),
                 QVariant(QStringLiteral("Liberation Serif")));
        m_window->closeDialog(page);

        CKVRootObject *missing = addText(QStringLiteral("missing"), kGone);
        m_window->getCurrentPage()->selectObject(missing);
        // The panel is opened again for the second text once that text is the selected one.
        QTRY_COMPARE(m_window->getSelectedObject(), missing);
        m_window->showDialog(page, QStringLiteral("kind=text"), true, 0, 0, m_window->width(), m_window->height(), true);
        view = m_window->dialogView(page);
        QVERIFY(view && view->rootObject());
        const QVariant bigger = QVariantMap{{QStringLiteral("font_pointsize"), 40}};
        auto *sizeField = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("fontSize"));
        QVERIFY(sizeField);
        // Puts 40 in the field as if it had been typed. Without this the field would show 20 all
        // along and the check for its return to 20 would prove nothing.
        sizeField->setProperty("realValue", 40);
        // The size change is sent for a text in a missing family. It must lead to the question
        // page, with the text and the field both still at 20.
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "send", Q_ARG(QVariant, bigger)));
        // The refused size does not stay in the field.
        QCOMPARE(sizeField->property("realValue").toDouble(), 20.0);
        QQuickWidget *asked = m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml"));
        QVERIFY(asked && asked->rootObject());
        auto *families = asked->rootObject()->findChild<QQuickItem *>(QStringLiteral("families"));
        QVERIFY(families);
        QTRY_COMPARE(families->property("text").toString(), kGone);
        // Read straight from the object, since the field showing 20 does not prove that the text
        // itself was left alone.
        QVariantMap after;
        missing->getAllAttributes(after);
        QCOMPARE(after.value(QStringLiteral("font_pointsize")).toInt(), 20);
        m_window->closeDialog(page);
    }

    // A text deleted between runs or during one is skipped.
    void deletedText()
    {
        // Lies below the other text, so it gets number 2 and "kept" gets number 1.
        CKVRootObject *gone = addText(QStringLiteral("gone"), kGone);
        CKVRootObject *kept = addText(QStringLiteral("kept"), kLost);
        m_window->showFontManageDialog();
        // Removed while the manager still has a record of it. The two calls below must pass it
        // over and still serve the other text.
        m_window->getCurrentPage()->removeObject(gone, true);
        m_window->replaceTextFont(2, kGone, kDejaVu, QString());
        m_window->replaceAllTextFont({}, true, QStringLiteral("confirm"));
        QCOMPARE(familyOf(kept), m_default);
        // Takes the replacement back, so "kept" is in a missing family again and the second run
        // has something to list.
        CUndoRedo::GetInstance()->undo();
        m_window->showFontManageDialog();
        const QVariantList records = m_window->getNotFoundFonts();
        // Just one record, with "kept" as its text: the removed text is not on the page and must
        // not be numbered.
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().toMap().value(QStringLiteral("obj_name")).toString(), QStringLiteral("kept"));
    }

    // Missing families travel through the native file, and so does their
    // replacement. With VMC_SAMPLE_OUT set the first file is also left there
    // (missing.qwd) for trying the manager by hand.
    void savedAndReopened()
    {
        QTemporaryDir folder;
        addText(QStringLiteral("First text"), kGone);
        addText(QStringLiteral("Second text"), kGone);
        const QString path = folder.filePath(QStringLiteral("missing.qwd"));
        m_window->doSaveDocumentForAsynImp(path, m_window->documentAt(0));
        QVERIFY(QFileInfo::exists(path));
        const QString sample = qEnvironmentVariable("VMC_SAMPLE_OUT");
        if (!sample.isEmpty()) {
            // QFile::copy does not overwrite an existing file, so one from an earlier run has to
            // go first.
            QFile::remove(sample + QStringLiteral("/missing.qwd"));
            QVERIFY(QFile::copy(path, sample + QStringLiteral("/missing.qwd")));
        }
        // Closing before opening makes sure that the texts checked below were read from the file
        // and are not the ones still in memory.
        closeAll();
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->showFontManageDialog();
        QCOMPARE(m_window->getNotFoundFonts().size(), 2);
        // Both texts lack the same family and get the same replacement, so the two entries differ
        // in their number alone.
        const QVariantMap choice{{QStringLiteral("fonts"), QStringList{kDejaVu}}};
        QVariantMap first = choice;
        first.insert(QStringLiteral("number"), 1);
        QVariantMap second = choice;
        second.insert(QStringLiteral("number"), 2);
        m_window->replaceAllTextFont({first, second}, false, QStringLiteral("confirm"));
        // Saves over the first file. The reopening below then shows that the replacement is stored
        // too and not just applied on screen.
        m_window->doSaveDocumentForAsynImp(path, m_window->documentAt(0));
        closeAll();
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->showFontManageDialog();
        QVERIFY(m_window->getNotFoundFonts().isEmpty());
        // A page may hold objects other than texts, so the type is checked before the family is
        // compared.
        for (CKVRootObject *obj : m_window->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() == OT_TEXT)
                QCOMPARE(familyOf(obj), kDejaVu);
        }
    }

private:
    // Makes a text, sets its attributes and then puts it on the page. Texts are stacked in the
    // order of the calls, and the numbering tests depend on that: the last one added is the
    // topmost.
    CKVRootObject *addText(const QString &content, const QString &family)
    {
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        text->setAllAttributes({{QStringLiteral("text"), content}, {QStringLiteral("font_family"), family},
                                {QStringLiteral("font_pointsize"), 20}, {QStringLiteral("shape"), 0}},
                               true);
        // Each text goes 40 below the previous one. With 0, 1 and 2 objects on the page, y is 20,
        // 60 and 100.
        m_window->getCurrentPage()->addObject(text, QPointF(20, 20 + 40 * m_window->getCurrentPage()->objects().size()),
                                              false, false);
        return text;
    }

    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Holds the font configuration for the whole class; it is written once, before the program
    // starts.
    fonttest::FontConfig m_fonts;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // The default family as the framework reports it. Tests compare with this and not with a name
    // of their own.
    QString m_default;
    int m_defaultSize = 0;
};

// The font manager window and its widgets.
class TestFontReplaceWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fonts.write());
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        // The scan is run to its end here and the list filled right after it, so no test in this
        // class has to wait for fonts.
        QVERIFY(fonttest::rescan());
        CTextFontHelper::instance()->initFontList(QString(), true);
        QVERIFY(CTextFontHelper::instance()->fontModel()->length() > 3);
    }

    void cleanupTestCase()
    {
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        QVERIFY(m_window->getCurrentPage());
        CUndoRedo::GetInstance()->clear();
        // A new parent for each test. Windows made by makeWindow are its children and are deleted
        // with it.
        m_host.reset(new QWidget);
        m_host->resize(1200, 800);
    }

    void cleanup()
    {
        // Deletes the manager windows before the documents are closed, since the windows refer to
        // texts on those pages.
        m_host.reset();
        closeAll();
    }

    void zoomSteps_data()
    {
        // From a value on a step, zooming goes to the next step; from a value between two steps,
        // it goes to the nearest one in that direction, so 55 becomes 60 or 50. At 500 and at 1
        // the value stays put.
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<double>("expected");
        QTest::newRow("100 in") << 100.0 << true << 200.0;
        QTest::newRow("100 out") << 100.0 << false << 80.0;
        QTest::newRow("55 in") << 55.0 << true << 60.0;
        QTest::newRow("55 out") << 55.0 << false << 50.0;
        QTest::newRow("500 in") << 500.0 << true << 500.0;
        QTest::newRow("1 out") << 1.0 << false << 1.0;
    }

    void zoomSteps()
    {
        QFETCH(double, start);
        QFETCH(bool, zoomIn);
        QFETCH(double, expected);
        CFontReplaceWidget *window = makeWindow({});
        // Sets the starting scale directly, so a row can begin between two steps.
        window->slotScaleChanged(start);
        zoomIn ? window->slotZoomin() : window->slotZoomout();
        QCOMPARE(window->scalePercent(), expected);
        // The scale is kept in three places that must agree: at 200 percent the view's factor is
        // 2.0 and the field reads "200.00%".
        QCOMPARE(window->view()->transform().m11(), expected / 100);
        QCOMPARE(window->scaleField()->text(), QString::number(expected, 'f', 2) + QLatin1Char('%'));
    }

    void typedScale_data()
    {
        // Values are held between 1 and 500. Text that is no number ends at the lower limit, but
        // an empty field brings back the last scale, which the body sets to 80.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above the range") << "750" << "500.00%";
        QTest::newRow("below the range") << "0.5" << "1.00%";
        QTest::newRow("with percent") << "0.5%" << "1.00%";
        QTest::newRow("in range") << "33.25%" << "33.25%";
        QTest::newRow("not a number") << "abc" << "1.00%";
        QTest::newRow("cleared") << "" << "80.00%";
    }

    void typedScale()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CFontReplaceWidget *window = makeWindow({});
        window->slotScaleChanged(80);
        // setText does not refuse what typing would, so "abc" can get into the field here. The
        // keyboard test below covers the other way.
        window->scaleField()->setText(typed);
        window->slotEditingFinished();
        QCOMPARE(window->scaleField()->text(), shown);
        // chopped(1) takes off the percent sign, so "33.25%" is compared as 33.25.
        QCOMPARE(window->scalePercent(), shown.chopped(1).toDouble());
    }

    // Typed at the keyboard: the percent sign may be left out; an emptied
    // field shows the last scale again.
    void typedAtKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("750") << "750" << "500.00%";
        QTest::newRow("0.5") << "0.5" << "1.00%";
        QTest::newRow("letters refused") << "abc" << "80.00%";
        QTest::newRow("55%") << "55%" << "55.00%";
    }

    void typedAtKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        CFontReplaceWidget *window = makeWindow({});
        window->slotScaleChanged(80);
        QLineEdit *field = window->scaleField();
        // Selecting everything and pressing Backspace empties the field, and the keys then go in
        // one at a time. Refused letters leave it empty, so Return brings back the 80.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), shown);
        QCOMPARE(window->scalePercent(), shown.chopped(1).toDouble());
    }

    // Ctrl and the wheel: up by 1.2 until 5, which is then held exactly.
    void wheelZoom()
    {
        CFontReplaceWidget *window = makeWindow({});
        CFontReplaceView *view = window->view();
        view->resetTransform();
        // Just under the limit, so that one step passes it: 4.9 * 1.2 = 5.88. The next step finds
        // the scale above 5 and sets it to exactly 5.
        view->scale(4.9, 4.9);
        QSignalSpy scaled(view, &CFontReplaceView::notifyViewScaleChanged);
        auto wheel = [view](Qt::KeyboardModifiers modifiers) {
            // The middle of the viewport is used both as the local position and, mapped, as the
            // global one. The 120 is one notch of an ordinary wheel, turned away from the user.
            const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
            QWheelEvent event(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &event);
        };
        // Without Ctrl the wheel must not zoom, so no signal may be sent.
        wheel(Qt::NoModifier);
        QCOMPARE(scaled.count(), 0);
        wheel(Qt::ControlModifier);
        QVERIFY(qAbs(view->transform().m11() - 5.88) < 1e-9);
        wheel(Qt::ControlModifier);
        QCOMPARE(view->transform().m11(), 5.0);
        // One signal for each step with Ctrl, also for the one that ends at the limit.
        QCOMPARE(scaled.count(), 2);
        QVERIFY(qAbs(window->scalePercent() - 500) < 1e-9);
    }

    // The title bar, both ends excluded, drags the window inside its parent.
    void dragBand_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<bool>("drags");
        // The height of the title bar follows the display ratio. With a ratio of 1 the band is 50,
        // the presses are at 0, 25, 50 and 80, and only the one at 25 may drag.
        const int band = qRound(50 * CKVAppSetting::GetInstance()->getObjectHeightRatio());
        QTest::newRow("top edge") << 0 << false;
        QTest::newRow("title") << band / 2 << true;
        QTest::newRow("title line") << band << false;
        QTest::newRow("content") << band + 30 << false;
    }

    void dragBand()
    {
        QFETCH(int, pressY);
        QFETCH(bool, drags);
        CFontReplaceWidget *window = makeWindow({});
        const QPoint start = window->pos();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, pressY));
        QCOMPARE(window->isDragging(), drags);
        // Built by hand so that it carries the pressed left button. The pointer goes from x = 100
        // to x = 60, a pull of 40 to the left.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, pressY), window->mapToGlobal(QPoint(60, pressY)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(60, pressY));
        QVERIFY(!window->isDragging());
        QCOMPARE(window->pos() != start, drags);
        // The pull goes to the left, so this also checks that the window is not dragged out over
        // its parent's edge.
        QVERIFY(window->x() >= 0 && window->y() >= 0);
    }

    void titleEliding_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        // The number and the dot count towards the length. "1.abcdefg" has nine characters and
        // stays; "1.abcdefgh" has ten and is cut to its first nine, followed by three dots.
        QTest::newRow("nine") << "abcdefg" << "1.abcdefg";
        QTest::newRow("ten") << "abcdefgh" << "1.abcdefg...";
    }

    void titleEliding()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        CKVRootObject *text = addText(content, kGone);
        CFontReplaceItem item(1, text, {kGone});
        QCOMPARE(item.title(), title);
    }

    // One choice previews every family of the text; once each has its own,
    // each previews its own. The placeholder chooses nothing.
    void choicesPreview()
    {
        // The recorder stands in for a real text because the order and the action of the requests
        // matter here, not the resulting look.
        auto *text = new RecordingText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        m_window->getCurrentPage()->addObject(text, QPointF(10, 10), false, false);
        CFontReplaceItem item(1, text, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        const QList<CFontReplaceSelecterWidget *> selectors = item.selectors();
        QCOMPARE(selectors.size(), 3);
        // The first choice alone already previews all three families, and getReplaceFonts fills
        // the two open places with the same font.
        choose(selectors.at(0), kDejaVu);
        QCOMPARE(text->replacements,
                 (QList<QStringList>{{"A", kDejaVu, ""}, {"B", kDejaVu, ""}, {"C", kDejaVu, ""}}));
        QCOMPARE(item.getReplaceFonts(), (QStringList{kDejaVu, kDejaVu, kDejaVu}));
        text->replacements.clear();
        choose(selectors.at(1), QStringLiteral("Liberation Sans"));
        choose(selectors.at(2), QStringLiteral("Liberation Serif"));
        // The second choice still leaves C open and sends three requests of its own; mid(3) skips
        // these. The three compared here follow the last choice, when each family has its own
        // font.
        QCOMPARE(text->replacements.mid(3),
                 (QList<QStringList>{{"A", kDejaVu, ""}, {"B", "Liberation Sans", ""}, {"C", "Liberation Serif", ""}}));
        QCOMPARE(item.getReplaceFonts(), (QStringList{kDejaVu, "Liberation Sans", "Liberation Serif"}));
        text->replacements.clear();
        // Row 0 is the placeholder. It gives an empty font, and so does a typed name that is not
        // in the list; neither may send a preview.
        selectors.at(0)->comboBox()->setCurrentIndex(0);
        QCOMPARE(selectors.at(0)->getReplaceFont(), QString());
        selectors.at(0)->comboBox()->setEditText(QStringLiteral("Nowhere Sans"));
        QCOMPARE(selectors.at(0)->getReplaceFont(), QString());
        QVERIFY(text->replacements.isEmpty());
    }

    // The list is filled on the first press only.
    void fontListFilledOnce()
    {
        CFontComboBox combo;
        combo.resize(300, 40);
        // Before the first press the list holds the placeholder row alone.
        QCOMPARE(combo.listWidget()->count(), 1);
        // Five pixels from the right edge, on the arrow and outside the text field, which is
        // tested further down.
        QTest::mousePress(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo.width() - 5, 20));
        const int rows = combo.listWidget()->count();
        QCOMPARE(rows, 1 + CTextFontHelper::instance()->fontModel()->length());
        // The popup has to be closed again, so that the second press meets the box in the same
        // state as the first.
        combo.hidePopup();
        QTest::mousePress(&combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo.width() - 5, 20));
        QCOMPARE(combo.listWidget()->count(), rows);
        combo.hidePopup();
        // A press on the text part fills and opens the list as well.
        CFontComboBox other;
        other.resize(300, 40);
        QTest::mouseClick(other.lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        QCOMPARE(other.listWidget()->count(), rows);
        // The popup may open a little after the click, so the test waits for it.
        QTRY_VERIFY(other.view()->isVisible());
        other.hidePopup();
        combo.setGrayed(true);
        QVERIFY(!combo.isEnabled());
        combo.setGrayed(false);
        QVERIFY(combo.isEnabled());
    }

    // With the default-font box checked, Replace gives every family the
    // default font whatever the items chose, in one undo step; the box greys
    // the choosers.
    void confirmWithDefaultFont()
    {
        m_framework->setDefaultFont(QStringLiteral("DejaVu Serif"), 20);
        QString family;
        int size = 0;
        // The window is expected to use what the framework reports as the default, so the
        // comparison takes the family from there too.
        m_framework->getDefaultTextFont(family, size);
        auto *text = new RecordingText({QStringLiteral("A"), QStringLiteral("B")});
        m_window->getCurrentPage()->addObject(text, QPointF(10, 10), false, false);
        CFontReplaceWidget *window = makeWindow({text}, {{QStringLiteral("A"), QStringLiteral("B")}});
        CFontReplaceItem *item = window->items().value(0);
        QVERIFY(item);
        // A choice made beforehand, to show that the default font goes before it. Without it the
        // test could not tell the box from an empty selection.
        choose(item->selectors().at(0), kDejaVu);
        QTest::mouseClick(window->defaultFontBox(), Qt::LeftButton);
        QVERIFY(window->defaultFontBox()->isChecked());
        QVERIFY(!item->selectors().at(1)->comboBox()->isEnabled());
        // Drops the requests sent as previews, so that only those of confirm are compared.
        text->replacements.clear();
        // wndExisted is expected once per run, when the manager is finished.
        QSignalSpy finished(window, &CFontReplaceWidget::wndExisted);
        window->confirm();
        QCOMPARE(text->replacements,
                 (QList<QStringList>{{"A", family, "confirm"}, {"B", family, "confirm"}}));
        QCOMPARE(finished.count(), 1);
    }

    // Cancel takes the preview back on a real text.
    void cancelRestoresPreview()
    {
        CKVRootObject *text = addText(QStringLiteral("hello"), kGone);
        CFontReplaceWidget *window = makeWindow({text}, {{kGone}});
        choose(window->items().value(0)->selectors().at(0), kDejaVu);
        QCOMPARE(familyOf(text), kDejaVu);
        // Taken while the preview is showing. The count must be the same after cancel, which
        // therefore may not be recorded as a change.
        const int steps = CUndoRedo::GetInstance()->count();
        window->cancel();
        QCOMPARE(familyOf(text), kGone);
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps);
    }

    // Skin images come from file URLs as local paths; an image that does not
    // load changes nothing.
    void imageButton()
    {
        QTemporaryDir dir;
        QImage image(12, 9, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("icon.png"));
        QVERIFY(image.save(path));
        CImageButton button;
        // Given as a URL string, though the image is loaded from disk. The button takes on the
        // size of the image, 12 by 9.
        button.setImage(QUrl::fromLocalFile(path).toString());
        QCOMPARE(button.size(), QSize(12, 9));
        // A file that is not there and then an empty name: after both, the first image and its
        // size must still be in place.
        button.setImage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))).toString());
        button.setImage(QString());
        QCOMPARE(button.size(), QSize(12, 9));
        QVERIFY(!button.image().isNull());
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

private:
    // families.at(i) belongs to objects.at(i), so both lists must have the same order and length.
    // The constructor takes the families first, the other way round from this helper. The host
    // owns the window, so callers do not delete it.
    CFontReplaceWidget *makeWindow(const QList<CKVRootObject *> &objects, const QList<QStringList> &families = {})
    {
        auto *window = new CFontReplaceWidget(families, objects, m_host.get());
        window->show();
        return window;
    }

    static void choose(CFontReplaceSelecterWidget *selector, const QString &font)
    {
        CFontComboBox *combo = selector->comboBox();
        // The list is otherwise filled on the first press, so it has to be filled here before a
        // font can be found in it.
        combo->fillFontList();
        const int row = combo->findText(font);
        // Row 0 is the placeholder and -1 means not found, so only a row above 0 is a real font.
        // The message names the font that is lacking.
        QVERIFY2(row > 0, qPrintable(font));
        // Changing the row is what sets off the preview, just as a choice by the user does.
        combo->setCurrentIndex(row);
    }

    CKVRootObject *addText(const QString &content, const QString &family)
    {
        CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
        text->setAllAttributes({{QStringLiteral("text"), content}, {QStringLiteral("font_family"), family},
                                {QStringLiteral("font_pointsize"), 20}, {QStringLiteral("shape"), 0}},
                               true);
        // All texts go to the same point, as no test in this class depends on where they lie.
        m_window->getCurrentPage()->addObject(text, QPointF(20, 20), false, false);
        return text;
    }

    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    fonttest::FontConfig m_fonts;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Declared here but filled in init and emptied in cleanup, so it holds a widget only while a
    // test is running.
    std::unique_ptr<QWidget> m_host;
};

// Both Q_OBJECT classes are defined in this source file, so the one moc include below has to come
// after the two of them.
VMC_TEST_CLASS(TestMissingFonts)
VMC_TEST_CLASS(TestFontReplaceWindow)
#include "tst_mainwindow_missingfonts.moc"
