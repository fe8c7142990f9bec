/*
 * Checks the cursor factory against a small skin folder made for the run. The set-up writes two
 * SVG pictures, a PNG and one file that cannot be decoded, then points the application's skin path
 * at that folder. Each data row gives the factory a name and an angle and compares the key, the
 * shape and, for picture cursors, the pixmap size and hot spot. The skin path lives in a
 * process-wide setting, so the clean-up has to put the earlier value back.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "canvas/ToolCursorFactory.h"
#include "util/KVAppSetting.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QtTest>

// The tool cursors made from a skin folder of the test's own.
class TestToolCursors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_skin.isValid());
        // The picture is wider than high on purpose: a quarter turn shows as 32x16 becoming 16x32,
        // with the centre moving from (16, 8) to (8, 16).
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
                               "<rect width='32' height='16' fill='red'/></svg>";
        QDir().mkpath(m_skin.file(QStringLiteral("cursor")));
        m_skin.write(QStringLiteral("cursor/image_cursor_rotate.svg"), svg);
        m_skin.write(QStringLiteral("cursor/image_choice.svg"), svg);
        // The one raster cursor of the skin, and a picture that is neither.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The size differs from that of the SVG pictures, so the compared size tells which file
        // was loaded; the pixels are not compared.
        QImage(24, 20, QImage::Format_ARGB32).save(&buffer, "PNG");
        m_skin.write(QStringLiteral("cursor/input_vertical.png"), png);
        m_skin.write(QStringLiteral("cursor/cut_vertical.svg"), QByteArray("not a picture"));
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        m_skinBefore = setting->getCommonSkinPath();
        // The skin path is kept as a file URL.
        setting->setCommonSkinPath(QUrl::fromLocalFile(m_skin.file(QString())).toString() + QLatin1Char('/'));
    }
    void cleanupTestCase() { CKVAppSetting::GetInstance()->setCommonSkinPath(m_skinBefore); }

    void cursors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QSize>("size");     // of the picture; empty for a system shape
        QTest::addColumn<QPoint>("hotSpot"); // of a picture
        const int picture = int(Qt::BitmapCursor);
        QTest::newRow("picture, centre") << "rotate" << 0 << "rotate" << picture << QSize(32, 16) << QPoint(16, 8);
        QTest::newRow("turned") << "rotate" << 90 << "rotate_r" << picture << QSize(16, 32) << QPoint(8, 16);
        // A multiple of 360 counts as no turn, so the key gets no "_r" either.
        QTest::newRow("a full turn is none") << "rotate" << -360 << "rotate" << picture << QSize(32, 16) << QPoint(16, 8);
        QTest::newRow("corner hot spot") << "select" << 0 << "select" << picture << QSize(32, 16) << QPoint(0, 0);
        // The key keeps the unknown name, and the hot spot is the centre, not the corner that
        // "select" itself uses.
        QTest::newRow("unknown name: the select picture") << "lasso" << 0 << "lasso" << picture << QSize(32, 16)
                                                          << QPoint(16, 8);
        QTest::newRow("PNG picture") << "text-vertical" << 0 << "text-vertical" << picture << QSize(24, 20)
                                     << QPoint(12, 10);
        QTest::newRow("picture unreadable: nearest shape") << "SizeVerCursor" << 0 << "SizeVerCursor"
                                                           << int(Qt::SizeVerCursor) << QSize() << QPoint();
        QTest::newRow("picture missing: nearest shape") << "SizeHorCursor" << 0 << "SizeHorCursor"
                                                        << int(Qt::SizeHorCursor) << QSize() << QPoint();
        // The key gets "_r" for any real turn, even where the cursor ends as a system shape.
        QTest::newRow("move: the open hand") << "move" << 45 << "move_r" << int(Qt::OpenHandCursor) << QSize()
                                             << QPoint();
    }
    void cursors()
    {
        QFETCH(QString, name);
        QFETCH(int, angle);
        QFETCH(QString, key);
        QFETCH(int, shape);
        QFETCH(QSize, size);
        QFETCH(QPoint, hotSpot);
        QCOMPARE(CToolCursorFactory::key(name, angle), key);
        const QCursor cursor = CToolCursorFactory::make(name, angle);
        QCOMPARE(int(cursor.shape()), shape);
        // A default QSize is -1 x -1 and counts as empty, so system shape rows end here; they have
        // no picture to compare.
        if (size.isEmpty())
            return;
        QCOMPARE(cursor.pixmap().size(), size);
        QCOMPARE(cursor.hotSpot(), hotSpot);
    }

    void namesAreDistinct()
    {
        QStringList names = CToolCursorFactory::names();
        // The size is taken first because removeDuplicates() shortens the list; it returns how
        // many entries it dropped. Adding or removing a cursor name means changing this number.
        QCOMPARE(names.size(), 34);
        QCOMPARE(names.removeDuplicates(), 0);
    }

private:
    vmctest::TempFolder m_skin;
    QString m_skinBefore;
};

VMC_TEST_CLASS(TestToolCursors)
#include "tst_canvas_toolcursors.moc"
