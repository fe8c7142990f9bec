/*
 * Drives the canvas undo commands by calling redo() and undo() on them directly, without an undo
 * stack, and checks what they leave behind. Attribute commands act on a real object on a page of a
 * framework document, so their effect is read back from the object's map. The page adjust and
 * rotate commands act through a host interface, and a recording host turns those calls into
 * strings, which pins their order and arguments. One framework serves the whole run, while each
 * test function and each data row gets a new document and page.
 */
#include "TestMain.h"

#include "canvas/commands/AttributeCommand.h"
#include "canvas/commands/CanvasAdjustHost.h"
#include "canvas/commands/PageAdjustCommand.h"
#include "canvas/commands/RotatecavasCommand.h"
#include "canvas/commands/UndoProcessCommand.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QtTest>

#include <memory>

namespace {

// A text object whose attribute map is a plain map.
class AttributeObject : public CBaseObject
{
public:
    AttributeObject() { setObjectType(OT_TEXT); }
    bool getAllAttributes(QVariantMap &out) override
    {
        out = attributes;
        return true;
    }
    // Replaces the whole map instead of merging, so a key missing from the incoming map is gone
    // afterwards.
    bool setAllAttributes(const QVariantMap &in, bool final) override
    {
        attributes = in;
        // One entry per call, in call order, so a test can check both how often the map was set
        // and with which flag.
        finals.append(final);
        return true;
    }

    QVariantMap attributes;
    QList<bool> finals;
};

// Writes down what the commands ask of the window, one line per call.
class RecordingHost : public ICanvasAdjustHost
{
public:
    IKvPage *currentPage() override { return page; }
    void adjustPageSize(double ow, double oh, int w, int h, int odpi, int ndpi) override
    {
        // Whole doubles print without a fraction, so 800.0 becomes "800" while 0.5 stays "0.5";
        // the expected strings rely on this.
        log << QStringLiteral("pageSize %1x%2 -> %3x%4 dpi %5 -> %6").arg(ow).arg(oh).arg(w).arg(h).arg(odpi).arg(ndpi);
    }
    void adjustSliceObject(int w, int h) override { log << QStringLiteral("slice %1x%2").arg(w).arg(h); }
    void adjustSlicesToCanvas(bool keep, const QRect &r) override
    {
        log << QStringLiteral("slices %1 %2,%3 %4x%5").arg(keep).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    void adjustCanvasPosAndSizeImpl(int dx, int dy, double sx, double sy, int w, int h) override
    {
        log << QStringLiteral("canvas %1,%2 %3,%4 %5x%6").arg(dx).arg(dy).arg(sx).arg(sy).arg(w).arg(h);
    }
    void doCutCanvasScale(int rw, int rh, int w, int h) override
    {
        log << QStringLiteral("cutScale %1x%2 %3x%4").arg(rw).arg(rh).arg(w).arg(h);
    }
    void doCutCanvasImpl(int dx, int dy, double sx, double sy, int w, int h) override
    {
        log << QStringLiteral("cut %1,%2 %3,%4 %5x%6").arg(dx).arg(dy).arg(sx).arg(sy).arg(w).arg(h);
    }
    void restoreSliceObject(const QByteArray &slices) override
    {
        // Only the length is logged, which is enough to tell an empty block (0) from the bytes
        // "slices" (6).
        log << QStringLiteral("restoreSlices %1").arg(slices.size());
    }
    void setSvgObjectGeometry(CKVRootObject *obj, bool redo, const QSizeF &, const QPointF &, const QPointF &) override
    {
        // A null object is logged as "none" instead of being dereferenced, so a test can see that
        // the command no longer found its object. The size and the two points are not logged.
        log << QStringLiteral("svg %1 %2").arg(obj ? obj->getObjectKey() : QStringLiteral("none")).arg(redo);
    }
    void rotateCanvasImpl(bool mirror, bool flip, int angle) override
    {
        log << QStringLiteral("rotate %1 %2 %3").arg(mirror).arg(flip).arg(angle);
    }

    IKvPage *page = nullptr;
    // Entries pile up over redo and undo, so a test that wants one direction alone clears the list
    // in between.
    QStringList log;
};

} // namespace

class TestCanvasCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    // QtTest calls this before each test function and again for each data row, so objects added in
    // one row are not on the page of the next.
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_page = m_document->getPage(0);
    }

    // Also runs when a check has failed and the test returned early, so the document is closed in
    // that case too.
    void cleanup() { m_framework->closeDocument(m_document); }

    void attributesBackAndForth_data()
    {
        QTest::addColumn<bool>("explicitOld");
        QTest::newRow("old map given") << true;
        QTest::newRow("old map read from the object") << false;
    }

    void attributesBackAndForth()
    {
        QFETCH(bool, explicitOld);
        auto *obj = new AttributeObject;
        obj->attributes = {{QStringLiteral("text"), QStringLiteral("before")}, {QStringLiteral("size"), 12}};
        QVERIFY(m_page->addObject(obj, QPointF(), false, false));
        // Copied before redo(), which overwrites the object's own map.
        const QVariantMap before = obj->attributes;
        const QVariantMap after{{QStringLiteral("text"), QStringLiteral("after")}, {QStringLiteral("size"), 30}};
        // In the second row the command gets no old map and has to take it from the object before
        // redo() replaces it. Both rows must undo to the same values.
        std::unique_ptr<CAttributeCommand> command(explicitOld ? new CAttributeCommand(obj, after, before)
                                                               : new CAttributeCommand(obj, after));
        QCOMPARE(command->text(), QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE"));
        command->redo();
        QCOMPARE(obj->attributes, after);
        command->undo();
        QCOMPARE(obj->attributes, before);
        // Exactly one call from redo() and one from undo(), both with the flag off.
        QCOMPARE(obj->finals, (QList<bool>{false, false}));
    }

    // The command names its object by key: one removed meanwhile is passed over.
    void removedObjectIsPassedOver()
    {
        auto *obj = new AttributeObject;
        QVERIFY(m_page->addObject(obj, QPointF(), false, false));
        CAttributeCommand command(obj, {{QStringLiteral("text"), QStringLiteral("x")}});
        QCOMPARE(command.objectKey(), obj->getObjectKey());
        // The key is compared before this step, and obj is not touched after it. With nothing left
        // to compare, the test passes when both calls below simply return.
        QVERIFY(m_page->removeObject(obj, false));
        command.redo();
        command.undo();
    }

    // A null object gives an empty key, yet the command still has its text, and both steps must
    // return without using the object.
    void nullObjectKeepsItsText()
    {
        CAttributeCommand command(nullptr, {{QStringLiteral("text"), QStringLiteral("x")}});
        QVERIFY(command.objectKey().isEmpty());
        QCOMPARE(command.text(), QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE"));
        command.redo();
        command.undo();
    }

    // Both steps read the same block from its start.
    void processStepsReplayTheirBlock()
    {
        QStringList seen;
        // Builds a step that reads two strings and appends them under its label: with "a" and "b"
        // in the block, the step made by read("redo") adds "redo:a>b". The list is captured by
        // reference, so it is declared before the command that holds the steps.
        auto read = [&seen](const char *step) {
            return [&seen, step](QDataStream &in) {
                QString before;
                QString after;
                in >> before >> after;
                seen.append(QLatin1String(step) + QLatin1Char(':') + before + QLatin1Char('>') + after);
            };
        };
        CUndoProcessCommand command(read("redo"), read("undo"), nullptr, QStringLiteral("IDS_SLICE"));
        {
            // The block is filled after construction but before the first step runs. The inner
            // scope ends the writing stream before the steps start reading.
            QDataStream out(&command.data(), QIODevice::WriteOnly);
            out << QStringLiteral("a") << QStringLiteral("b");
        }
        command.redo();
        command.undo();
        command.redo();
        // The third entry matters as much as the second: a step that went on from where the
        // previous one stopped would find no data and log empty strings.
        QCOMPARE(seen, (QStringList{QStringLiteral("redo:a>b"), QStringLiteral("undo:a>b"),
                                    QStringLiteral("redo:a>b")}));
        QCOMPARE(command.text(), QStringLiteral("IDS_SLICE"));
    }

    void pageAdjustments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("redo");
        QTest::addColumn<QStringList>("undo");
        // Undo swaps old and new, sizes as well as resolutions. Slices are not scaled back but
        // restored from the saved bytes, which are empty here, hence the 0.
        QTest::newRow("image size") << 0 << "IDS_IMAGE_ADJUST_IMAGE_SIZE"
                                    << QStringList{"pageSize 800x600 -> 400x300 dpi 72 -> 150", "slice 400x300",
                                                   "slices 1 0,0 400x300"}
                                    << QStringList{"pageSize 400x300 -> 800x600 dpi 150 -> 72", "restoreSlices 0"};
        // Undo negates the offset and inverts the scales: 1/2 gives 0.5 and 1/0.5 gives 2. The
        // slices are moved by the negated offset already on redo.
        QTest::newRow("canvas size") << 1 << "IDS_IMAGE_ADJUST_CANVAS_SIZE"
                                     << QStringList{"canvas 10,20 2,0.5 400x300", "slice 800x600",
                                                    "slices 1 -10,-20 400x300"}
                                     << QStringList{"canvas -10,-20 0.5,2 800x600", "restoreSlices 0"};
        // Undo takes the two cut steps in reverse order, first the cut and then the scale with its
        // two sizes swapped. Unlike the canvas size row, the scales stay 2,0.5 and only the offset
        // changes sign.
        QTest::newRow("crop") << 2 << "IDS_IMAGE_CUT_CANVAS"
                              << QStringList{"cutScale 1000x900 800x600", "slice 800x600", "cut 10,20 2,0.5 400x300",
                                             "slices 1 -10,-20 400x300"}
                              << QStringList{"cut -10,-20 2,0.5 800x600", "cutScale 800x600 1000x900",
                                             "restoreSlices 0"};
    }

    void pageAdjustments()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, redo);
        QFETCH(QStringList, undo);
        // All twelve values differ, so two fields swapped in the byte form or in a call show up in
        // the log.
        PageAdjustRecord record;
        record.xOffset = 10;
        record.yOffset = 20;
        record.xScale = 2.0;
        record.yScale = 0.5;
        record.newWidth = 400;
        record.newHeight = 300;
        record.oldWidth = 800;
        record.oldHeight = 600;
        record.newResolution = 150;
        record.oldResolution = 72;
        record.referenceWidth = 1000;
        record.referenceHeight = 900;
        RecordingHost host;
        host.page = m_page;
        CPageAdjustCommand command(&host, kind, record.toBytes(), QByteArray());
        QCOMPARE(command.text(), text);
        command.redo();
        QCOMPARE(host.log, redo);
        host.log.clear();
        command.undo();
        QCOMPARE(host.log, undo);
    }

    void pageAdjustKeepsItsSvgObjectByKey()
    {
        auto *svg = new AttributeObject;
        QVERIFY(m_page->addObject(svg, QPointF(), false, false));
        RecordingHost host;
        host.page = m_page;
        // The command is given the object's pointer here, but the checks below show that it looks
        // the object up again at each step.
        PageAdjustObjectGeometry geometry{svg, QSizeF(10, 10), QPointF(5, 5), QPointF(5, 5)};
        CPageAdjustCommand command(&host, CPageAdjustCommand::ImageSize, PageAdjustRecord().toBytes(),
                                   QByteArray("slices"), nullptr, &geometry);
        // Undo is called without a redo before it, so the last two log entries belong to this step
        // alone: slices first, then the object's geometry.
        command.undo();
        QCOMPARE(host.log.last(), QStringLiteral("svg %1 0").arg(svg->getObjectKey()));
        QCOMPARE(host.log.at(host.log.size() - 2), QStringLiteral("restoreSlices 6"));
        QVERIFY(m_page->removeObject(svg, false));
        command.redo();
        // With the object gone the host is still called, but with a null object; the trailing 1
        // marks the redo direction.
        QCOMPARE(host.log.last(), QStringLiteral("svg none 1"));
    }

    void damagedRecordDoesNothing()
    {
        RecordingHost host;
        // The length is passed explicitly because the data starts with a zero byte, at which a
        // plain C string would end. Two bytes are too few for a record, so neither step may reach
        // the host.
        CPageAdjustCommand command(&host, CPageAdjustCommand::CanvasSize, QByteArray("\x00\x01", 2), QByteArray());
        command.redo();
        command.undo();
        QVERIFY(host.log.isEmpty());
        // A valid record with no host: redo() must return without a call, while the text still
        // follows from the kind.
        CPageAdjustCommand inert(nullptr, CPageAdjustCommand::ImageSize, PageAdjustRecord().toBytes(), QByteArray());
        inert.redo();
        QCOMPARE(inert.text(), QStringLiteral("IDS_IMAGE_ADJUST_IMAGE_SIZE"));
    }

    void rotationTurnsBack()
    {
        RecordingHost host;
        CRotatecavasCommand command(&host, true, false, 90, nullptr, QStringLiteral("IDS_LABEL_CANVAS_ROTATE"));
        command.redo();
        command.undo();
        // Undo only negates the angle, 90 to -90; the mirror and flip flags are passed on
        // unchanged.
        QCOMPARE(host.log, (QStringList{QStringLiteral("rotate 1 0 90"), QStringLiteral("rotate 1 0 -90")}));
        QCOMPARE(command.text(), QStringLiteral("IDS_LABEL_CANVAS_ROTATE"));
        CRotatecavasCommand inert(nullptr, false, true, 180, nullptr, QString());
        inert.redo();
        inert.undo();
    }

private:
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    // Belongs to m_document and is fetched anew in init(), so it must not be kept from one test to
    // the next.
    IKvPage *m_page = nullptr;
};

VMC_TEST_CLASS(TestCanvasCommands)
#include "tst_canvas_commands.moc"
