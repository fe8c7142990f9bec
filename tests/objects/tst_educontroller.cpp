/*
 * Tests the formula palette tables and the controller behind the formula panels, with a recording
 * editor item and a fake window standing in for the real ones. The controller tests follow parts
 * of one path: updateFromObject() selects a kind of object, controlInit() binds an editor in
 * create or edit mode, clicks and imports act on that editor, and createContent() or saveContent()
 * hands the formula to the host and releases the editor. Both fakes log requests as strings, so
 * comparing a whole list also catches an extra, lost or reordered call. Host, controller and
 * recording item are rebuilt around each test, while the temporary folder is shared. Some tests
 * bind the formula library's own item instead, to check real editing, undo and file round trips.
 */
#include "TestMain.h"

#include "objects/edu/EduFormulaHost.h"
#include "objects/edu/FormulaPalettes.h"
#include "objects/edu/KVEduController.h"
#include "util/KVAppSetting.h"

#include <fmlcore/QFormulatorEditItem.h>
#include <framework/BaseObject.h>

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// An editor item that records what the controller asks of it and keeps its
// formula as plain text; insertions answer `accepts`.
class RecordingEditItem : public QFormulatorEditItem
{
    Q_OBJECT
    Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged)

public:
    // One entry per recorded call, the name followed by its argument, in call order. text() and
    // isModified() leave no entry, so a controller that merely reads the item does not disturb the
    // lists compared below.
    QStringList calls;
    // Returned by text() as it stands. Tests also assign it directly, which imitates a user's edit
    // without adding a setText entry.
    QString formula;
    // Changes through setModified() or by direct assignment; setText() leaves it alone, so it
    // tells nothing about whether the text differs from what was loaded.
    bool dirty = false;
    // The answer of both insert methods. A refused insertion is still recorded, and the formula
    // does not change in either case.
    bool accepts = true;

    // Q_INVOKABLE enters the method in this class's meta-object, where a call by name finds it
    // before a base class method of the same signature.
    Q_INVOKABLE void setText(const QString &mathml)
    {
        calls.append(QStringLiteral("setText ") + mathml);
        formula = mathml;
    }
    Q_INVOKABLE QString text() const { return formula; }
    bool isModified() const { return dirty; }
    Q_INVOKABLE void setModified(bool modified)
    {
        // The bool is formatted as an integer, so the entries read "setModified 0" and
        // "setModified 1", never "false" or "true".
        calls.append(QStringLiteral("setModified %1").arg(modified));
        dirty = modified;
    }
    Q_INVOKABLE void clearUndoRedo() { calls.append(QStringLiteral("clearUndoRedo")); }
    Q_INVOKABLE bool insertNewNode(const QString &command)
    {
        calls.append(QStringLiteral("insertNewNode ") + command);
        return accepts;
    }
    Q_INVOKABLE bool insertSimpleText(const QString &text)
    {
        calls.append(QStringLiteral("insertSimpleText ") + text);
        return accepts;
    }
    Q_INVOKABLE void Clear() { calls.append(QStringLiteral("Clear")); }
    Q_INVOKABLE void editCopy() { calls.append(QStringLiteral("editCopy")); }
    Q_INVOKABLE void editPaste() { calls.append(QStringLiteral("editPaste")); }
    Q_INVOKABLE void editSelectAll() { calls.append(QStringLiteral("editSelectAll")); }
};

// A math formula object: its MathML through special property 5001.
class MathObject : public CBaseObject
{
public:
    MathObject(qint64 id, const QString &mathml) : CBaseObject(-1, false), m_mathml(mathml)
    {
        setObjectType(CKVEduController::kMathObjectType);
        setObjId(id);
    }
    // Writes the MathML as a streamed QString, length first, so a reader has to take it out as a
    // QString and not as raw bytes. Returning true reports the property as answered; other ids go
    // to the base class.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != CKVEduController::kMathMLProperty)
            return CBaseObject::GetSpecialProperty(id, stream);
        stream << m_mathml;
        return true;
    }

private:
    QString m_mathml;
};

// The window: objects by key on the current page; every request is recorded.
class FakeFormulaHost : public IEduFormulaHost
{
public:
    // The settings JSON of each requested insertion, undecoded, so tests can check its exact
    // layout as well as its content.
    QStringList inserted;
    QStringList values;
    QStringList toasts;
    // Borrowed pointers: the fixture's m_objects owns the objects. Removing an entry here imitates
    // an object that has left the page while the object itself still exists.
    QHash<QString, CKVRootObject *> objects;

    void insertFormulaObject(const QString &settingsJson) override { inserted.append(settingsJson); }
    void setEduObjValue(const QString &id, const QString &value, const QString &tag) override
    {
        // The three parts are joined unescaped, for example
        // "idEqscribeString|<math><mi>z</mi></math>|eduobj".
        values.append(id + QLatin1Char('|') + value + QLatin1Char('|') + tag);
    }
    // An unknown key gives nullptr, the default value of a pointer in QHash.
    CKVRootObject *findObjectByKey(const QString &key) override { return objects.value(key); }
    void showToast(const QString &text) override { toasts.append(text); }
};

// Reads the value back out of an insertion request. Broken JSON, absent settings or a row count
// other than one gives an empty string, so comparing the result with a real formula fails there
// instead of crashing.
QString settingsValue(const QString &json)
{
    const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("settings")).toArray();
    return rows.size() == 1 ? rows.at(0).toObject().value(QStringLiteral("value")).toString() : QString();
}

// One settings row in the shape updateFromObject() takes it: the setting's id beside its value.
QVariantMap settingRow(const QString &id, const QString &value)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
}

} // namespace

// The palette tables as the panels receive them.
class TestFormulaPalettes : public QObject
{
    Q_OBJECT

private slots:
    // Checks counts, ids and group borders together. Equal totals for rows and distinct ids, 254
    // each, rule out duplicates.
    void tablesHaveTheirRowsAndIds()
    {
        QCOMPARE(FormulaPalettes::chemistryFormulaButtons().size(), 24);
        QCOMPARE(FormulaPalettes::mathSymbolGroups().size(), 16);
        QCOMPARE(FormulaPalettes::mathSymbolGroups().at(14), QStringLiteral("OtherSymbol"));
        QSet<QString> ids;
        int count = 0;
        for (int group = 0; group < 16; ++group) {
            for (const FormulaPalettes::MathSymbol &symbol : FormulaPalettes::mathSymbols(group)) {
                ids.insert(symbol.itemId);
                ++count;
            }
        }
        QCOMPARE(count, 254);
        QCOMPARE(ids.size(), 254);
        // The ids run from 0 to 256 with 247, 248 and 249 left out: 257 - 3 = 254, which matches
        // the count above. QCOMPARE on the two bools fails both for a lost id and for one that
        // should not be there.
        for (int id = 0; id <= 256; ++id)
            QCOMPARE(ids.contains(QStringLiteral("formulaitem%1").arg(id)), id < 247 || id > 249);
        const QVector<FormulaPalettes::MathSymbol> &other = FormulaPalettes::mathSymbols(14);
        QCOMPARE(other.size(), 25);
        // The gap in the numbering falls inside group 14: row 21 is item 246 and the next row is
        // item 250. A row's position therefore cannot be computed from its id.
        QCOMPARE(other.at(21).itemId, QStringLiteral("formulaitem246"));
        QCOMPARE(other.at(22).itemId, QStringLiteral("formulaitem250"));
        QCOMPARE(FormulaPalettes::mathSymbols(15).last().itemId, QStringLiteral("formulaitem256"));
        // Groups run from 0 to 15, so 16 and -1 lie just outside on either side and have to give
        // an empty list.
        QVERIFY(FormulaPalettes::mathSymbols(16).isEmpty());
        QVERIFY(FormulaPalettes::mathSymbols(-1).isEmpty());
    }

    void contentKinds_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("character");
        QTest::addColumn<QString>("text");
        QTest::newRow("arrow") << "0x2192" << true << QStringLiteral("\u2192");
        QTest::newRow("capital digits") << "0x00A5" << true << QStringLiteral("\u00a5");
        QTest::newRow("alpha") << "0x03b1" << true << QStringLiteral("\u03b1");
        // The prefix "0x" alone makes a content a character, so digits that do not parse still
        // count as one. The result is a string of length one holding NUL, which is not equal to an
        // empty string.
        QTest::newRow("not hexadecimal") << "0xZZ" << true << QString(QChar(0));
        // 0x1F600 is 128512, above the 65535 that one QChar can hold, so it gives NUL as well
        // instead of a surrogate pair or a cut-off value.
        QTest::newRow("past one code unit") << "0x1F600" << true << QString(QChar(0));
        QTest::newRow("vector command") << "@cm_vector 2x1" << false << QString();
        QTest::newRow("matrix command") << "@cm_matrix 2x1" << false << QString();
        QTest::newRow("brackets") << "()" << false << QString();
    }
    void contentKinds()
    {
        QFETCH(QString, content);
        QFETCH(bool, character);
        QFETCH(QString, text);
        QCOMPARE(FormulaPalettes::isCharacter(content), character);
        // For commands the text column is a mere filler; characterOf() is compared just for
        // contents that are characters.
        if (character)
            QCOMPARE(FormulaPalettes::characterOf(content), text);
    }

    // Every content "0x…" of the tables is one character below U+10000, never a NUL.
    void tableCharactersAreReal()
    {
        // NUL is what characterOf() gives for digits it cannot use, so a mistyped code in the
        // tables shows up here, with the content itself as the failure message.
        for (int group = 0; group < 16; ++group) {
            for (const FormulaPalettes::MathSymbol &symbol : FormulaPalettes::mathSymbols(group)) {
                if (FormulaPalettes::isCharacter(symbol.content))
                    QVERIFY2(FormulaPalettes::characterOf(symbol.content).at(0).unicode() != 0,
                             qPrintable(symbol.content));
            }
        }
    }

    // Reads the lists as the panels get them, from a controller with neither host nor object. The
    // button list depends on the selected kind, so each updateFromObject() has to come before the
    // reads that rely on it.
    void controllerMapsCarryKeysIconsAndContents()
    {
        CKVEduController controller;
        const QString skin = CKVAppSetting::GetInstance()->getCommonSkinPath();
        controller.updateFromObject(CKVEduController::kChemistryObjectType, {}, nullptr);
        const QVariantList chemistry = controller.getButtonList();
        QCOMPARE(chemistry.size(), 24);
        const QVariantMap heating = chemistry.at(7).toMap();
        QCOMPARE(heating.value("content").toString(), QStringLiteral("@B"));
        // Row 7 uses btn6.svg: the number in the icon's file name is not the row index.
        QCOMPARE(heating.value("icon").toString(), skin + "items/chemistryformula/btn6.svg");
        QCOMPARE(chemistry.at(1).toMap().value("content").toString(), QStringLiteral("\u2191"));
        QVERIFY(heating.contains("label"));

        controller.updateFromObject(CKVEduController::kMathObjectType, {}, nullptr);
        const QVariantList groups = controller.getButtonList();
        QCOMPARE(groups.size(), 16);
        const QVariantMap first = groups.at(0).toMap();
        // Icon files count from 1 while groups count from 0, so group 0 has image_math_1 and group
        // 15 has image_math_16. The content of a group button is its zero-based index as text.
        QCOMPARE(first.value("icon").toString(), skin + "items/eqscribe/image_math_1_nor.svg");
        QCOMPARE(first.value("iconactive").toString(), skin + "items/eqscribe/image_math_1.svg");
        QCOMPARE(first.value("content").toString(), QStringLiteral("0"));
        QCOMPARE(groups.at(15).toMap().value("icon").toString(), skin + "items/eqscribe/image_math_16_nor.svg");
        // No group has been chosen yet, so the sub-buttons are those of group 0, whose first
        // symbol is the fraction.
        const QVariantMap fraction = controller.getSubButtonList().at(0).toMap();
        QCOMPARE(fraction.value("content").toString(), QStringLiteral("@fraction"));
        QCOMPARE(fraction.value("icon").toString(), skin + "items/eqscribe/subbtn/formulaitem0.svg");
    }

    // Each palette key has its English text and each icon its file in the shipped skin.
    void keysHaveTextsAndIconsHaveFiles()
    {
        // Points into the resource tree relative to the test data folder, so the shipped language
        // file and skin are read from disk.
        const QString resources = QStringLiteral(VMC_TEST_DATA_DIR "/../../resources/");
        QFile ts(resources + QStringLiteral("language/translator_enu.ts"));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        const QString texts = QString::fromUtf8(ts.readAll());
        QStringList keys;
        QStringList icons;
        for (const FormulaPalettes::ChemistryButton &row : FormulaPalettes::chemistryFormulaButtons()) {
            keys.append(QString::fromLatin1(row.labelKey));
            icons.append(QStringLiteral("items/chemistryformula/") + QString::fromLatin1(row.iconFile));
        }
        for (int group = 0; group < 16; ++group) {
            // The text key uses the zero-based group number, the two icon names use the number
            // plus one.
            keys.append(QStringLiteral("IDS_MATH_FORMULA_SYMBOL_GROUP_%1").arg(group));
            icons.append(QStringLiteral("items/eqscribe/image_math_%1.svg").arg(group + 1));
            icons.append(QStringLiteral("items/eqscribe/image_math_%1_nor.svg").arg(group + 1));
            for (const FormulaPalettes::MathSymbol &symbol : FormulaPalettes::mathSymbols(group)) {
                keys.append(QStringLiteral("IDS_MATH_FORMULA_SYMBOL_") + symbol.itemId);
                icons.append(QStringLiteral("items/eqscribe/subbtn/") + symbol.itemId + QStringLiteral(".svg"));
            }
        }
        // 294 keys in all. Without this count, an empty table would let the loops below pass with
        // nothing checked.
        QCOMPARE(keys.size(), 24 + 16 + 254);
        for (const QString &key : keys) {
            const int at = texts.indexOf(QStringLiteral("<source>") + key + QStringLiteral("</source>"));
            QVERIFY2(at >= 0, qPrintable(key));
            // section() takes what follows the first <translation> tag after the key.
            // "<translation>Heat</translation>" yields text beginning with "Heat", while an empty
            // translation begins with the '<' of its closing tag and fails.
            QVERIFY2(!texts.mid(at).section(QStringLiteral("<translation>"), 1, 1).startsWith(QLatin1Char('<')),
                     qPrintable(key));
        }
        for (const QString &icon : icons)
            QVERIFY2(QFile::exists(resources + QStringLiteral("skin/common/") + icon), qPrintable(icon));
    }
};

// The formula panels' controller against a recording editor item and a fake window.
class TestEduController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no selection,
    // button index or recorded call carries over from one to the next.
    void init()
    {
        m_host = std::make_unique<FakeFormulaHost>();
        m_controller = std::make_unique<CKVEduController>();
        m_controller->setHost(m_host.get());
        m_item = std::make_unique<RecordingEditItem>();
        m_events.clear();
        using C = CKVEduController;
        CKVEduController *c = m_controller.get();
        // Makes a slot that appends the signal's name. One shared list keeps the order across
        // different signals, which a QSignalSpy per signal would not show. The captured pointers
        // refer to string literals, so they stay valid as long as the connections do.
        const auto record = [this](const char *name) { return [this, name] { m_events.append(name); }; };
        connect(c, &C::selectedEduObjectTypeChanged, this, record("selectedEduObjectTypeChanged"));
        connect(c, &C::chemistryFormulaStringChanged, this, record("chemistryFormulaStringChanged"));
        connect(c, &C::buttonListChanged, this, record("buttonListChanged"));
        connect(c, &C::subButtonListChanged, this, record("subButtonListChanged"));
        connect(c, &C::buttonIndexChanged, this, record("buttonIndexChanged"));
        connect(c, &C::modifiedChanged, this, record("modifiedChanged"));
    }
    // The controller goes first, while the item, the objects and the host it refers to still
    // exist. The list is cleared after qDeleteAll(), which deletes the objects but leaves their
    // pointers in the list; a second pass would delete them twice.
    void cleanup()
    {
        m_controller.reset();
        m_item.reset();
        qDeleteAll(m_objects);
        m_objects.clear();
    }

    // Expected outcome per object kind: 10200 gives type 1, 10300 gives type 2 and another kind
    // such as 10220 gives type 0 with empty lists. The signal lists are compared in order, so
    // moving an emission in the controller shows up here.
    void updateFromObjectPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("signalsInOrder");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("subButtons");
        QTest::newRow("chemistry") << 10200 << settingRow("idChemicalFormulaString", "2H2+O2@B2H2O") << 1
                                   << QStringList{"chemistryFormulaStringChanged", "selectedEduObjectTypeChanged",
                                                  "buttonListChanged"}
                                   << 24 << 0;
        // A settings row with another id changes the selection but not the formula string, so
        // chemistryFormulaStringChanged is absent.
        QTest::newRow("chemistry, other row") << 10200 << settingRow("idColor", "red") << 1
                                              << QStringList{"selectedEduObjectTypeChanged", "buttonListChanged"}
                                              << 24 << 0;
        QTest::newRow("math") << 10300 << settingRow("idEqscribeString", "<math><mi>x</mi></math>") << 2
                              << QStringList{"selectedEduObjectTypeChanged", "buttonListChanged",
                                             "subButtonListChanged"}
                              << 16 << 10;
        // Even type 0 announces the button list, because it may have been filled by the selection
        // before.
        QTest::newRow("physics") << 10220 << QVariantMap() << 0
                                 << QStringList{"selectedEduObjectTypeChanged", "buttonListChanged"} << 0 << 0;
    }
    void updateFromObjectPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QVariantMap, row);
        QFETCH(int, type);
        QFETCH(QStringList, signalsInOrder);
        QFETCH(int, buttons);
        QFETCH(int, subButtons);
        CKVRootObject *obj = addObject(7, QString());
        m_controller->updateFromObject(kind, row, obj);
        QCOMPARE(emitted(), signalsInOrder);
        QCOMPARE(m_controller->selectedEduObjectType(), type);
        QCOMPARE(m_controller->getButtonList().size(), buttons);
        QCOMPARE(m_controller->getSubButtonList().size(), subButtons);
        // An object of a kind without a formula panel is not kept: with type 0 the controller
        // reports no selected object although one was passed in.
        QCOMPARE(m_controller->selectedObject(), type == 0 ? nullptr : obj);
        if (kind == 10200 && row.value("id") == "idChemicalFormulaString")
            QCOMPARE(m_controller->chemistryFormulaString(), row.value("value").toString());
        if (kind == 10300)
            QCOMPARE(m_controller->mathText(), row.value("value").toString());
    }

    void nothingSelectedOffersNoButtons()
    {
        QVERIFY(m_controller->getButtonList().isEmpty());
        QVERIFY(m_controller->getSubButtonList().isEmpty());
        QVERIFY(!m_controller->isModified());
    }

    // Follows the index through a change, a repeat, a value past the last group and a change of
    // kind. clearSpies() comes after each updateFromObject() whose own signals would otherwise mix
    // with those of the index.
    void buttonIndexWrites()
    {
        m_controller->updateFromObject(10300, {}, nullptr);
        clearSpies();
        m_controller->setButtonIndex(8);
        QCOMPARE(emitted(), (QStringList{"buttonIndexChanged", "subButtonListChanged"}));
        QCOMPARE(m_controller->getSubButtonList().size(), 25);
        clearSpies();
        // Writing the value already set emits nothing, which keeps a two-way binding from going
        // round in circles.
        m_controller->setButtonIndex(8);
        QVERIFY(emitted().isEmpty());
        // 16 is one past the last group. The index is taken as it is, and the sub-button list
        // comes out empty.
        m_controller->setButtonIndex(16);
        QVERIFY(m_controller->getSubButtonList().isEmpty());
        m_controller->updateFromObject(10200, {}, nullptr);
        clearSpies();
        m_controller->setButtonIndex(2);
        // Under chemistry there are no sub-buttons, so subButtonListChanged is not sent.
        QCOMPARE(emitted(), QStringList{"buttonIndexChanged"});
        // Kept across selections.
        m_controller->updateFromObject(10300, {}, nullptr);
        // The index 2 was set while chemistry was selected, yet it picks the math group now: group
        // 2 with its 9 symbols.
        QCOMPARE(m_controller->buttonIndex(), 2);
        QCOMPARE(m_controller->getSubButtonList().size(), 9);
    }

    // A "0x" content reaches the editor as the decoded character through insertSimpleText; another
    // content goes unchanged to insertNewNode.
    void symbolClicks_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("call");
        QTest::newRow("alpha") << "0x03b1" << QStringLiteral("insertSimpleText \u03b1");
        QTest::newRow("yen") << "0x00A5" << QStringLiteral("insertSimpleText \u00a5");
        QTest::newRow("brackets") << "()" << "insertNewNode ()";
        QTest::newRow("vector") << "@cm_vector 2x1" << "insertNewNode @cm_vector 2x1";
    }
    void symbolClicks()
    {
        QFETCH(QString, content);
        QFETCH(QString, call);
        // Create mode selects the math type by itself, so no updateFromObject() is needed before
        // the click. Binding leaves its own calls in the list, hence the clear before the click.
        m_controller->controlInit(m_item.get(), true);
        m_item->calls.clear();
        m_controller->doSubButtonClicked(content);
        QCOMPARE(m_item->calls, QStringList{call});
    }

    // Checks the two conditions one at a time: first a click with no editor bound, then one with
    // an editor bound while chemistry is selected.
    void symbolClicksNeedAMathEditor()
    {
        m_controller->doSubButtonClicked("0x03b1");
        m_controller->controlInit(m_item.get(), true);
        m_controller->updateFromObject(10200, {}, nullptr);
        m_item->calls.clear();
        m_controller->doSubButtonClicked("0x03b1");
        QVERIFY(m_item->calls.isEmpty());
    }

    // A refused content changes nothing and says nothing; the library's own
    // item takes palette clicks into its formula, one undo step each.
    void paletteClicksEditTheFormula()
    {
        m_item->accepts = false;
        m_controller->controlInit(m_item.get(), true);
        QSignalSpy notice(m_controller.get(), &CKVEduController::notice);
        // The editor answers false here, and the controller passes that on neither as a notice nor
        // as a toast.
        m_controller->doSubButtonClicked("@sqrt");
        QCOMPARE(notice.count(), 0);
        QVERIFY(m_host->toasts.isEmpty());

        QFormulatorEditItem real;
        m_controller->controlInit(&real, true);
        // Taken from the item after loading, so the comparisons below do not depend on how the
        // library writes out the default formula.
        const QString loaded = real.text();
        // "0xZZ" decodes to NUL and "@bogus" names no known command. Neither may alter the text or
        // set the modified flag.
        m_controller->doSubButtonClicked("0xZZ");
        m_controller->doSubButtonClicked("@bogus");
        QCOMPARE(real.text(), loaded);
        QVERIFY(!real.isModified());
        // The whole formula is selected on opening: the root takes it in.
        m_controller->doSubButtonClicked("@sqrt");
        QVERIFY(real.text().contains(QStringLiteral("<msqrt>")));
        m_controller->doSubButtonClicked("0x03b1");
        QVERIFY(real.text().contains(QStringLiteral("<mi>\u03B1</mi>")));
        QVERIFY(real.isModified());
        // Two accepted clicks, the root and the alpha, need exactly two undo steps to get back to
        // the loaded text.
        QVERIFY(real.undo());
        QVERIFY(real.undo());
        QCOMPARE(real.text(), loaded);
        QCOMPARE(notice.count(), 0);
    }

    // Button 7 inserts its content "@B", but not while math is selected. With 24 rows, 24 and -1
    // are the nearest indexes out of range and add no signal, so the count stays at 1.
    void chemistryButtons()
    {
        QSignalSpy insert(m_controller.get(), &CKVEduController::insertContent);
        m_controller->updateFromObject(10300, {}, nullptr);
        m_controller->doButtonClicked(7);
        QCOMPARE(insert.count(), 0);
        m_controller->updateFromObject(10200, {}, nullptr);
        m_controller->doButtonClicked(7);
        m_controller->doButtonClicked(24);
        m_controller->doButtonClicked(-1);
        QCOMPARE(insert.count(), 1);
        QCOMPARE(insert.at(0).at(0).toString(), QStringLiteral("@B"));
    }

    // The text goes to the object as it stands; nothing is kept or emitted here.
    void chemistryTextGoesToTheObject()
    {
        // Quotes, a backslash, a tab and a line break show that the value is passed on without
        // escaping or trimming.
        const QString text = QStringLiteral("Fe\"3\\O4\t@B\n");
        m_controller->setChemistryFormulaString(text);
        QCOMPARE(m_host->values, QStringList{"idChemicalFormulaString|" + text + "|eduobj"});
        QVERIFY(emitted().isEmpty());
        // The setter forwards to the host and leaves the property alone. The property follows when
        // updateFromObject() reports the object's new settings.
        QVERIFY(m_controller->chemistryFormulaString().isEmpty());
        m_controller->setHost(nullptr);
        m_controller->setChemistryFormulaString(text);
        // Still the one request from before: without a host the write is dropped.
        QCOMPARE(m_host->values.size(), 1);
    }

    // Order matters when the editor opens: load the text, select it, then reset the modified flag
    // and the undo history. Resetting before the load would leave the load itself looking like a
    // user's edit that can be undone.
    void createModeBindsTheDefaultFormula()
    {
        m_controller->controlInit(m_item.get(), true);
        QCOMPARE(m_item->calls, (QStringList{QStringLiteral("setText ") + QString::fromLatin1(CKVEduController::kDefaultFormula),
                                             "editSelectAll", "setModified 0", "clearUndoRedo"}));
        QCOMPARE(m_controller->selectedEduObjectType(), 2);
        QCOMPARE(m_controller->getButtonList().size(), 16);
        QCOMPARE(emitted(), (QStringList{"selectedEduObjectTypeChanged", "buttonListChanged", "subButtonListChanged"}));
        // Something that is not an editor item binds nothing.
        QObject other;
        // Binding a plain QObject also lets go of the editor bound before, so editItem() is null
        // rather than still the old item.
        m_controller->controlInit(&other, true);
        QCOMPARE(m_controller->editItem(), nullptr);
    }

    void createContentInsertsTheFormula()
    {
        // Holds the characters JSON has to escape, along with a non-ASCII letter.
        const QString formula = QStringLiteral("<math><mtext>say \"hi\" \\ \u00e9\n</mtext></math>");
        m_controller->controlInit(m_item.get(), true);
        m_item->formula = formula;
        m_controller->createContent();
        QCOMPARE(m_host->inserted.size(), 1);
        QVERIFY(!m_host->inserted.at(0).contains(QLatin1Char('\n')));
        QVERIFY(m_host->inserted.at(0).startsWith("{\"settings\":[{\"id\":\"idEqscribeString\",\"value\":\""));
        QCOMPARE(settingsValue(m_host->inserted.at(0)), formula);
        // Released: its signals no longer reach the controller, nor do OK presses.
        QCOMPARE(m_controller->editItem(), nullptr);
        QSignalSpy copied(m_controller.get(), &CKVEduController::copyEvent);
        emit m_item->copyEvent();
        QCOMPARE(copied.count(), 0);
        // A second press finds no editor bound and must not insert the formula again.
        m_controller->createContent();
        QCOMPARE(m_host->inserted.size(), 1);
    }

    // The release does not depend on the request being delivered: with no host nothing is
    // inserted, yet the editor is let go.
    void createContentWithoutAWindowStillReleases()
    {
        m_controller->controlInit(m_item.get(), true);
        m_controller->setHost(nullptr);
        m_controller->createContent();
        QCOMPARE(m_controller->editItem(), nullptr);
        QVERIFY(m_host->inserted.isEmpty());
    }

    void editModeLoadsAndSavesOnlyChanges()
    {
        const QString stored = QStringLiteral("<math><mi>y</mi></math>");
        CKVRootObject *obj = addObject(42, stored);
        // The settings row and the object disagree on purpose. Edit mode loads what the object
        // holds, property 5001, and mathText() follows it; the row's "old" is not used.
        m_controller->updateFromObject(10300, settingRow("idEqscribeString", "<math><mi>old</mi></math>"), obj);
        m_controller->controlInit(m_item.get(), false);
        QCOMPARE(m_item->calls.first(), QStringLiteral("setText ") + stored);
        QCOMPARE(m_controller->mathText(), stored);
        // The text equals what was loaded, so no value is sent, but the editor is released all the
        // same. That is why controlInit() is called again below.
        m_controller->saveContent();
        QVERIFY(m_host->values.isEmpty());
        QCOMPARE(m_controller->editItem(), nullptr);

        m_controller->controlInit(m_item.get(), false);
        // The modified flag stays false here just as in the first round; the text alone differs.
        // The save is therefore decided by comparing texts, not by isModified().
        m_item->formula = QStringLiteral("<math><mi>z</mi></math>");
        m_controller->saveContent();
        QCOMPARE(m_host->values, QStringList{"idEqscribeString|<math><mi>z</mi></math>|eduobj"});
        QCOMPARE(m_controller->mathText(), QStringLiteral("<math><mi>z</mi></math>"));
    }

    // The object is held by its key: once the page no longer has it, nothing is loaded.
    void goneObjectCountsAsNone()
    {
        CKVRootObject *obj = addObject(43, QStringLiteral("<math><mi>q</mi></math>"));
        m_controller->updateFromObject(10300, {}, obj);
        // The object is still alive, but the host no longer finds its key. Looking it up on each
        // use keeps the controller from holding a pointer that may dangle.
        m_host->objects.remove(obj->getObjectKey());
        QCOMPARE(m_controller->selectedObject(), nullptr);
        m_controller->controlInit(m_item.get(), false);
        // No setText entry: the editor opens with what it already shows, and the other opening
        // steps still run.
        QCOMPARE(m_item->calls, (QStringList{"editSelectAll", "setModified 0", "clearUndoRedo"}));
    }

    void destroyedItemCountsAsUnbound()
    {
        m_controller->controlInit(m_item.get(), true);
        m_item->dirty = true;
        QVERIFY(m_controller->isModified());
        // Destroys the item while it is bound, without any call to the controller beforehand.
        m_item.reset();
        QCOMPARE(m_controller->editItem(), nullptr);
        QVERIFY(!m_controller->isModified());
        // Each action that would use the editor is tried once; with none bound they have to return
        // without touching the host.
        m_controller->doClear();
        m_controller->doCopy();
        m_controller->doPaste();
        m_controller->doSubButtonClicked("@sqrt");
        m_controller->setImportFile(QStringLiteral("/nonexistent.mml"));
        m_controller->createContent();
        m_controller->saveContent();
        QVERIFY(m_host->inserted.isEmpty());
        QVERIFY(m_host->values.isEmpty());
    }

    void toolRowAndClipboardSignals()
    {
        // The second binding must not connect the item's signals again, or each copy would be
        // forwarded twice.
        m_controller->controlInit(m_item.get(), true);
        m_controller->controlInit(m_item.get(), true);
        m_item->calls.clear();
        m_controller->doClear();
        m_controller->doCopy();
        m_controller->doPaste();
        QCOMPARE(m_item->calls, (QStringList{"Clear", "editCopy", "editPaste"}));
        QSignalSpy copied(m_controller.get(), &CKVEduController::copyEvent);
        QSignalSpy pasted(m_controller.get(), &CKVEduController::pasteEvent);
        emit m_item->copyEvent();
        emit m_item->pasteEvent();
        // Bound twice, forwarded once.
        QCOMPARE(copied.count(), 1);
        QCOMPARE(pasted.count(), 1);
    }

    // Export writes the selected object's MathML, even with no editor ever opened.
    void exportRightAfterSelecting()
    {
        // Characters beyond ASCII show that the file is written as UTF-8. The bytes are compared
        // whole, so no declaration or final line break may be added.
        const QString formula = QStringLiteral("<math><mi>\u00e9</mi><mo>\u2192</mo></math>");
        m_controller->updateFromObject(10300, settingRow("idEqscribeString", formula), nullptr);
        const QString path = m_dir.filePath(QStringLiteral("export.mml"));
        m_controller->setExportFile(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), formula.toUtf8());
        QVERIFY(m_host->toasts.isEmpty());
    }

    // The folder does not exist, so the file cannot be opened. No editor is bound here, so the
    // message goes out both as the notice signal and as a toast; with an editor open it is the
    // signal alone, as importThatCannotReadIsTold() checks.
    void exportThatCannotWriteIsTold()
    {
        m_controller->updateFromObject(10300, settingRow("idEqscribeString", "<math/>"), nullptr);
        QSignalSpy notice(m_controller.get(), &CKVEduController::notice);
        m_controller->setExportFile(m_dir.filePath(QStringLiteral("missing/folder/x.mml")));
        QCOMPARE(notice.count(), 1);
        QCOMPARE(m_host->toasts, QStringList{"The formula could not be saved to this file."});
    }

    void importOfFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        const QString written = QStringLiteral("<math><mi>\u03b1</mi><mo>=</mo><mn>1</mn></math>");
        QTest::newRow("written by export") << written.toUtf8() << written;
        // The escapes spell the UTF-8 bytes of U+2212 and U+00B1. A hex escape runs on through
        // further hex digits, so the '<' after each one is what ends it.
        const QByteArray quadratic =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
            "display=\"block\">\n  <mi>x</mi><mo>=</mo><mfrac><mrow><mo>\xe2\x88\x92</mo><mi>b</mi><mo>\xc2\xb1</mo>"
            "<msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>\xe2\x88\x92</mo><mn>4</mn><mi>a</mi><mi>c</mi></msqrt>"
            "</mrow><mrow><mn>2</mn><mi>a</mi></mrow></mfrac>\n</math>\n";
        QTest::newRow("hand-written") << quadratic << QString::fromUtf8(quadratic);
        // 0xE9 starts a three-byte UTF-8 sequence that never comes, so decoding puts U+FFFD in its
        // place and the import goes on.
        QTest::newRow("not UTF-8") << QByteArray("<math><mi>\xe9</mi></math>")
                                   << QStringLiteral("<math><mi>\ufffd</mi></math>");
    }
    void importOfFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString path = m_dir.filePath(QStringLiteral("import.mml"));
        QFile file(path);
        // The rows share one file name in a folder that outlives them, so Truncate drops the bytes
        // of the row before. Closing the file flushes it before the controller reads it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        m_controller->controlInit(m_item.get(), true);
        m_item->calls.clear();
        m_controller->setImportFile(path);
        // Unlike opening, an import clears the editor first and does not select the text. Flag and
        // history are reset last, so an import counts as unmodified.
        QCOMPARE(m_item->calls, (QStringList{"Clear", "setText " + shown, "setModified 0", "clearUndoRedo"}));
    }

    // The round trip through the library's own item: what export wrote comes back.
    void exportedFileImportsIntoTheEditor()
    {
        const QString formula = QStringLiteral("<math><msup><mi>e</mi><mi>x</mi></msup></math>");
        m_controller->updateFromObject(10300, settingRow("idEqscribeString", formula), nullptr);
        const QString path = m_dir.filePath(QStringLiteral("roundtrip.mml"));
        m_controller->setExportFile(path);
        QFormulatorEditItem real;
        // Create mode puts the default formula in the editor, so the comparison after the import
        // cannot pass on text left over from the selection.
        m_controller->controlInit(&real, true);
        m_controller->setImportFile(path);
        QCOMPARE(real.text(), formula);
        QVERIFY(!real.isModified());
    }

    // Import, OK, export: the file a MathML reader checks against the MathML 3 DTD.
    void exportedFileIsValidMathML_data()
    {
        QTest::addColumn<QByteArray>("imported");
        // An empty array means no import, so the default formula itself goes through insertion and
        // export.
        QTest::newRow("default formula") << QByteArray();
        QTest::newRow("quadratic formula")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">\n"
                          "  <mi>x</mi><mo>=</mo><mfrac><mrow><mo>\xe2\x88\x92</mo><mi>b</mi><mo>\xc2\xb1</mo>"
                          "<msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>\xe2\x88\x92</mo><mn>4</mn><mi>a</mi>"
                          "<mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi></mrow></mfrac>\n</math>\n");
    }
    void exportedFileIsValidMathML()
    {
        QFETCH(QByteArray, imported);
        const QString dtd =
            QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-MathML3-20101021/mathml3.dtd");
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // Both the tool and the DTD come from optional system packages; lacking either, the row is
        // skipped rather than failed.
        if (xmllint.isEmpty() || !QFile::exists(dtd))
            QSKIP("xmllint (libxml2-utils) or the MathML 3 DTD (w3c-sgml-lib) is not installed");
        QFormulatorEditItem real;
        m_controller->controlInit(&real, true);
        if (!imported.isEmpty()) {
            QFile in(m_dir.filePath(QStringLiteral("in.mml")));
            QVERIFY(in.open(QIODevice::WriteOnly));
            in.write(imported);
            in.close();
            m_controller->setImportFile(in.fileName());
        }
        // Inserts the formula and releases the editor. Export writes the selected object's MathML,
        // so the inserted settings have to be fed back as a selection before the file is written.
        m_controller->createContent();
        QCOMPARE(m_host->inserted.size(), 1);
        // The new object reports its settings back, as the window's selection does.
        m_controller->updateFromObject(10300, settingRow("idEqscribeString", settingsValue(m_host->inserted.at(0))),
                                       nullptr);
        const QString out = m_dir.filePath(QStringLiteral("out.mml"));
        m_controller->setExportFile(out);
        if (!imported.isEmpty()) {
            QFile written(out);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // An imported file that was not edited has to come out byte for byte, including its
            // XML declaration and line breaks.
            QCOMPARE(written.readAll(), imported);
        }
        QProcess check;
        // --nonet forbids fetching over the network, --noout drops the printed document, and
        // --dtdvalid checks against the local DTD instead of one named in the file.
        check.start(xmllint, {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd,
                              out});
        // False when the tool does not start or needs more than 30 seconds, so a hanging check
        // fails the test instead of blocking the run.
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    }

    // Files the formula library cannot read reach its parser whole and come back as they were.
    void unreadableFilesKeepTheirText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("malformed") << QByteArray("<math><mi>x</mo></math>");
        // Each entity repeats the one before ten times: a is 10 characters, b 100, and so on up to
        // f with 1,000,000. The four uses of f would expand to 4,000,000 characters from a file of
        // a few hundred bytes.
        QTest::newRow("entity bomb")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE math [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><math><mi>&f;&f;&f;&f;</mi></math>");
        QTest::newRow("over 4 Mi characters")
            << QByteArray("<math><mi>") + QByteArray(4 * 1024 * 1024 + 1, 'x') + QByteArray("</mi></math>");
    }
    void unreadableFilesKeepTheirText()
    {
        QFETCH(QByteArray, bytes);
        QFile file(m_dir.filePath(QStringLiteral("bad.mml")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QFormulatorEditItem real;
        m_controller->controlInit(&real, true);
        m_controller->setImportFile(file.fileName());
        // The rows are pure ASCII, so the number of bytes equals the number of characters.
        // Comparing sizes first gives a short failure message, and QVERIFY below keeps megabytes
        // of text out of the log.
        QCOMPARE(real.text().size(), bytes.size());
        QVERIFY(real.text() == QString::fromUtf8(bytes));
    }

    void importThatCannotReadIsTold()
    {
        m_controller->controlInit(m_item.get(), true);
        m_item->calls.clear();
        QSignalSpy notice(m_controller.get(), &CKVEduController::notice);
        m_controller->setImportFile(m_dir.filePath(QStringLiteral("absent.mml")));
        QCOMPARE(notice.count(), 1);
        QCOMPARE(notice.at(0).at(0).toString(), QStringLiteral("The formula file could not be read."));
        // No Clear was recorded: the file is read before the editor is emptied, so a failed import
        // leaves the formula in place.
        QVERIFY(m_item->calls.isEmpty());
        // The editor is open: it shows the notice, the window does not.
        QVERIFY(m_host->toasts.isEmpty());

        // More than the editor reads is not read at all.
        QFile huge(m_dir.filePath(QStringLiteral("huge.mml")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over the limit. resize() sets the length without the test having to write the
        // content.
        QVERIFY(huge.resize(CKVEduController::kMaxImportBytes + 1));
        huge.close();
        m_controller->setImportFile(huge.fileName());
        QCOMPARE(notice.count(), 2);
        QCOMPARE(notice.at(1).at(0).toString(), QStringLiteral("The formula file is too large to import."));
        QVERIFY(m_item->calls.isEmpty());
    }

private:
    // Creates an object, keeps it in m_objects for cleanup() to delete, and lists it with the host
    // under its own key, so that the controller's lookup by key finds it.
    CKVRootObject *addObject(qint64 id, const QString &mathml)
    {
        auto *obj = new MathObject(id, mathml);
        m_objects.append(obj);
        m_host->objects.insert(obj->getObjectKey(), obj);
        return obj;
    }
    void clearSpies() { m_events.clear(); }
    // The controller's property signals since the last look, in the order they came.
    QStringList emitted()
    {
        QStringList names = m_events;
        m_events.clear();
        return names;
    }

    // Created once with the test object, not per test, so files stay from one test to the next.
    // Names used by several rows are opened with Truncate or written anew.
    QTemporaryDir m_dir;
    // Declared before the controller, so it is destroyed after it; the controller holds just a
    // plain pointer to the host.
    std::unique_ptr<FakeFormulaHost> m_host;
    std::unique_ptr<CKVEduController> m_controller;
    std::unique_ptr<RecordingEditItem> m_item;
    QStringList m_events;
    // Owns what addObject() creates; the host's hash and the controller refer to the same objects
    // without owning them.
    QList<MathObject *> m_objects;
};

// Classes with Q_OBJECT are defined in this source rather than in a header, so moc's output has to
// be included here, after their definitions.
VMC_TEST_CLASS(TestFormulaPalettes)
VMC_TEST_CLASS(TestEduController)
#include "tst_educontroller.moc"
