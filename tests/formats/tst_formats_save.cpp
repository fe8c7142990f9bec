/*
 * Checks the rules that decide how a document may be saved: which filters the save dialog offers,
 * how a suffix picks a filter, how a typed name gets its extension, and what each file type is
 * capable of. Most slots are table driven, with a _data slot supplying rows and its partner
 * running once for each. No state is shared between slots. The last two cover calls that have
 * nothing to save and must report failure without leaving a file or old data behind.
 */
#include "TestMain.h"

#include "formats/PsdSaveHelper.h"
#include "formats/SaveExif.h"
#include "formats/SaveFileTypes.h"
#include "formats/ZoSaveController.h"

#include "TestFixtures.h"

#include <QFile>
#include <QtTest>

class TestSaveFilters : public QObject
{
    Q_OBJECT

private slots:
    void filterLists_data()
    {
        // The three flags go to the controller's constructor in this order. The filter list is
        // compared in order too, so moving an entry in the dialog breaks these rows.
        QTest::addColumn<bool>("allTypes");
        QTest::addColumn<bool>("cmyk");
        QTest::addColumn<bool>("oldNative");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("native only") << false << false << false
                                     << QStringList{"Brumelle File (*.qwd)", "Brumelle Templete (*.qwt)"};
        // Asking for CMYK does not remove the native entries, so the list is the same as in the
        // row above.
        QTest::newRow("native only, cmyk") << false << true << false
                                           << QStringList{"Brumelle File (*.qwd)", "Brumelle Templete (*.qwt)"};
        // The third flag swaps the patterns qwd and qwt for qvd and qvt; the labels stay as they
        // are.
        QTest::newRow("old native only") << false << true << true
                                         << QStringList{"Brumelle File (*.qvd)", "Brumelle Templete (*.qvt)"};
        QTest::newRow("every type") << true << false << false
                                    << QStringList{"Brumelle File (*.qwd)", "Brumelle Templete (*.qwt)",
                                                   "PDF File(*.pdf)", "EPS File(*.eps)",
                                                   "JPEG File(*.jpg *.jpeg *.jfif)", "PNG File(*.png)",
                                                   "TIFF File(*.tif *.tiff)", "BMP File(*.bmp)",
                                                   "PSD File(*.psd)", "WEBP File(*.webp)"};
        // Of the ten entries in the full list five remain: PDF, EPS, PNG, BMP and WEBP drop out.
        QTest::newRow("cmyk keeps only cmyk types") << true << true << false
                                                    << QStringList{"Brumelle File (*.qwd)", "Brumelle Templete (*.qwt)",
                                                                   "JPEG File(*.jpg *.jpeg *.jfif)",
                                                                   "TIFF File(*.tif *.tiff)", "PSD File(*.psd)"};
        // Only the two native entries differ from the "every type" row.
        QTest::newRow("old template") << true << false << true
                                      << QStringList{"Brumelle File (*.qvd)", "Brumelle Templete (*.qvt)",
                                                     "PDF File(*.pdf)", "EPS File(*.eps)",
                                                     "JPEG File(*.jpg *.jpeg *.jfif)", "PNG File(*.png)",
                                                     "TIFF File(*.tif *.tiff)", "BMP File(*.bmp)",
                                                     "PSD File(*.psd)", "WEBP File(*.webp)"};
    }

    void filterLists()
    {
        QFETCH(bool, allTypes);
        QFETCH(bool, cmyk);
        QFETCH(bool, oldNative);
        QFETCH(QStringList, filters);
        const CZoSaveController controller(allTypes, cmyk, oldNative);
        QCOMPARE(controller.filters(), filters);
        // Two semicolons are the separator that Qt's file dialogs expect between name filters.
        QCOMPARE(controller.getFilterString(), filters.join(";;"));
    }

    void filterForSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("filter");
        QTest::newRow("png") << "png" << "PNG File(*.png)";
        // The suffix may match any pattern of an entry, not just its first.
        QTest::newRow("jfif") << "jfif" << "JPEG File(*.jpg *.jpeg *.jfif)";
        // Case-sensitive: the patterns are lower case.
        QTest::newRow("upper case falls back") << "JPG" << "Brumelle File (*.qwd)";
        // The controller under test is built for the new native format, so qvd is not listed and
        // the first filter is the answer, as it is for an empty suffix.
        QTest::newRow("qvd is in no entry") << "qvd" << "Brumelle File (*.qwd)";
        QTest::newRow("none") << "" << "Brumelle File (*.qwd)";
    }

    void filterForSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, filter);
        QCOMPARE(CZoSaveController(true, false, false).getFilterForSuffix(suffix), filter);
    }

    void extensionFixUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("result");
        const QString jpeg = "JPEG File(*.jpg *.jpeg *.jfif)";
        // The extension added is the first pattern of the filter, so of jpg, jpeg and jfif it is
        // jpg.
        QTest::newRow("none added") << "/d/report" << jpeg << "/d/report.jpg";
        QTest::newRow("other replaced") << "/d/report.PNG" << jpeg << "/d/report.jpg";
        // The comparison here ignores case, unlike getFilterForSuffix, where "JPG" finds no entry.
        // The user's spelling is kept.
        QTest::newRow("listed kept, any case") << "/d/report.JPEG" << jpeg << "/d/report.JPEG";
        // Only a dot after the last slash starts an extension. Cutting at the dot in the folder
        // name would turn this path into "/d/my.jpg".
        QTest::newRow("dot in folder only") << "/d/my.pics/report" << jpeg << "/d/my.pics/report.jpg";
        QTest::newRow("native") << "/d/a.qvd" << "Brumelle File (*.qwd)" << "/d/a.qwd";
        // Without a pattern there is no extension to apply, so the name comes back as typed.
        QTest::newRow("filter without pattern") << "/d/a" << "All" << "/d/a";
    }

    void extensionFixUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        QCOMPARE(CZoSaveController::applyFilterExtension(typed, filter), result);
    }

    void fileClasses_data()
    {
        // The five flags answer separate questions and do not exclude each other, so a new type
        // needs a decision on each.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<bool>("layered");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("cmyk");
        QTest::addColumn<bool>("importOnly");
        QTest::newRow("jpeg upper") << "a.JPEG" << true << false << true << true << false;
        // qwd does not count as CMYK capable while qvd does, although the CMYK filter list above
        // keeps the native entries either way.
        QTest::newRow("qwd") << "a.qwd" << false << true << true << false << false;
        QTest::newRow("qvd") << "a.qvd" << false << true << true << true << false;
        // Layered, but not a format that is saved in place, which sets it apart from the native
        // files.
        QTest::newRow("psd") << "a.psd" << false << true << false << true << false;
        QTest::newRow("png") << "a.png" << false << false << true << false << false;
        // Import-only and in-place are both true here, so neither may be derived from the other.
        QTest::newRow("zqd") << "a.zqd" << false << false << true << true << true;
        QTest::newRow("raw") << "a.CR2" << false << false << false << false << true;
        QTest::newRow("gif") << "a.gif" << false << false << false << false << true;
        // An unknown suffix answers no to everything, including import-only; callers cannot take
        // "not import-only" to mean that a file can be saved.
        QTest::newRow("unknown") << "a.xyz" << false << false << false << false << false;
    }

    void fileClasses()
    {
        QFETCH(QString, name);
        QFETCH(bool, jpeg);
        QFETCH(bool, layered);
        QFETCH(bool, inPlace);
        QFETCH(bool, cmyk);
        QFETCH(bool, importOnly);
        QCOMPARE(SaveFileTypes::isJpegFile(name), jpeg);
        QCOMPARE(SaveFileTypes::isNativeOrPsdFile(name), layered);
        QCOMPARE(SaveFileTypes::isInPlaceSaveFormat(name), inPlace);
        QCOMPARE(SaveFileTypes::isCmykCapableFormat(name), cmyk);
        QCOMPARE(SaveFileTypes::isImportOnlyFile(name), importOnly);
    }

    // Without a window to ask for the page nothing is claimed or written.
    void psdWriterWithoutPage()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("a.psd"));
        CPsdSaveHelper helper(nullptr);
        QVERIFY(!helper.savePsd(path));
        // The reason is kept in the helper, so a caller can tell this case from a failed write
        // after savePsd returned false.
        QCOMPARE(helper.failure(), CPsdSaveHelper::NothingToSave);
        QVERIFY(!QFile::exists(path));
    }

    void exifWithoutObject()
    {
        // Filled beforehand, so the empty result proves that the failing call clears the buffer
        // and does not merely leave it alone.
        QByteArray exif("stale");
        QVERIFY(!buildSaveExif(exif, nullptr));
        QVERIFY(exif.isEmpty());
    }
};

VMC_TEST_CLASS(TestSaveFilters)

#include "tst_formats_save.moc"
