// The math formula object: its default formula and size, resizing with the
// minimum shape, panel changes with one undo step each, snapshot and restore,
// the stream and JSON forms with refused records, the operations it allows and
// the process-wide style table around its drawing.

#include "TestMain.h"

#include "ObjectTestKind.h"

#include "plugins/eqscribe/EqscribeExport.h"
#include "plugins/eqscribe/Eqscribes.h"
#include "plugins/eqscribe/UserFormulatorWidget.h"

#include <fmlcore/FS_TextStyles.h>

#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

// The quadratic formula. Its fraction makes it much taller than the default formula, which the
// undo test relies on when it expects more than twice the height.
const QString kQuadratic = QStringLiteral(
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>x</mi><mo>=</mo><mfrac><mrow>"
    "<mo>\u2212</mo><mi>b</mi><mo>\u00B1</mo><msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>\u2212</mo><mn>4</mn><mi>a</mi>"
    "<mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi></mrow></mfrac></math>");

// Builds the panel's message with a single setting and leaves it to QJsonDocument to escape the
// quotes inside the MathML. The value a gives
// {"settings":[{"id":"idEqscribeString","value":"a"}]}.
QString settingJson(const QString &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{
        {QStringLiteral("settings"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("idEqscribeString")},
                                {QStringLiteral("value"), value}}}}}).toJson(QJsonDocument::Compact));
}

// An empty array means save() refused. The stream version is fixed because Qt encodes its own
// types by version; loadRecord() has to use the same one.
QByteArray recordOf(CEqscribes &obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (!obj.save(out))
        return QByteArray();
    return bytes;
}

bool loadRecord(CEqscribes &obj, const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    return obj.load(in);
}

// The image is two pixels larger each way than the rounded size, for example 172 x 67 for 170 x
// 65. It starts transparent, so a pixel with alpha was drawn by the object.
QImage drawn(CEqscribes &obj)
{
    const QSizeF size = obj.getSize();
    QImage image(size.toSize() + QSize(2, 2), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    obj.OnQPainterDraw(&painter);
    return image;
}

// The most opaque colour drawn.
QColor inkOf(const QImage &image)
{
    // Stays an invalid colour when no pixel has alpha, which lets a test ask whether something was
    // drawn at all. Picking the most opaque pixel avoids antialiased edges; among equals the first
    // one wins.
    QColor best;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > alpha) {
                alpha = qAlpha(image.pixel(x, y));
                best = QColor::fromRgba(image.pixel(x, y));
            }
    return best;
}

// The undo stack is a single shared instance, so tests compare with a count taken beforehand
// instead of with zero.
int undoCount()
{
    return CUndoRedo::GetInstance()->count();
}

} // namespace

// Runs each test on a formula object from the plugin's factory inside its own framework fixture,
// which is set up before the object and taken down after it. Tests that need a second object build
// a CEqscribes directly.
class TestEqscribes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<fwtest::FrameworkFixture>();
        m_obj.reset(static_cast<CEqscribes *>(createObject_eqscribe(0, -1, true)));
    }

    void cleanup()
    {
        m_obj.reset();
        m_fixture.reset();
    }

    void newObjectShowsTheDefaultFormula()
    {
        QCOMPARE(m_obj->GetType(), int(OT_MATH_FORMULA));
        QCOMPARE(m_obj->type(), 75836);
        QCOMPARE(m_obj->getObjName(), QStringLiteral("math formulas"));
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        QVERIFY(m_obj->isCreateFinished());
        // Its size is what the library measures, not clamped to the minimum.
        QSizeF measured;
        QVERIFY(m_obj->widget()->getDrawSize(measured));
        QCOMPARE(m_obj->getSize(), measured);
        QVERIFY(measured.width() > 60 && measured.height() > 10);
        QCOMPARE(m_obj->scale(), 1.0);
        const QColor ink = inkOf(drawn(*m_obj));
        // rgb() gives full alpha on both sides, so only the colour itself is compared, not how
        // opaque the strongest pixel is.
        QCOMPARE(ink.rgb(), QColor(0, 203, 254).rgb());
        // The attribute list: the base's move, resize, ... numbers out, 5001 in.
        const QList<int> actions = m_obj->supportedActions();
        for (int gone : {2001, 2002, 2003, 2004, 2050, 2051, 2100})
            QVERIFY(!actions.contains(gone));
        QVERIFY(actions.contains(5001));
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(m_obj->GetSpecialProperty(5001, out));
        QDataStream in(bytes);
        QString formula;
        in >> formula;
        QCOMPARE(formula, QString::fromLatin1(CEqscribes::kDefaultFormula));
    }

    void resizeKeepsTheMinimumShape_data()
    {
        QTest::addColumn<QSizeF>("asked");
        QTest::addColumn<QSizeF>("expected");
        // The minimum is 170 x 65, and a size below it grows by one factor for both sides. Here
        // the larger of 170 / 100 and 65 / 100 is 1.7, which gives 170 x 170.
        QTest::newRow("100 x 100") << QSizeF(100, 100) << QSizeF(170, 170);
        // The height decides: 65 / 30 is about 2.17 against 170 / 340 = 0.5, so the width grows as
        // well, to about 736.7.
        QTest::newRow("wide and low") << QSizeF(340, 30) << QSizeF(340.0 * 65 / 30, 65);
        QTest::newRow("large") << QSizeF(400, 200) << QSizeF(400, 200);
    }

    void resizeKeepsTheMinimumShape()
    {
        QFETCH(QSizeF, asked);
        QFETCH(QSizeF, expected);
        const QSizeF reference = m_obj->getSize();
        m_obj->setSize(asked, false, false);
        QCOMPARE(m_obj->getSize(), expected);
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        // The formula keeps its proportions inside the box, so the smaller of the width and height
        // ratios is its scale.
        QCOMPARE(m_obj->scale(),
                 std::min(expected.width() / reference.width(), expected.height() / reference.height()));
    }

    void panelChangeIsOneUndoStep()
    {
        const QSizeF before = m_obj->getSize();
        const int steps = undoCount();
        // With the last argument true the change goes on the undo stack. Formula and size have to
        // travel in the same step, since one undo() must bring back both.
        QVERIFY(m_obj->SetSettingJson(settingJson(kQuadratic), false, true));
        QCOMPARE(undoCount(), steps + 1);
        QCOMPARE(CUndoRedo::GetInstance()->command(undoCount() - 1)->text(), QStringLiteral("Adjust Math Formula"));
        QCOMPARE(m_obj->getFormula(), kQuadratic);
        const QSizeF after = m_obj->getSize();
        QVERIFY(after.height() > before.height() * 2);
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        QCOMPARE(m_obj->getSize(), before);
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(m_obj->getFormula(), kQuadratic);
        QCOMPARE(m_obj->getSize(), after);
        QString report;
        QVERIFY(m_obj->GetSettingJson(report));
        QVERIFY(report.contains(QStringLiteral("IDS_MATH_FORMULA")));
        QVERIFY(QJsonDocument::fromJson(report.toUtf8()).object().value(QStringLiteral("settings")).toArray().size() == 1);
    }

    // Without undo nothing lands on the stack, not even an empty group.
    void settingsWithoutUndoLeaveNoStep()
    {
        const int steps = undoCount();
        const QString two = QStringLiteral(
            "{\"settings\":[{\"id\":\"idEqscribeString\",\"value\":\"<math><mi>y</mi></math>\"},{\"id\":\"idOther\",\"value\":\"1\"}]}");
        QVERIFY(m_obj->SetSettingJson(two, false, false));
        QCOMPARE(undoCount(), steps);
        QCOMPARE(m_obj->getFormula(), QStringLiteral("<math><mi>y</mi></math>"));
        // Undo is asked for here, so this shows that refused text adds no step either.
        QVERIFY(!m_obj->SetSettingJson(QStringLiteral("not json"), false, true));
        QCOMPARE(undoCount(), steps);
    }

    void restoreBringsTheSnapshotBack()
    {
        const QSizeF before = m_obj->getSize();
        QByteArray none;
        QDataStream args(&none, QIODevice::ReadOnly);
        QVERIFY(m_obj->SetAttribute(ATTR_SNAPSHOT, args, false, false));
        // Changed without undo, so the old formula can come back only from the snapshot.
        QVERIFY(m_obj->SetSettingJson(settingJson(kQuadratic), false, false));
        QCOMPARE(m_obj->getFormula(), kQuadratic);
        QVERIFY(m_obj->SetAttribute(ATTR_RESTORE_SNAPSHOT, args, false, false));
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        QCOMPARE(m_obj->getSize(), before);
    }

    void streamRoundTrip()
    {
        m_obj->SetSettingJson(settingJson(kQuadratic), false, false);
        m_obj->setSize(m_obj->getSize() * 2, false, false);
        m_obj->updateOrigSize();
        // Fonts and colours in the record are not applied when read.
        QVector<QFont> fonts = m_obj->widget()->GetFont();
        // The first font is changed before saving, so the record really differs from a new
        // object's fonts. After loading, Times New Roman and a regular size of 25 show that the
        // stored font was skipped.
        fonts[0] = QFont(QStringLiteral("Liberation Sans"), 30, QFont::Bold);
        m_obj->widget()->SetFont(fonts);
        const QByteArray record = recordOf(*m_obj);
        QVERIFY(!record.isEmpty());
        QCOMPARE(m_obj->getOtherParams(QStringLiteral("scalefactor")).toDouble(), m_obj->scale());

        CEqscribes back;
        QVERIFY(loadRecord(back, record));
        QCOMPARE(back.getFormula(), kQuadratic);
        QCOMPARE(back.scale(), m_obj->scale());
        QCOMPARE(back.getSize(), m_obj->getSize());
        QCOMPARE(back.widget()->GetFont().first().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(back.widget()->RegularEditValue(), 25);
    }

    void jsonRoundTrip()
    {
        m_obj->SetSettingJson(settingJson(kQuadratic), false, false);
        m_obj->setSize(m_obj->getSize() * 1.5, false, false);
        QJsonObject json;
        QVERIFY(m_obj->saveJson(json));
        QCOMPARE(json.value(QStringLiteral("Formula")).toString(), kQuadratic);
        CEqscribes back;
        QVERIFY(back.loadJson(json));
        QCOMPARE(back.getFormula(), kQuadratic);
        QCOMPARE(back.scale(), m_obj->scale());
        QCOMPARE(back.getSize(), m_obj->getSize());
        // Without a formula the JSON is refused and nothing changes.
        json.remove(QStringLiteral("Formula"));
        // The rest of the JSON is complete, so the missing formula is the sole reason for the
        // refusal.
        CEqscribes untouched;
        QVERIFY(!untouched.loadJson(json));
        QCOMPARE(untouched.getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
    }

    void brokenRecordsAreRefused_data()
    {
        QTest::addColumn<int>("cut");
        // Zero or more is the number of bytes kept, below zero the number cut from the end.
        // Cutting 3 bytes takes the last UTF-16 character and half of the one before, since the
        // formula ends the record.
        for (int cut : {0, 10, 200, -300, -40, -3})
            QTest::newRow(qPrintable(QString::number(cut))) << cut;
    }

    // Cut short anywhere: refused, and the object keeps its formula and size.
    void brokenRecordsAreRefused()
    {
        QFETCH(int, cut);
        CEqscribes source;
        source.SetSettingJson(settingJson(kQuadratic), false, false);
        QByteArray record = recordOf(source);
        record.truncate(cut >= 0 ? cut : record.size() + cut);
        const QSizeF size = m_obj->getSize();
        // Comparing the saved bytes as well catches a half-applied load in fields that have no
        // check of their own here.
        const QByteArray before = recordOf(*m_obj);
        QVERIFY(!loadRecord(*m_obj, record));
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        QCOMPARE(m_obj->getSize(), size);
        QCOMPARE(recordOf(*m_obj), before);
    }

    void hugeStringsAreRefused()
    {
        CEqscribes source;
        QByteArray record = recordOf(source);
        // The formula's length claims far more than the record holds.
        const QByteArray formula = [&] {
            // Writes the formula alone in the record's stream version, which gives the exact tail
            // of the record. The check below must hold before that tail can be swapped for a false
            // one.
            QByteArray b;
            QDataStream s(&b, QIODevice::WriteOnly);
            s.setVersion(QDataStream::Qt_5_15);
            s << source.getFormula();
            return b;
        }();
        QVERIFY(record.endsWith(formula));
        QByteArray claim = record.left(record.size() - formula.size());
        QDataStream s(&claim, QIODevice::Append);
        s.setVersion(QDataStream::Qt_5_15);
        // A QString is stored as a 32-bit byte count followed by UTF-16. This count is 2147483632,
        // nearly 2 GiB and even, as UTF-16 needs, yet just two bytes follow.
        s << quint32(0x7FFFFFF0);
        claim.append("xx");
        QVERIFY(!loadRecord(*m_obj, claim));
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
        // A font family claiming gigabytes is refused before anything is allocated.
        QByteArray fonts = recordOf(source);
        // Finds Times as big-endian UTF-16. The four bytes before it are the length of the family
        // name, so at - 4 is its highest byte; 0x7F there turns a length of 30 (0x1E) into
        // 0x7F00001E, or 2130706462. Requiring at > 4 also rules out -1, the answer when nothing
        // is found.
        const int at = fonts.indexOf(QByteArray::fromRawData("\0T\0i\0m\0e\0s", 10));
        QVERIFY(at > 4);
        fonts[at - 4] = char(0x7F);
        QVERIFY(!loadRecord(*m_obj, fonts));
        QCOMPARE(m_obj->getFormula(), QString::fromLatin1(CEqscribes::kDefaultFormula));
    }

    // Saving answers what the stream did.
    void saveAnswersTheStream()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Opened for reading only, so writes fail and save() has to notice it from the stream.
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QDataStream out(&buffer);
        QVERIFY(!m_obj->save(out));
    }

    void canDo_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("answer"); // 1 true, 0 false, -1 the base's
        for (int op : {0, 1, 2, 10, 11, 20, 21, 22, 23, 24, 30, 31, 32, 36, 200})
            QTest::newRow(qPrintable(QStringLiteral("allowed %1").arg(op))) << op << 1;
        for (int op : {37, 38, 39, 40, 43, 100})
            QTest::newRow(qPrintable(QStringLiteral("refused %1").arg(op))) << op << 0;
        for (int op : {5, 33, 50, 51, 60, 300})
            QTest::newRow(qPrintable(QStringLiteral("base %1").arg(op))) << op << -1;
    }

    void canDo()
    {
        QFETCH(int, op);
        QFETCH(int, answer);
        fwtest::TestShapeObject base(0);
        // The qualified call skips an override in the test class, so rows with -1 compare against
        // the answer of CBaseObject itself.
        const bool expected = answer < 0 ? base.CBaseObject::canDo(op) : answer == 1;
        QCOMPARE(m_obj->canDo(op), expected);
    }

    // The object installs its styles to measure and draw, and puts the backup
    // back into the shared table after each drawing.
    void sharedStylesComeBackAfterPainting()
    {
        QVector<QColor> colours = m_obj->widget()->GetColor();
        // Filling keeps the number of colours, so every style of the widget is red whichever one a
        // part of the formula uses.
        colours.fill(QColor(Qt::red));
        m_obj->widget()->SetColor(colours);
        m_obj->SetSettingJson(settingJson(kQuadratic), false, false);
        const QColor ink = inkOf(drawn(*m_obj));
        QCOMPARE(ink.rgb(), QColor(Qt::red).rgb());
        // This table is shared by the process. After a red drawing it has to hold the static
        // backup again, or other users of the table would pick up this object's red.
        const FS_TextStyles &table = getProjectGlobalsStorage()->textStyles();
        for (int i = 0; i < CUserFormulatorWidget::kStyleCount; ++i)
            QCOMPARE(table.getFontStyle(CUserFormulatorWidget::styleNumber(i)).color,
                     CUserFormulatorWidget::m_saveColor.value(i));
        QCOMPARE(table.getKegl(FS_TextStyles::Regular), double(CUserFormulatorWidget::m_saveRegularEditValue));
    }

    void resizeWidgetScalesTheSizes()
    {
        CUserFormulatorWidget *widget = m_obj->widget();
        QSizeF before;
        widget->getDrawSize(before);
        // The factor applies to the original sizes, not to the current ones: 25 gives 50 at 2, and
        // after that 0.1 gives 2, not 5, because 25 * 0.1 = 2.5 is cut to a whole number.
        widget->ResizeWidget(2);
        QCOMPARE(widget->RegularEditValue(), 50);
        QCOMPARE(widget->SubEditValue(), 24);
        QCOMPARE(widget->SubsubEditValue(), 18);
        QCOMPARE(widget->LargeEditValue(), 40);
        QCOMPARE(getProjectGlobalsStorage()->textStyles().getKegl(FS_TextStyles::Regular), 50.0);
        QSizeF after;
        widget->getDrawSize(after);
        QVERIFY(after.width() > before.width() * 1.8);
        // Below 5 points a shrink does nothing; a growth still does.
        widget->ResizeWidget(0.1);
        QCOMPARE(widget->RegularEditValue(), 2);
        // From the original 25 this would give 12, yet the current 2 is under 5 and the factor
        // under 1, so nothing moves. The next factor, 1.5, is a growth and gives 37 from 37.5.
        widget->ResizeWidget(0.5);
        QCOMPARE(widget->RegularEditValue(), 2);
        widget->ResizeWidget(1.5);
        QCOMPARE(widget->RegularEditValue(), 37);
    }

    void unreadableMathMLIsDrawnAsAnError()
    {
        // The markup is well formed; what is unusual is its text of 5 * 1024 * 1024 = 5242880
        // characters. The setting is accepted and stored in full, but measuring fails, and the
        // object still needs a positive size and some visible ink.
        const QString huge = QStringLiteral("<math><mi>") + QString(5 * 1024 * 1024, QLatin1Char('x'))
            + QStringLiteral("</mi></math>");
        QVERIFY(m_obj->SetSettingJson(settingJson(huge), false, false));
        QCOMPARE(m_obj->getFormula(), huge);
        QSizeF size;
        QVERIFY(!m_obj->widget()->getDrawSize(size));
        QVERIFY(m_obj->getSize().width() > 0 && m_obj->getSize().height() > 0);
        QVERIFY(inkOf(drawn(*m_obj)).isValid());
        // An empty formula keeps what the widget showed, at the minimum size.
        QVERIFY(m_obj->SetSettingJson(settingJson(QString()), false, false));
        QCOMPARE(m_obj->getSize(), QSizeF(170, 65));
    }

private:
    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    // Ends the object through Release() rather than delete, both on reset() and when the test
    // class itself is destroyed.
    struct Releaser
    {
        void operator()(CEqscribes *obj) const
        {
            if (obj)
                obj->Release();
        }
    };
    std::unique_ptr<CEqscribes, Releaser> m_obj;
};

VMC_TEST_CLASS(TestEqscribes)
#include "tst_eqscribe.moc"
