/*
 * Drives the channel panel of a real main window through its controller and checks the outcome in
 * three places: the page's channel list, the window's list model and the undo stack. One framework
 * and one window serve the whole run, while init() opens a fresh 64 by 48 document before a test
 * row and cleanup() closes whatever documents are left. A page starts with the four rows RGB, Red,
 * Green and Blue, so the first added channel sits at index 4, a number many tests rely on. The
 * small helpers turn channel lists into short strings and back, which lets the data tables state
 * whole panel states as text. Because the controller outlives a single test, its mode state is
 * reset along with the document.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/commands/UndoProcessCommand.h"
#include "imaging/KvWarpUIControl.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

#include <qimageex/QImageEx.h>

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// Rows from "kS" tokens: k the kind, S 1 when selected (all shown).
QVariantList rowsOf(const QString &tokens, int moreAlphas = 0)
{
    // A token such as "31" becomes a selected row of type 3. Names follow the row position, c0, c1
    // and so on, so they stay distinct however many rows are asked for.
    QVariantList rows;
    // SkipEmptyParts keeps stray spaces from producing rows of kind 0, since toInt() on an empty
    // string gives 0.
    QStringList parts = tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < moreAlphas; ++i)
        parts.append(QStringLiteral("30"));
    for (const QString &part : parts) {
        QVariantMap row{{"channel_type", part.mid(0, 1).toInt()},
                        {"channel_selected", part.mid(1, 1) == QLatin1String("1")},
                        {"channel_show", true},
                        {"channel_name", QStringLiteral("c%1").arg(rows.size())}};
        // The list is still empty while the first row is being built, so this entry lands on row 0
        // alone.
        if (rows.isEmpty())
            row.insert("allSingleNum", 3);
        rows.append(row);
    }
    // The counters are refreshed once the list is complete, as setStates() also does. Rows built
    // or edited by hand need this call before the controller is given them.
    CKvChannelUIControl::updateChannelCounters(rows);
    return rows;
}

QStringList namesOf(const QVariantList &rows)
{
    QStringList names;
    for (const QVariant &row : rows)
        names.append(row.toMap().value("channel_name").toString());
    return names;
}

} // namespace

// The channel panel's controller and the window's channel model, with the
// "channel" and "alpha_spot_channel" functions switched on.
class MainWindowChannelsTest : public QObject
{
    Q_OBJECT

private:
    // Returned by startProgram() and never deleted here; stopProgram() ends its use.
    IFramework *m_framework = nullptr;
    // Created and deleted by this class, once for the whole run.
    CKVMainWindow *m_window = nullptr;
    // Document and page are set again by init(), so pointers from an earlier test must not be
    // kept.
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    // Obtained from the window and not deleted here; it is not to be used once m_window is gone.
    CKvChannelUIControl *m_control = nullptr;
    // The framework is given the address of this member, so it has to stay alive until
    // stopProgram() has run. As a member it does.
    CKvCallback m_callback;

    // Makes the new document the current one as a side effect. A test that opens further documents
    // has to switch back before it works on m_document again, as copies() does.
    IDocument *newDocument(int width, int height)
    {
        IDocument *doc = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(doc);
        m_window->createGraphicsView(doc);
        m_window->updateDocumentListModel();
        m_window->updateDocSize(width, height, true);
        return doc;
    }

    // Shown and selected states as "SV" pairs, row by row.
    QString states()
    {
        QStringList pairs;
        for (const QVariant &row : m_page->channelList()) {
            const QVariantMap map = row.toMap();
            pairs.append(QStringLiteral("%1%2").arg(int(map.value("channel_selected").toBool()))
                             .arg(int(map.value("channel_show").toBool())));
        }
        return pairs.join(QLatin1Char(' '));
    }
    // Reads the same pairs that states() writes. Each token needs two characters, since both are
    // read without a length check. Rows beyond the last token keep their state, and surplus tokens
    // are ignored.
    void setStates(const QString &pairs)
    {
        // This is a copy; the edits reach the page only through the assignment further down.
        QVariantList rows = m_page->channelList();
        const QStringList parts = pairs.split(QLatin1Char(' '));
        for (int i = 0; i < rows.size() && i < parts.size(); ++i) {
            QVariantMap row = rows.at(i).toMap();
            row.insert("channel_selected", parts.at(i).at(0) == QLatin1Char('1'));
            row.insert("channel_show", parts.at(i).at(1) == QLatin1Char('1'));
            rows[i] = row;
        }
        CKvChannelUIControl::updateChannelCounters(rows);
        // channelList() gives access to the page's own list, so this assignment replaces it
        // directly, without a controller action. The controller is then told to update.
        m_page->channelList() = rows;
        m_control->updateChannelList();
    }
    // Adds a selected and shown alpha row (type 3) with the controller's remembered colour
    // settings. The name is left empty on purpose, so the controller supplies "Alpha 1", "Alpha 2"
    // and so on.
    void addAlpha()
    {
        m_control->addChannel({{"channel_name", QString()}, {"channel_type", 3}, {"channel_show", true},
                               {"channel_selected", true}, {"color_indicate", m_control->getCreateIndicate()},
                               {"channel_color", m_control->getCreateColor()},
                               {"channel_transparent", m_control->getCreateTransRecord()}});
    }
    QUndoStack *stack() { return m_page->undoStack(); }

private slots:
    void initTestCase()
    {
        // Set before the program and window are started, so the functions are already on while
        // these are being built.
        qputenv("VMC_ENABLE_FUNCTIONS", "channel,alpha_spot_channel");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        // Built after the framework exists and has its callback; cleanupTestCase() takes things
        // down in the opposite order.
        m_window = new CKVMainWindow;
        m_control = m_window->channelUIControl();
        QVERIFY(m_control);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the program it was built on is still running.
        delete m_window;
        mwtest::stopProgram();
        qunsetenv("VMC_ENABLE_FUNCTIONS");
    }

    void init()
    {
        m_document = newDocument(64, 48);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        m_window->updateChannelListModel(QVariantMap(), false);
        // The controller is shared by the whole run. If enableRules() fails while the warp state
        // is on, it returns early, and without this reset the tests after it would find the panel
        // still held.
        m_control->setModeState(false);
    }

    void cleanup()
    {
        // Index 0 is closed each time, as the remaining documents move down. The loop ends because
        // every closeDocument() lowers the count; a document that refused to close would keep it
        // running forever. The modified flag is cleared first, as the tests leave edits behind.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    void enableRules_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("moreAlphas");
        QTest::addColumn<QString>("flags"); // delete, create, copy, option, merge
        // The flags follow the order of the column comment, so "01000" means that creating is
        // possible and the other four are not.
        QTest::newRow("composite selected") << "01 11 11 11 30" << 0 << "01000";
        QTest::newRow("one alpha") << "00 10 10 10 31" << 0 << "11110";
        QTest::newRow("one spot") << "00 10 10 10 21" << 0 << "11111";
        // Delete reads 1 although no row is selected: the value is left over from the seed list
        // that enableRules() applies first.
        QTest::newRow("nothing selected keeps delete") << "00 10 10 10 30" << 0 << "11100";
        // The composite row does not count towards the limit. 4 rows plus 51 alphas are 55 rows
        // but 54 channels, so creating is still allowed; one more alpha makes 55 channels and
        // turns it off.
        QTest::newRow("54 channels") << "01 11 11 11" << 51 << "01000";
        QTest::newRow("55 channels") << "01 11 11 11" << 52 << "00000";
        // Without a composite row each row counts: 3 + 51 = 54 still allows create and copy, 3 +
        // 52 = 55 allows neither. Delete stays 1 from the seed list.
        QTest::newRow("no composite: 54 rows") << "10 10 10" << 51 << "11100";
        QTest::newRow("no composite: 55 rows") << "10 10 10" << 52 << "10000";
    }

    void enableRules()
    {
        QFETCH(QString, rows);
        QFETCH(int, moreAlphas);
        QFETCH(QString, flags);
        // A selected alpha first: a list without a selected row keeps that delete state.
        m_control->updateEnableStates(rowsOf("00 10 10 10 31"));
        m_control->updateEnableStates(rowsOf(rows, moreAlphas));
        const QString got = QStringLiteral("%1%2%3%4%5")
                                .arg(int(m_control->deleteEnable()))
                                .arg(int(m_control->createChannelEnable()))
                                .arg(int(m_control->copyEnable()))
                                .arg(int(m_control->channelOptionEnable()))
                                .arg(int(m_control->mergeSpotChannelEnable()));
        QCOMPARE(got, flags);

        // A running warp holds the panel: every property reads false, seven signals.
        QSignalSpy modes(m_control, &CKvChannelUIControl::modeStateChanged);
        QSignalSpy deletes(m_control, &CKvChannelUIControl::deleteEnableChanged);
        QSignalSpy selections(m_control, &CKvChannelUIControl::createSelectionEnableChanged);
        emit m_window->warpUIControl()->notifyWarpStateChanged(QStringLiteral("warp"), true);
        QVERIFY(m_control->getModeState());
        QCOMPARE(modes.count(), 1);
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(selections.count(), 1);
        QVERIFY(!m_control->deleteEnable() && !m_control->createChannelEnable() && !m_control->copyEnable()
                && !m_control->channelOptionEnable() && !m_control->mergeSpotChannelEnable()
                && !m_control->createSelectionEnable());
        emit m_window->warpUIControl()->notifyWarpStateChanged(QStringLiteral("warp"), false);
        // The earlier value is back without another updateEnableStates() call, so the warp masks
        // the stored states and does not overwrite them.
        QCOMPARE(m_control->deleteEnable(), flags.at(0) == QLatin1Char('1'));
        QVERIFY(m_control->createSelectionEnable());
    }

    void uniqueNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unique");
        // A taken name has its trailing number raised until it is free: "Alpha 1" meets "Alpha 2",
        // which is taken too, and ends at "Alpha 3".
        QTest::newRow("first taken") << "Alpha 1" << "Alpha 3";
        QTest::newRow("second taken") << "Alpha 2" << "Alpha 3";
        QTest::newRow("free") << "Alpha 5" << "Alpha 5";
        QTest::newRow("no number") << "Alpha" << "Alpha";
        // The trailing space means the text does not end in a number and differs from the stored
        // "Alpha 1", so it comes back unchanged.
        QTest::newRow("ends in a space") << "Alpha 1 " << "Alpha 1 ";
        // Row 0 takes part in the comparison like the others, so "Spot 1" becomes "Spot 2".
        QTest::newRow("first row's name") << "Spot 1" << "Spot 2";
    }

    void uniqueNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, unique);
        const QVariantList rows{QVariantMap{{"channel_name", "Spot 1"}}, QVariantMap{{"channel_name", "Alpha 1"}},
                                QVariantMap{{"channel_name", "Alpha 2"}}};
        QCOMPARE(m_control->getUniqueChannelName(name, rows), unique);
    }

    void addAndDelete()
    {
        addAlpha();
        addAlpha();
        CObjectListModel *model = m_window->channelListModel();
        QCOMPARE(namesOf(m_page->channelList()), QStringList({"RGB", "Red", "Green", "Blue", "Alpha 1", "Alpha 2"}));
        QCOMPARE(model->length(), 6);
        QCOMPARE(model->get(5, "channel_name").toString(), QStringLiteral("Alpha 2"));
        QVERIFY(model->get(5, "image_url").toString().startsWith("image://CodeImg/objectList?objId="));
        // An empty name counts up past the names in use.
        QSignalSpy scrolls(m_control, &CKvChannelUIControl::updateListViewPos);
        addAlpha();
        QCOMPARE(namesOf(m_page->channelList()).last(), QStringLiteral("Alpha 3"));
        QCOMPARE(scrolls.count(), 1);
        // The second signal argument is the row count after the insertion, 4 colour rows plus 3
        // alphas, and not the new row's index, which is 6.
        QCOMPARE(scrolls.first().value(1).toInt(), 7);
        QVERIFY(m_control->deleteEnable());
        // A spot colour asks for no scrolling.
        m_control->setCreateSpotParams(QStringLiteral("Spot"), Qt::green, 60);
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(m_page->channelList().last().toMap().value("channel_type").toInt(), 2);
        QVERIFY(m_control->mergeSpotChannelEnable());

        // The list goes from 8 rows to 7, so just one row was selected: adding a channel moves the
        // selection to it. The undo has to bring the spot colour back, because the merge below
        // needs it.
        m_page->deleteSelectedChannels();
        QCOMPARE(model->length(), 7);
        stack()->undo();
        QCOMPARE(model->length(), 8);
        // Merging the spot colour leaves a picture on the page and one step.
        const int objects = m_page->objects().size();
        m_control->mergeSpotColorChannel();
        QCOMPARE(m_page->objects().size(), objects + 1);
        QCOMPARE(model->length(), 7);
        // A single undo must take back both effects, the added picture and the removed channel
        // row.
        stack()->undo();
        QCOMPARE(m_page->objects().size(), objects);
        QCOMPARE(model->length(), 8);
    }

    void undoRecordAndReplay()
    {
        addAlpha();
        m_control->modifyName(4, QStringLiteral("Mask"));
        // QUndoStack::command() hands out a const pointer, hence the const_cast. The dynamic_cast
        // gives null for any other command class, which the check below catches before the pointer
        // is used.
        auto *command = dynamic_cast<CUndoProcessCommand *>(
            const_cast<QUndoCommand *>(stack()->command(stack()->count() - 1)));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("IDS_LABEL_CHANNEL_OPTIONS"));
        // Pins the byte layout of the record. The fields must be read in the order they were
        // written, with the new list ahead of the old one; atEnd() then shows that nothing follows
        // them.
        QDataStream in(command->data());
        qint32 index = 0;
        qint32 second = 0;
        QVariantList after;
        QVariantList before;
        in >> index >> second >> after >> before;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(index, 4);
        // A rename concerns one row, and the second index is -1 here.
        QCOMPARE(second, -1);
        QCOMPARE(namesOf(after).last(), QStringLiteral("Mask"));
        QCOMPARE(namesOf(before).last(), QStringLiteral("Alpha 1"));
        // Several rounds show that replaying does not use up or alter the recorded lists. The loop
        // ends on a redo, which matters below: pushing a command after an undo would discard the
        // undone one and spoil the step count.
        for (int round = 0; round < 3; ++round) {
            stack()->undo();
            QCOMPARE(namesOf(m_page->channelList()).last(), QStringLiteral("Alpha 1"));
            QCOMPARE(m_window->channelListModel()->get(4, "channel_name").toString(), QStringLiteral("Alpha 1"));
            stack()->redo();
            QCOMPARE(namesOf(m_page->channelList()).last(), QStringLiteral("Mask"));
        }
        // The same name again is still one step.
        const int steps = stack()->count();
        m_control->modifyName(4, QStringLiteral("Mask"));
        QCOMPARE(stack()->count(), steps + 1);
        // Rows the list does not have are skipped.
        m_control->modifyName(40, QStringLiteral("x"));
        m_control->modifyName(-1, QStringLiteral("x"));
        QCOMPARE(stack()->count(), steps + 1);
    }

    void moves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        // The target is an insertion point counted before the row is taken out. Moving 5 to 4 puts
        // Alpha 2 in front of Alpha 1.
        QTest::newRow("5 before 4") << 5 << 4 << "Alpha 2,Alpha 1";
        // With 6 rows, 6 is the point behind the last one and still valid, while 9 is refused.
        QTest::newRow("4 to the end") << 4 << 6 << "Alpha 2,Alpha 1";
        // An empty order marks a move that must change nothing and add no undo step. Rows 0 to 3
        // are the colour rows, so an alpha cannot be dropped at 2.
        QTest::newRow("onto a colour row") << 5 << 2 << "";
        QTest::newRow("same place") << 4 << 4 << "";
        // Inserting row 4 in front of row 5 leaves it where it is, so this counts as no move.
        QTest::newRow("next place") << 4 << 5 << "";
        QTest::newRow("past the end") << 4 << 9 << "";
    }

    void moves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        addAlpha();
        addAlpha();
        const int steps = stack()->count();
        m_control->moveChannel(from, to);
        const QStringList tail = namesOf(m_page->channelList()).mid(4);
        if (order.isEmpty()) {
            QCOMPARE(stack()->count(), steps);
            QCOMPARE(tail, QStringList({"Alpha 1", "Alpha 2"}));
            return;
        }
        QCOMPARE(tail, order.split(','));
        QCOMPARE(stack()->command(stack()->count() - 1)->text(), QStringLiteral("IDS_REARRANGE_CHANNEL"));
        stack()->undo();
        QCOMPARE(namesOf(m_page->channelList()).mid(4), QStringList({"Alpha 1", "Alpha 2"}));
        stack()->redo();
        QCOMPARE(namesOf(m_page->channelList()).mid(4), order.split(','));
    }

    void shiftClicks_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        // The alpha takes over the selection. As it was hidden, it is then shown alone and the
        // colours disappear; in the next row it was already shown, so the colours stay visible and
        // lose just their selection.
        QTest::newRow("hidden alpha") << "11 11 11 11 00" << 4 << "00 00 00 00 11";
        QTest::newRow("shown alpha") << "11 11 11 11 01" << 4 << "01 01 01 01 11";
        // Taking out Green also clears the composite row, which cannot stay selected or shown
        // while one of its colours is missing. Red and Blue keep both states.
        QTest::newRow("green out") << "11 11 11 11 00" << 2 << "00 11 00 11 00";
        QTest::newRow("composite out and back") << "11 11 11 11 00" << 0 << "11 11 11 11 00";
        QTest::newRow("out of range") << "11 11 11 11 00" << 9 << "11 11 11 11 00";
    }

    void shiftClicks()
    {
        QFETCH(QString, before);
        QFETCH(int, index);
        QFETCH(QString, after);
        addAlpha();
        setStates(before);
        m_control->moreSelect(index);
        QCOMPARE(states(), after);
        // Character 1 of the expected text is the shown digit of row 0, so this checks that the
        // window's model has followed the page's list.
        QCOMPARE(m_window->channelListModel()->get(0, "channel_show").toBool(), after.at(1) == QLatin1Char('1'));
    }

    void clicksAndVisibility()
    {
        addAlpha();
        setStates("11 11 11 11 00");
        // A plain click selects one row and shows it alone. Clicking the composite row brings back
        // the four colour rows together and hides the alpha.
        m_control->clickSelect(4);
        QCOMPARE(states(), QStringLiteral("00 00 00 00 11"));
        m_control->clickSelect(0);
        QCOMPARE(states(), QStringLiteral("11 11 11 11 00"));
        QVERIFY(m_control->checkSelectMixChannel());
        // Hiding a colour channel hides the composite; showing it again shows it.
        m_control->clickVisible(2);
        // Visibility and selection are separate: rows 0 and 2 lose their shown digit but stay
        // selected.
        QCOMPARE(states(), QStringLiteral("10 11 10 11 00"));
        m_control->clickVisible(2);
        QCOMPARE(states(), QStringLiteral("11 11 11 11 00"));
        // The last shown channel stays.
        setStates("00 00 00 00 11");
        m_control->clickVisible(4);
        QCOMPARE(states(), QStringLiteral("00 00 00 00 11"));
        // A new layer selection goes back to the colours.
        m_control->changeSelectObj();
        QCOMPARE(states(), QStringLiteral("11 11 11 11 00"));
        // Indexes outside the list, below or above, leave the states as they are.
        m_control->clickSelect(-1);
        m_control->clickVisible(99);
        QCOMPARE(states(), QStringLiteral("11 11 11 11 00"));
    }

    void copies()
    {
        // Opening two more documents changes the current one, so the test returns to the first
        // document and fetches the page and the channel model again before it uses the panel.
        IDocument *other = newDocument(64, 48);
        IDocument *bigger = newDocument(65, 48);
        m_framework->setCurrentDocument(m_document);
        m_window->switchDocument(0);
        m_page = m_window->getCurrentPage();
        QCOMPARE(m_window->getCurrentDocument(), m_document);
        m_window->updateChannelListModel(QVariantMap(), false);
        // Only documents of the same size are offered.
        QCOMPARE(m_control->getCopyChannelDstFiles().size(), 2);
        QCOMPARE(m_control->getCopyChannelCurIndex(), 0);
        Q_UNUSED(bigger)

        m_control->clickSelect(1);
        m_control->confirmCopyChannel(QStringLiteral("Red copy"), 0, false);
        QVariantMap copy = m_page->channelList().last().toMap();
        QCOMPARE(copy.value("channel_name").toString(), QStringLiteral("Red copy"));
        QCOMPARE(copy.value("channel_type").toInt(), 3);
        QCOMPARE(copy.value("channel_show").toBool(), false);
        QCOMPARE(copy.value("channel_selected").toBool(), true);
        QCOMPARE(copy.value("color_indicate").toInt(), m_control->getCreateIndicate());
        // Copying within the document selects the new row but keeps it hidden, so the view still
        // shows Red alone.
        QCOMPARE(states(), QStringLiteral("00 01 00 00 10"));
        QImageEx red;
        QVERIFY(m_page->getColorChannelImage(red, 0, 0));
        // The copy's object must hold the same pixels as the colour channel. The QImageEx is
        // turned into a QImage so that both sides of the comparison have one type.
        QCOMPARE(m_page->getChannelObject(copy.value("channel_objid").toString())->getImage(), QImage(red));

        // The alpha copy into the other document: shown and selected there.
        m_control->clickSelect(4);
        m_control->confirmCopyChannel(QStringLiteral("Out"), 1, false);
        const QVariantList target = other->getCurrentPage()->channelList();
        QCOMPARE(namesOf(target).last(), QStringLiteral("Out"));
        QCOMPARE(target.last().toMap().value("channel_show").toBool(), true);
        QCOMPARE(target.first().toMap().value("channel_selected").toBool(), false);
        QCOMPARE(target.first().toMap().value("channel_show").toBool(), false);
        // Still 4 colours plus the first copy: sending a copy to another document adds nothing to
        // the source page.
        QCOMPARE(m_page->channelList().size(), 5);
        // A target the list does not have changes nothing.
        m_control->confirmCopyChannel(QStringLiteral("Nowhere"), 5, false);
        QCOMPARE(other->getCurrentPage()->channelList().size(), 5);
    }

    void copyKeepsTheSourceRowsOptions()
    {
        // The source: masked areas in opaque blue over a blank channel, so it covers the page.
        m_control->setCreateAlphaParams(QStringLiteral("Source"), 1, QColor(0, 0, 255), 0);
        // The remembered settings of a new alpha channel now differ from the source's.
        m_control->setCreateAlphaParams(QStringLiteral("Other"), 0, QColor(255, 0, 0), 50);
        m_control->clickSelect(4);
        m_control->confirmCopyChannel(QStringLiteral("Copy"), 0, false);
        const QVariantMap copy = m_page->channelList().last().toMap();
        QCOMPARE(copy.value("color_indicate").toInt(), 1);
        QCOMPARE(copy.value("channel_transparent").toInt(), 0);
        // Shown alone over the colours, the copy draws as its row says.
        m_control->clickSelect(6);
        m_control->clickVisible(0);
        QCOMPARE(states(), QStringLiteral("01 01 01 01 00 00 11"));
        // At transparency 0 the masked colour hides what lies beneath, so the pixel must be pure
        // blue.
        QCOMPARE(m_page->renderImage(true, true).pixelColor(5, 5), QColor(0, 0, 255));
    }

    void dialogs()
    {
        QSignalSpy pages(m_window, &CKVMainWindow::settingPageChanged);
        m_control->createChannel(QStringLiteral("alpha"));
        QVERIFY(!pages.isEmpty());
        // The dialog gets its start values as a query string at the end of the page address. The
        // name is already the next free one, although no channel exists yet.
        const QString expected = QStringLiteral("channelName=Alpha 1&indicate=%1&color=%2&transparent=%3")
                                     .arg(m_control->getCreateIndicate())
                                     .arg(m_control->getCreateColor().name())
                                     .arg(m_control->getCreateTransRecord());
        QVERIFY2(pages.last().value(0).toString().endsWith(expected), qPrintable(pages.last().value(0).toString()));
        // Cancelling must leave the list at its four colour rows.
        m_window->closeDialog(QStringLiteral("KvChannelCreate.qml"), {{"modal_result", "cancel"}});
        QCOMPARE(m_page->channelList().size(), 4);
        m_control->createChannel(QStringLiteral("other"));
        m_control->setCreateAlphaParams(QStringLiteral("Mine"), 0, QColor(0, 0, 255), 30);
        QCOMPARE(namesOf(m_page->channelList()).last(), QStringLiteral("Mine"));
        QCOMPARE(m_control->getCreateColor(), QColor(0, 0, 255));

        m_control->doubleClickThumb(4);
        // The option dialog gets the row's own values and its index. An index of 4 also shows that
        // createChannel("other") added no row before "Mine" was created.
        QVERIFY(pages.last().value(0).toString().endsWith(
            QStringLiteral("channelName=Mine&indicate=0&color=#0000ff&transparent=30&index=4")));
        m_window->closeDialog(QStringLiteral("KvChannelAlphaOption.qml"), {{"modal_result", "cancel"}});
        // "spot color" turns the alpha channel into a spot colour; undo brings it back.
        m_control->setAlphaOptionParams(QStringLiteral("Ink"), 2, QColor(0, 128, 0), 70, 4);
        QVariantMap row = m_page->channelList().last().toMap();
        QCOMPARE(row.value("channel_type").toInt(), 2);
        QCOMPARE(row.value("channel_densty").toInt(), 70);
        // Turning the row into a spot colour leaves the remembered indicate value at 0 from
        // "Mine", while the remembered transparency takes the 70.
        QCOMPARE(m_control->getCreateIndicate(), 0);
        QCOMPARE(m_control->getCreateTransRecord(), 70);
        stack()->undo();
        QCOMPARE(m_page->channelList().last().toMap().value("channel_type").toInt(), 3);
        // The redo is needed for what follows: a spot option is accepted only on a spot row, and
        // the undo had made row 4 an alpha again.
        stack()->redo();
        // A spot option on the row changes name, density and colour.
        m_control->setSpotOptionParams(QStringLiteral("Ink 2"), QColor(9, 9, 9), 20, 4);
        row = m_page->channelList().last().toMap();
        QCOMPARE(row.value("channel_name").toString(), QStringLiteral("Ink 2"));
        QCOMPARE(row.value("channel_densty").toInt(), 20);
        // Options for a row of the other kind, or one out of range, change nothing.
        const int steps = stack()->count();
        // Row 4 is a spot colour by now, so alpha options do not apply to it, and row 12 does not
        // exist. Neither call may add an undo step.
        m_control->setAlphaOptionParams(QStringLiteral("x"), 0, Qt::red, 1, 4);
        m_control->setSpotOptionParams(QStringLiteral("x"), Qt::red, 1, 12);
        QCOMPARE(stack()->count(), steps);
    }

    void channelNames()
    {
        QCOMPARE(m_window->getChannelNames(false), QStringList({"RGB", "Red", "Green", "Blue"}));
        addAlpha();
        // With the default argument the answer holds just the new alpha, the row that addAlpha()
        // has selected.
        QCOMPARE(m_window->getChannelNames(), QStringList({"Alpha 1"}));
        // Switched off, the window answers the mode's names without asking the controller.
        qputenv("VMC_ENABLE_FUNCTIONS", "");
        const QStringList off = m_window->getChannelNames(true);
        // Put back before any comparison, since a failing QCOMPARE returns at once and would leave
        // the functions off for later tests.
        qputenv("VMC_ENABLE_FUNCTIONS", "channel,alpha_spot_channel");
        QCOMPARE(off.size(), 5);
        QCOMPARE(off.first(), QStringLiteral("RGB"));
        // Closes the documents early to reach the state without a page; m_page must not be used
        // from here on. The framework calls cleanup() again after the test, which then finds
        // nothing to close.
        cleanup();
        QVERIFY(!m_window->getCurrentPage());
        QCOMPARE(m_window->getChannelNames(), QStringList());
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included below it
// for the test to link.
VMC_TEST_CLASS(MainWindowChannelsTest)
#include "tst_mainwindow_channels.moc"
