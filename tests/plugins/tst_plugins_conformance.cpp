// Conformance of the plug-in kinds: each kind the program's factory makes for
// the teaching and plug-in types is created, saved in a document, read back,
// and comes back with the same record and the same settings. A plug-in that
// makes no object yet is skipped; its issue adds its kind to the table.

#include "TestMain.h"
#include "TestFixtures.h"

#include <QCoreApplication>

#include "ObjectTestKind.h"

#include "app/ObjectKinds.h"

#include <framework/FramedRecord.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <qimageex/QImageEx.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Asks ObjectKinds::find for the type's creator and calls it. A type without a creator gives null
// instead of stopping the run, and everyKindComesBack turns that null into a skipped row.
CKVRootObject *programKind(int type, int kind, bool isNew, IKvPage *page)
{
    const ObjectKinds::Creator create = ObjectKinds::find(type);
    return create ? create(kind, isNew, page, 0) : nullptr;
}

// Points both creation callbacks of the base fixture at programKind, so that objects made new and
// objects made while a stream is read come from the same factory. With only one of them set, the
// round trip would not compare like with like.
class ProgramKindsFixture : public fwtest::FrameworkFixture
{
public:
    ProgramKindsFixture()
    {
        // The kind arrives unsigned and is cast back, so a negative kind survives: the -1 of the
        // math formula row becomes 4294967295 on the way and -1 again here.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) {
            return programKind(type, int(kind), isNew, page);
        };
        // This signature carries no isNew flag, so it is fixed to false: the object is about to
        // take its state from a record.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *page) {
            return programKind(type, int(kind), false, page);
        };
    }
};

// A kind that reports no settings gives an empty string. The round trip then compares empty with
// empty, and the step that hands the settings back is left out.
QString settingsOf(CKVRootObject *obj)
{
    QString json;
    return obj->GetSettingJson(json) ? json : QString();
}

} // namespace

class TestPluginConformance : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row, not just around each test function, so
    // one kind cannot leave documents or files behind for the next.
    void init()
    {
        m_fixture = std::make_unique<ProgramKindsFixture>();
        m_folder = std::make_unique<vmctest::TempFolder>();
    }

    // A failed check or a skip returns before closeDocument, so a document may still be open here.
    // The fixture is let go before the folder that holds the saved file.
    void cleanup()
    {
        m_fixture.reset();
        m_folder.reset();
    }

    void everyKindComesBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        // The teaching stand-ins, then the plug-ins (physics apparatus, word card, math formula).
        QTest::newRow("math tool") << int(OT_MATH_TOOL) << 1;
        QTest::newRow("math function") << int(OT_MATH_FUNCTION) << 23;
        QTest::newRow("fire") << int(OT_FIRE) << 0;
        QTest::newRow("candle") << int(OT_CANDLE) << 0;
        QTest::newRow("chemical formula") << int(OT_CHEMICAL_FORMULA) << 0;
        QTest::newRow("chemistry object") << int(OT_CHEMICAL) << 204;
        // addRow formats the number into the row's name, for example "physics apparatus 104", so a
        // failure names its apparatus and one row can be run alone.
        for (int apparatus : {100, 101, 102, 103, 104, 105, 106, 107, 108})
            QTest::addRow("physics apparatus %d", apparatus) << 10220 << apparatus;
        // Measuring, spring, pulley and force apparatus.
        for (int apparatus : {109, 110, 111, 112, 113, 114, 200, 201, 202, 203, 204, 205, 206, 207, 300, 301, 302, 500, 501, 502,
                              400, 401, 402, 403, 404, 405, 406, 407, 503, 504, 505, 506, 507, 508, 509, 510, 600, 601, 602, 603, 604, 605, 606, 607, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714})
            QTest::addRow("physics apparatus %d", apparatus) << 10220 << apparatus;
        QTest::newRow("word card") << 11200 << 0;
        QTest::newRow("math formula") << 10300 << -1;
    }

    // Takes the record, the settings and the name of an object through a file: they are noted from
    // the first document, which is then closed, and compared with what a second, empty document
    // loads.
    void everyKindComesBack()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        IFramework *framework = GetFramework();
        IDocument *doc = framework->newDocument(0, QString());
        framework->setCurrentDocument(doc);
        doc->setSize(QSizeF(800, 600));
        IKvPage *page = doc->getCurrentPage();
        page->setRect(QRectF(0, 0, 800, 600));
        CKVRootObject *obj = framework->createObject(type, kind, true, nullptr);
        if (!obj)
            QSKIP("the program's factory makes no object of this kind yet");
        QCOMPARE(obj->GetType(), type);
        QVERIFY(page->addObject(obj, QPointF(120, 90), false, false));
        // The space and the quotation marks are there on purpose: the name is compared after
        // loading, so a writer that dropped or doubled the quotes would fail.
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Tile \"1\""));
        // Whatever the kind reports as its settings it takes back.
        const QString settings = settingsOf(obj);
        if (!settings.isEmpty())
            obj->SetSettingJson(settings, false, false);
        // This kind also gets a definite formula, so its row carries a known text through the file
        // and not just what a new object starts with.
        if (type == OT_CHEMICAL_FORMULA)
            QVERIFY(obj->SetSettingJson(
                QStringLiteral("{\"settings\":[{\"id\":\"idChemicalFormulaString\",\"value\":\"2H2+O2@B2H2O\"}]}"), false,
                false));
        // Both are copies taken before the document is closed; obj is not touched after
        // closeDocument.
        const QByteArray record = FramedRecordIO::objectBytes(obj);
        const QString report = settingsOf(obj);
        QVERIFY(!record.isEmpty());

        const QString path = m_folder->file(QStringLiteral("kind.qwd"));
        // Compared with exactly 1, so another non-zero result does not pass as success.
        QCOMPARE(doc->save(path, 0, 0, false, false), 1);
        framework->closeDocument(doc);
        IDocument *reopened = framework->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(reopened->load(path, true, false, detail, false, preview));
        framework->setCurrentDocument(reopened);
        CKVRootObject *back = nullptr;
        // The objects are matched by type, and the last match wins. If nothing of the type was
        // loaded, back stays null and the check below ends the row before it is used.
        for (CKVRootObject *each : reopened->getCurrentPage()->getAllObjects())
            if (each->GetType() == type)
                back = each;
        QVERIFY(back);
        QCOMPARE(FramedRecordIO::objectBytes(back), record);
        QCOMPARE(settingsOf(back), report);
        QCOMPARE(back->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Tile \"1\""));
        framework->closeDocument(reopened);
    }

    // The committed document of the formula walk: three formulas written by
    // this writer (VMC_WRITE_FORMULA_DOCUMENT=1 writes it anew) that read back
    // with their MathML and sizes.
    void formulaDocumentReadsBack()
    {
        const QString path = QStringLiteral(VMC_TEST_DATA_DIR "/eqscribe/formulas.qwd");
        // The texts are compared character for character and in page order, so the spaces and
        // single quotes in the first one matter as much as its elements.
        const QStringList formulas = {
            QStringLiteral("<math display = 'block'><mrow><msup><mi>a</mi><mn>2</mn></msup><mo>=</mo><msup><mi>b</mi>"
                           "<mn>2</mn></msup><mo>+</mo><msup><mi>c</mi><mn>2</mn></msup></mrow></math>"),
            QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>x</mi><mo>=</mo>"
                           "<mfrac><mrow><mo>\u2212</mo><mi>b</mi><mo>\u00B1</mo><msqrt><msup><mi>b</mi><mn>2</mn></msup>"
                           "<mo>\u2212</mo><mn>4</mn><mi>a</mi><mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi></mrow>"
                           "</mfrac></math>"),
            QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mrow>"
                           "<mo fence=\"true\" form=\"prefix\">[</mo><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>2</mn></mtd>"
                           "<mtd><mn>3</mn></mtd></mtr><mtr><mtd><mn>4</mn></mtd><mtd><mn>5</mn></mtd><mtd><mn>6</mn></mtd>"
                           "</mtr><mtr><mtd><mn>7</mn></mtd><mtd><mn>8</mn></mtd><mtd><mn>9</mn></mtd></mtr></mtable>"
                           "<mo fence=\"true\" form=\"postfix\">]</mo></mrow></math>")};
        IFramework *framework = GetFramework();
        // Being set is enough, so a value of 0 also writes the document. The test then goes on to
        // load the file it has just written.
        if (qEnvironmentVariableIsSet("VMC_WRITE_FORMULA_DOCUMENT")) {
            IDocument *doc = framework->newDocument(0, QString());
            framework->setCurrentDocument(doc);
            doc->setSize(QSizeF(1280, 720));
            IKvPage *page = doc->getCurrentPage();
            page->setRect(QRectF(0, 0, 1280, 720));
            // One place for each formula, by index: a fourth formula needs a fourth place, or the
            // loop reads past the end of the array.
            const QPointF places[] = {QPointF(120, 90), QPointF(120, 260), QPointF(700, 200)};
            for (int i = 0; i < formulas.size(); ++i) {
                CKVRootObject *obj = framework->createObject(10300, -1, true, nullptr);
                QVERIFY(obj);
                // Built as a JSON object and not as text, because the MathML holds double quotes
                // that have to be escaped.
                const QJsonObject row{{QStringLiteral("id"), QStringLiteral("idEqscribeString")},
                                      {QStringLiteral("value"), formulas[i]}};
                // The first object keeps the formula it was created with. As the read-back expects
                // formulas[0] for it, a new object's own formula must be that text.
                if (i > 0)
                    QVERIFY(obj->SetSettingJson(QString::fromUtf8(QJsonDocument(QJsonObject{
                        {QStringLiteral("settings"), QJsonArray{row}}}).toJson(QJsonDocument::Compact)), false, false));
                QVERIFY(page->addObject(obj, places[i], false, false));
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            QCOMPARE(doc->save(path, 0, 0, false, false), 1);
            framework->closeDocument(doc);
        }
        IDocument *doc = framework->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(doc->load(path, true, false, detail, false, preview));
        framework->setCurrentDocument(doc);
        QStringList found;
        for (CKVRootObject *each : doc->getCurrentPage()->getAllObjects()) {
            if (each->GetType() != 10300)
                continue;
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The object writes its formula into a stream over a byte array, and a second stream
            // reads the string back. Both streams use the same default version, so the string
            // format agrees.
            QVERIFY(each->GetSpecialProperty(5001, out));
            QDataStream in(bytes);
            QString formula;
            in >> formula;
            found << formula;
            // Only lower bounds: they catch a formula that was not laid out, while the exact size
            // is left open.
            QVERIFY(each->getSize().width() > 100 && each->getSize().height() > 20);
        }
        // Comparing whole lists also catches a missing, extra or reordered formula, which a check
        // inside the loop would let through.
        QCOMPARE(found, formulas);
        framework->closeDocument(doc);
    }

private:
    std::unique_ptr<ProgramKindsFixture> m_fixture;
    std::unique_ptr<vmctest::TempFolder> m_folder;
};

VMC_TEST_CLASS(TestPluginConformance)
#include "tst_plugins_conformance.moc"
