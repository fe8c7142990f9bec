// The levels controller over a small fake window: the levels, threshold and
// binarization records sent to the selected picture, the histograms and
// percentages of the levels dialog, the automatic values, the channel names,
// the photo-adjust dialogs and the adjustment layers' undo step.

#include "TestMain.h"

#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"
#include "imaging/ImageLevelsController.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "imaging/tonal/HistogramSet.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The factors keep each channel inside 0 to 255 over the 40 by 30 picture: red reaches 39 * 6 =
// 234, green 29 * 8 = 232, and blue falls from 200 to 122. A larger picture would need smaller
// factors.
QImage levelsPhoto()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, 200 - x * 2));
    return image;
}

// A picture that records the effect records it receives and hands out the
// pictures and values the dialogs read.
class LevelsPicture : public CBaseObject
{
public:
    // The type can be chosen so that a test can pass an object that is no picture, such as
    // OT_TEXT, and still see whether a record reaches it.
    explicit LevelsPicture(int type = OT_IMAGE) { setObjectType(type); }

    // Keeps the raw bytes of SP_IMAGE_EFFECT records only, so the tests can decode them or compare
    // them byte for byte. Other property ids are accepted with true but leave no trace, so the
    // size of `applied` counts effect records and nothing else.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        if (id == SP_IMAGE_EFFECT)
            applied.append(stream.device()->readAll());
        return true;
    }
    // Streams the prepared doubles in list order, and the reader tells them apart by position
    // alone: automaticValues() puts the contrast first and the brightness second. With an empty
    // list the request goes to the base class, which stands for a picture that has no answer.
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != SP_IMAGE_AUTO_LEVELS || autoLevels.isEmpty())
            return CBaseObject::GetSpecialProperty(id, stream);
        for (double v : autoLevels)
            stream << v;
        return true;
    }
    // Answers two names and leaves the rest to the base class. "original" gives the picture the
    // histograms are counted from; the other one returns its number through the caller's buffer
    // rather than through the image.
    QImage getImageByName(const QString &name, void *out, int outSize) override
    {
        if (name == QLatin1String("original") && !source.isNull())
            return source;
        if (name == QLatin1String("original_calDivideValue") && divideValue >= 0 && out && outSize >= 1028) {
            // The value goes into the 32-bit slot after the first 256, that is bytes 1024 to 1027,
            // which is why the buffer must hold at least 1028 bytes. The slots before it are left
            // as the caller had them.
            static_cast<qint32 *>(out)[256] = divideValue;
            // The one-pixel picture carries no data; it only makes the returned image non-null.
            QImage marker(1, 1, QImage::Format_ARGB32);
            marker.fill(Qt::white);
            return marker;
        }
        return CBaseObject::getImageByName(name, out, outSize);
    }

    QList<QByteArray> applied;
    QImage source;
    QVector<double> autoLevels;
    // Below zero means the picture gives no threshold, so 0 remains usable as a real answer.
    int divideValue = -1;
};

// The window as the levels controller sees it.
class FakeLevelsWindow : public IImageEffectTargetHost, public IImageEffectDialogHost, public IImageEffectRecordHost
{
public:
    // The controller gets no framework here, so whatever these tests cover has to work through the
    // three host interfaces alone.
    IFramework *framework() override { return nullptr; }
    bool hasCurrentPage() override { return true; }
    CKVRootObject *firstSelected() override { return selected; }
    // Falls back to the layer panel's row, unlike firstSelected(), which knows only the page's
    // selection. dialogs() relies on this difference to open the levels page with nothing selected
    // on the page.
    CKVRootObject *selectedObject() override { return selected ? selected : layerRow; }
    void repaintPage() override { ++repaints; }
    int docColorSpace() override { return cmyk ? 1 : 0; }
    // The return value says whether there are arrays at all; `isCmyk` is set in both cases, so a
    // CMYK document without arrays can still be told from an RGB one.
    bool histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk) override
    {
        isCmyk = cmyk;
        arrays = cmykArrays;
        return !cmykArrays.isEmpty();
    }
    bool isSupportFunction(const QString &name) override { return name != QLatin1String("channel"); }
    CKvChannelUIControl *channelControl() override { return nullptr; }
    double selectionPixels() override { return 0; }
    // Gives -1 for every name, so the codes 20 and 34 found in the records cannot be values handed
    // out by this window.
    int effectCode(const QString &) override { return -1; }
    bool isFilterCommandAvailable(const QString &) override { return true; }
    // Notes the confirm flag, then hands the bytes to the target at once, so a record can be
    // checked right after the controller's call returns. No undo step is recorded here and no
    // repaint is counted.
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                              bool confirm) override
    {
        confirms.append(confirm);
        return target->SetSpecialProperty(propertyId, bytes, flag);
    }

    // Name and data are joined by a bar, so a page opened without data is kept with a bare bar at
    // its end. showPanel() adds no bar, which keeps the two kinds of opening apart in the same
    // list.
    void showPage(const QString &qmlName, const QString &pageData) override
    {
        pages.append(qmlName + QLatin1Char('|') + pageData);
    }
    void showPanel(const QString &qmlName, const QRect &) override { pages.append(qmlName); }
    void closePage(const QString &qmlName, const QVariantMap &) override { closed.append(qmlName); }
    int showMsgBox(const QString &, const QString &, int, int) override
    {
        ++messages;
        return 0;
    }
    // Shares its counter with showMsgBox(), so a test sees that the user was told something but
    // not by which of the two boxes.
    int showMessage(const QString &, const QString &, const QString &, const QString &) override
    {
        ++messages;
        return 0;
    }
    void showInformationBox(const QString &) override {}
    void sendOnlineStylize(const QVariantMap &) override {}
    void showProgressDialog(int) override {}
    void stopProgressBar(int) override {}
    bool isLoadingGoesOn() override { return true; }
    void setShortcutEnabled(bool) override {}
    WatermarkImageProvider *dialogImageProvider(const QString &) override { return nullptr; }

    // A key that was never stored gives an invalid QVariant, the same as a user record that does
    // not exist.
    QVariant userRecord(const QString &key) override { return records.value(key); }
    QVariantMap colorInfo() override { return colorInfoEntries; }
    void rememberPictureFolder(const QString &) override {}
    // Merges the entries as a new value for each key and keeps keys that are not mentioned. The
    // counter goes up once per call, not per entry, so a test can tell one joint update from
    // several single ones.
    void updateColorInfo(const QVariantMap &entries) override
    {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            colorInfoEntries.insert(it.key(), it.value());
        ++colorInfoTold;
    }
    // Keeps the object and the step kind but drops both maps, and does not apply `after` to the
    // object. A test that needs the old or new parameters has to store them here first.
    void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                            int kind) override
    {
        Q_UNUSED(after)
        Q_UNUSED(before)
        steps.append({obj, kind});
    }
    void refreshLayerRow(CKVRootObject *obj) override { rowsRefreshed.append(obj); }

    // Not owned, like `layerRow`: the test that sets the pointer must keep the object alive for as
    // long as the controller may ask for it.
    CKVRootObject *selected = nullptr;
    CKVRootObject *layerRow = nullptr;
    bool cmyk = false;
    QVector<QVector<int>> cmykArrays;
    int repaints = 0;
    QList<bool> confirms;
    QStringList pages;
    QStringList closed;
    int messages = 0;
    QVariantMap records;
    QVariantMap colorInfoEntries;
    int colorInfoTold = 0;
    QList<QPair<CKVRootObject *, int>> steps;
    QList<CKVRootObject *> rowsRefreshed;
};

// Builds the dialog's parameter map. The lists hold five entries whatever `channels` says, so a
// test can announce more channels than there are values. Only channel 0 takes the given low and
// gamma; the others stay neutral, with 0 to 255 mapped to 0 to 255 at gamma 1.
QVariantMap levelsParams(const QString &action, int channels, double low0, double gamma0)
{
    QVariantList low, gamma, high, outLow, outHigh;
    for (int c = 0; c < 5; ++c) {
        low << (c == 0 ? low0 : 0.0);
        gamma << (c == 0 ? gamma0 : 1.0);
        high << 255;
        outLow << 0;
        outHigh << 255;
    }
    return {{QStringLiteral("doFlag"), action},
            {QStringLiteral("total_channels"), channels},
            {QStringLiteral("input_low"), low},
            {QStringLiteral("input_gama"), gamma},
            {QStringLiteral("input_high"), high},
            {QStringLiteral("output_low"), outLow},
            {QStringLiteral("output_high"), outHigh}};
}

} // namespace

// Each test gets a new window, controller and picture from init(), with the picture already
// selected. Results are read from what the fakes recorded or from signal spies, so nothing here
// depends on a real window or on values left by an earlier test.
class TestImagingLevelsController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host.reset(new FakeLevelsWindow);
        // One fake fills all three host roles, so calls made through different interfaces end up
        // in the same set of records.
        m_levels.reset(new CImageLevelsController(m_host.get(), m_host.get(), m_host.get()));
        m_picture.reset(new LevelsPicture);
        m_host->selected = m_picture.get();
    }

    // The controller goes first because it was built on the window's raw pointer, and the picture
    // goes last because the window's `selected` points to it.
    void cleanup()
    {
        m_levels.reset();
        m_host.reset();
        m_picture.reset();
    }

    // The low input is sent as a share of 255, so 51 becomes 51 / 255 = 0.2. Out-of-range input is
    // pulled to the nearest limit: -40 becomes 0 and a gamma of 50 becomes 9.99. The -1 pair in
    // the last row is a filler that is not compared, because no channel values are sent there.
    void levelsRecord_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("cmyk");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("low0");
        QTest::addColumn<double>("gamma0");
        QTest::addColumn<double>("expectedLow0");
        QTest::addColumn<double>("expectedGamma0");
        QTest::newRow("preview rgb") << "preview" << false << 5 << 51.0 << 1.5 << 0.2 << 1.5;
        QTest::newRow("confirm cmyk") << "confirm" << true << 5 << 51.0 << 1.5 << 0.2 << 1.5;
        QTest::newRow("values kept in range") << "preview" << false << 5 << -40.0 << 50.0 << 0.0 << 9.99;
        QTest::newRow("channel count capped") << "preview" << false << 12 << 0.0 << 1.0 << 0.0 << 1.0;
        QTest::newRow("no channels") << "preview" << false << 0 << 0.0 << 1.0 << -1.0 << -1.0;
    }

    void levelsRecord()
    {
        QFETCH(QString, action);
        QFETCH(bool, cmyk);
        QFETCH(int, channels);
        QFETCH(double, low0);
        QFETCH(double, gamma0);
        QFETCH(double, expectedLow0);
        QFETCH(double, expectedGamma0);
        m_host->cmyk = cmyk;
        // The record is decoded field by field in the order it was written: code, effect id,
        // action, CMYK flag, then doubles up to the end. A field added or moved in the controller
        // shifts all that follow it.
        m_levels->doColorLevel(levelsParams(action, channels, low0, gamma0));
        QCOMPARE(m_picture->applied.size(), 1);
        // Only "confirm" may set the flag; a preview passes false, and exactly one record is sent
        // for either action.
        QCOMPARE(m_host->confirms, QList<bool>{action == QLatin1String("confirm")});
        QDataStream in(m_picture->applied.at(0));
        qint32 code = 0;
        QString id, readAction;
        // Starts as the opposite of the expected value, so a flag that was not read from the
        // stream cannot pass by chance.
        bool readCmyk = !cmyk;
        in >> code >> id >> readAction >> readCmyk;
        QCOMPARE(code, 20);
        QCOMPARE(id, QStringLiteral("color_scale"));
        QCOMPARE(readAction, action);
        QCOMPARE(readCmyk, cmyk);
        QVector<double> values;
        while (!in.atEnd()) {
            double v = 0;
            in >> v;
            values << v;
        }
        // Five values per channel, then the fixed tail.
        const int shown = qBound(0, channels, 5);
        // With five channels this is 5 * 5 + 5 = 30 values. A count of 12 is held at five channels
        // and gives 30 as well, while a count of 0 leaves only the tail of 5.
        QCOMPARE(values.size(), shown * 5 + 5);
        QCOMPARE(values.mid(shown * 5), (QVector<double>{0, 1, 1, 0, 1}));
        if (shown > 0) {
            // Low comes first and gamma second within a channel's group of five. QCOMPARE on
            // doubles allows for rounding, which a quotient such as 51 / 255 needs.
            QCOMPARE(values.at(0), expectedLow0);
            QCOMPARE(values.at(1), expectedGamma0);
        }
    }

    void recordsGoOnlyToAShownPicture_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("sent");
        QTest::newRow("picture") << int(OT_IMAGE) << true << true;
        QTest::newRow("hidden picture") << int(OT_IMAGE) << false << false;
        QTest::newRow("text") << int(OT_TEXT) << true << false;
    }

    // Sends all four kinds of record to a target that may be hidden or no picture. A refused
    // target must receive none of them and cause no repaint; an accepted one receives one record
    // per call.
    void recordsGoOnlyToAShownPicture()
    {
        QFETCH(int, type);
        QFETCH(bool, visible);
        QFETCH(bool, sent);
        LevelsPicture target(type);
        target.setVisible(visible, false);
        m_host->selected = &target;
        m_levels->doColorLevel(levelsParams(QStringLiteral("preview"), 5, 0, 1));
        m_levels->doAutoColorLevel();
        m_levels->doAutoBinarization();
        m_levels->doColorBinary({{QStringLiteral("doFlag"), QStringLiteral("preview")}});
        // Four calls give four records but only three repaints: the levels record goes through
        // applySpecialProperty(), where the window handles the rest, and is not followed by a
        // repaint.
        QCOMPARE(target.applied.size(), sent ? 4 : 0);
        // The direct ones redraw the page.
        QCOMPARE(m_host->repaints, sent ? 3 : 0);
        // With nothing selected the calls must simply return. It also clears the window's pointer
        // to `target`, which lives only until the end of this function.
        m_host->selected = nullptr;
        m_levels->doColorLevel(levelsParams(QStringLiteral("preview"), 5, 0, 1));
        m_levels->doAutoBinarization();
        QCOMPARE(target.applied.size(), sent ? 4 : 0);
    }

    // Fixes the exact byte layout of both records, so a change in field order, integer width or
    // string encoding fails here even if the values themselves are right.
    void binarizationRecords()
    {
        m_levels->doAutoBinarization();
        m_levels->doColorBinary({{QStringLiteral("doFlag"), QStringLiteral("preview")},
                                 {QStringLiteral("threshold"), 100},
                                 {QStringLiteral("outputcolor0"), QStringLiteral("#ff0000")},
                                 {QStringLiteral("outputcolor1"), QStringLiteral("#80ffffff")}});
        QCOMPARE(m_picture->applied.size(), 2);
        // Golden bytes: code, effect id and action as Qt strings (big-endian), then the integers.
        const QByteArray automatic = QByteArray::fromHex(
            "00000022" "00000022" "006100750074006f005f00620069006e006100720069007a006100740069006f006e"
            "00000000" "00000000" "ff000000" "ffffffff");
        QCOMPARE(m_picture->applied.at(0).toHex(), automatic.toHex());
        // The inputs can be followed into the bytes: "preview" is preceded by its length of 0e, 14
        // bytes for 7 UTF-16 letters, and the threshold 100 appears as 64. "#ff0000" has no alpha
        // and is sent opaque as ffff0000, while "#80ffffff" keeps its own alpha of 80.
        const QByteArray binary = QByteArray::fromHex(
            "00000014" "00000018" "0063006f006c006f0072005f00620069006e006100720079"
            "0000000e" "0070007200650076006900650077"
            "00000064" "00000000" "ffff0000" "80ffffff");
        QCOMPARE(m_picture->applied.at(1).toHex(), binary.toHex());
    }

    void levelsHistogramAndPercentages()
    {
        // Half the pixels at 10, half at 200: the shares come from pixel counts.
        QImage image(20, 10, QImage::Format_ARGB32);
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 10; ++y)
                image.setPixel(x, y, x < 10 ? qRgb(10, 10, 10) : qRgb(200, 200, 200));
        m_picture->source = image;
        QSignalSpy shown(m_levels.get(), &CImageLevelsController::notifyPreviewImage);
        // Asking for the preview image also counts the histograms, which the percentages below are
        // then taken from.
        m_levels->updateColorLevelImage(1);
        QCOMPARE(shown.count(), 1);
        QVERIFY(m_levels->levelHistograms().ready);
        QSignalSpy shares(m_levels.get(), &CImageLevelsController::notifyPercentage);
        // The arguments are the channel and three limits, which split the range into four shares.
        // The pixels at 10 lie between 5 and 100 and those at 200 between 100 and 250, 100 of 200
        // each, so the two middle shares are 50 and the outer ones 0.
        m_levels->updateColorLevelPercentage(1, 5, 100, 250);
        QCOMPARE(shares.count(), 1);
        QCOMPARE(shares.last(), (QList<QVariant>{0, 50, 50, 0}));
        // A channel index that does not exist gives four zeros, and they must really be sent:
        // otherwise last() would still hold the 50 and 50 from before. The next call adds a
        // negative index and limits outside 0 to 255, which must not be used as positions in an
        // array.
        m_levels->updateColorLevelPercentage(7, 0, 128, 255);
        QCOMPARE(shares.last(), (QList<QVariant>{0, 0, 0, 0}));
        m_levels->updateColorLevelPercentage(-3, 400, -2, 900);
        QCOMPARE(shares.last(), (QList<QVariant>{0, 0, 0, 0}));

        // A new page counts again from the picture as it is now.
        image.fill(qRgb(200, 200, 200));
        // Filling `image` detached it from the copy held by the picture, so the new pixels have to
        // be assigned again before the page is opened. All 200 pixels now lie between 100 and 250,
        // hence the single share of 100.
        m_picture->source = image;
        m_levels->colorLevelPageOpened();
        m_levels->updateColorLevelPercentage(1, 5, 100, 250);
        QCOMPARE(shares.last(), (QList<QVariant>{0, 0, 100, 0}));
    }

    // A CMYK document's picture hands out its own five arrays through the window.
    void cmykHistogramsComeFromTheWindow()
    {
        // The picture's own pixels are a mid grey, with channel values of 160 and above. Counted
        // from the picture, they would fall into the share from 60 to 255 below, so the result
        // tells which source was used.
        QImage ink(4, 4, QImage::Format_RGB888);
        ink.fill(Qt::gray);
        m_picture->source = ink;
        m_host->cmyk = true;
        // Each array has its 100 counts in a bin of its own: 10, 50, 90, 130 and 170 for channels
        // 0 to 4. Reading the wrong array would therefore move the share. Channel 1 has its bin at
        // 50, equal to the low limit asked for, so that limit belongs to the second share.
        m_host->cmykArrays = QVector<QVector<int>>(5, QVector<int>(256, 0));
        for (int c = 0; c < 5; ++c)
            m_host->cmykArrays[c][10 + 40 * c] = 100;
        QSignalSpy shown(m_levels.get(), &CImageLevelsController::notifyPreviewImage);
        m_levels->updateColorLevelImage(0);
        QCOMPARE(shown.count(), 1);
        QSignalSpy shares(m_levels.get(), &CImageLevelsController::notifyPercentage);
        m_levels->updateColorLevelPercentage(1, 50, 60, 255); // cyan: every pixel at 50
        QCOMPARE(shares.last(), (QList<QVariant>{0, 100, 0, 0}));

        // Without arrays and without a histogram of its own, the page is told to refresh.
        m_host->cmykArrays.clear();
        // Still a CMYK document but now without arrays: no further preview image is sent, so the
        // count stays at 1.
        m_levels->colorLevelPageOpened();
        QCOMPARE(shown.count(), 1);
        m_host->cmyk = false;
        // The spy is made only after the CMYK case, so it counts just the refresh asked for by the
        // page opened as RGB.
        QSignalSpy refresh(m_levels.get(), &CImageLevelsController::callQmlRefeshImg);
        m_levels->colorLevelPageOpened();
        QCOMPARE(refresh.count(), 1);
    }

    void histogramScaling()
    {
        // A grey picture: one full bar at 128 in every channel.
        QImage grey(8, 8, QImage::Format_ARGB32);
        grey.fill(qRgb(128, 128, 128));
        QVector<int> counts[CHistogramSet::kChannels];
        CHistogramSet::count(grey, counts);
        // The picture has 64 pixels. Channel 0 is expected to hold twice that number in the bin,
        // while the other channels hold the plain pixel count.
        QCOMPARE(counts[0][128], 128);
        for (int c = 1; c < CHistogramSet::kChannels; ++c)
            QCOMPARE(counts[c][128], 64);
        CHistogramSet::scaleForDisplay(counts[4]);
        QCOMPARE(counts[4][128], 256);
        // Row 0 is the top of the image, so a bar of height 256 is black from top to bottom. Its
        // empty neighbour at 127 shows the grey background even in the lowest row.
        const QImage bars = CHistogramSet::draw(counts[4]);
        QCOMPARE(bars.pixelColor(128, 0), QColor(0, 0, 0));
        QCOMPARE(bars.pixelColor(127, 255), QColor(96, 96, 96));

        // A spike over a ramp of 40 bins is clipped; the ramp fills the height.
        QVector<int> spike(256, 0);
        // The bins fall from 50 to 11. The scale below comes from 49, the count in bin 1, and not
        // from the spike of 1000. Bin 0 would reach 50 * 256 / 49 = 261 and is cut to 256, as is
        // the spike; bin 39 becomes 11 * 256 / 49 = 57.
        for (int i = 0; i < 40; ++i)
            spike[i] = 50 - i;
        spike[100] = 1000;
        CHistogramSet::scaleForDisplay(spike);
        QCOMPARE(spike[100], 256);
        QCOMPARE(spike[0], 256);
        QCOMPARE(spike[39], 11 * 256 / 49);

        // Every used bin a new peak: the runner-up stays 0 and the peak divides.
        QVector<int> ramp(256, 0);
        // The bins rise from 2 to 41, so the last one is the peak and becomes 256. Bin 19 holds 21
        // and becomes 21 * 256 / 41, cut down to 131.
        for (int i = 0; i < 40; ++i)
            ramp[i] = i + 2;
        CHistogramSet::scaleForDisplay(ramp);
        QCOMPARE(ramp[39], 256);
        QCOMPARE(ramp[19], int(21 * (256.0 / 41)));

        // An index outside the range goes to channel 4 on both sides; -1 is not moved to the
        // nearest channel, 0.
        QCOMPARE(CHistogramSet::shownChannel(7), 4);
        QCOMPARE(CHistogramSet::shownChannel(-1), 4);
    }

    // Checks the counting against an independent tool, the vips command line, and is skipped where
    // that is not installed.
    void channelCountsAgreeWithHistFind()
    {
        const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
        if (vips.isEmpty())
            QSKIP("vips is not installed");
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("photo.png"));
        QImage picture = levelsPhoto();
        // One pixel with red at 255 makes the red histogram use all 256 bins, while green ends at
        // 232 and blue at 200. Both full and shortened output from the tool are compared this way.
        picture.setPixel(3, 3, qRgb(255, 0, 1));
        // PNG is lossless, so the tool counts the same pixel values as CHistogramSet does.
        QVERIFY(picture.save(in));
        QVector<int> counts[CHistogramSet::kChannels];
        CHistogramSet::count(picture, counts);
        // The tool's bands 0 to 2 are red, green and blue, which CHistogramSet keeps in channels 1
        // to 3. Channels 0 and 4 have no counterpart here and are not compared.
        for (int band = 0; band < 3; ++band) {
            const QString out = folder.filePath(QStringLiteral("h%1.mat").arg(band));
            QProcess process;
            process.start(vips, {QStringLiteral("hist_find"), in, out, QStringLiteral("--band"), QString::number(band)});
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Its histogram ends at the band's largest value.
            const int bins = lines.value(0).section(QLatin1Char(' '), 0, 0).toInt();
            // A header that is missing or not a number reads as 0 and fails here, before the
            // values are compared.
            QVERIFY(bins > 0 && bins <= 256);
            const QStringList values = lines.value(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(values.size(), bins);
            // Runs over all 256 bins and not just the tool's, so a count left above the band's
            // largest value is noticed too.
            for (int i = 0; i < 256; ++i)
                QCOMPARE(counts[band + 1].at(i), i < bins ? values.at(i).toInt() : 0);
        }
    }

    void automaticValues()
    {
        // The order is that of the stream, contrast and then brightness; the expected map below
        // would have the two swapped if the reader changed its order.
        m_picture->autoLevels = {1.25, -30};
        m_picture->divideValue = 117;
        QCOMPARE(m_levels->getAutoBrightContrastValue(),
                 (QVariantMap{{QStringLiteral("contrast"), 1.25}, {QStringLiteral("bright"), -30.0}}));
        QCOMPARE(m_levels->getImageDivideValue(), 117);
        // A picture that answers nothing reads as zeros.
        m_picture->autoLevels.clear();
        m_picture->divideValue = -1;
        QCOMPARE(m_levels->getAutoBrightContrastValue(),
                 (QVariantMap{{QStringLiteral("contrast"), 0.0}, {QStringLiteral("bright"), 0.0}}));
        QCOMPARE(m_levels->getImageDivideValue(), 0);
        // Nothing selected: empty automatic values, no threshold.
        m_host->selected = nullptr;
        QVERIFY(m_levels->getAutoBrightContrastValue().isEmpty());
        QCOMPARE(m_levels->getImageDivideValue(), 0);
    }

    void dialogs()
    {
        // Only the three names open a dialog; the curve one gets its page data.
        m_levels->openObjectPhotoFunc(QStringLiteral("levels"));
        m_levels->openObjectPhotoFunc(QStringLiteral("hue"));
        m_levels->openObjectPhotoFunc(QStringLiteral("curve"));
        m_levels->openObjectPhotoFunc(QStringLiteral("color balance"));
        // Four calls but three pages: "levels" is no name this function knows, and it must open
        // nothing. The levels page has its own call, showColorLevelDialog(), further down.
        QCOMPARE(m_host->pages, (QStringList{QStringLiteral("KvObjectPhotoHueSaturation.qml|"),
                                             QStringLiteral("KvObjectPhotoCurve.qml|optype=bright"),
                                             QStringLiteral("KvObjectPhotoColorBalance.qml|")}));
        // The levels page needs a selected object (the layer panel's row will do); else a warning.
        m_host->pages.clear();
        m_host->selected = nullptr;
        m_levels->showColorLevelDialog();
        QCOMPARE(m_host->messages, 1);
        QVERIFY(m_host->pages.isEmpty());
        LevelsPicture row;
        // The page's selection stays null, so only the fallback in selectedObject() can supply the
        // object now.
        m_host->layerRow = &row;
        m_levels->showColorLevelDialog();
        QCOMPARE(m_host->pages, QStringList{QStringLiteral("KvColorLevelSetting.qml|")});
    }

    // A colour without a saved entry gets the full default map: red or transparent, alpha 255 and
    // enabled. The colour that has one gets a shorter map without `enable`, so the rows also show
    // that a saved entry for one colour leaves the other's defaults alone.
    void binarizationOutColors_data()
    {
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        const QVariantMap redOn{{QStringLiteral("color"), QStringLiteral("red")},
                                {QStringLiteral("alpha"), 255},
                                {QStringLiteral("enable"), true}};
        const QVariantMap clearOn{{QStringLiteral("color"), QStringLiteral("transparent")},
                                  {QStringLiteral("alpha"), 255},
                                  {QStringLiteral("enable"), true}};
        QTest::newRow("nothing saved") << QVariantMap() << redOn << clearOn;
        QTest::newRow("first saved") << QVariantMap{{QStringLiteral("binarycolor0"), QStringLiteral("blue")}}
                                     << QVariantMap{{QStringLiteral("color"), QStringLiteral("red")}} << clearOn;
        QTest::newRow("second saved")
            << QVariantMap{{QStringLiteral("binarycolor1"), QStringLiteral("blue")}} << redOn
            << QVariantMap{{QStringLiteral("color"), QStringLiteral("transparent")}, {QStringLiteral("alpha"), 0}};
    }

    void binarizationOutColors()
    {
        QFETCH(QVariantMap, saved);
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        // The record has to be in place before the call, which reads it to decide on the defaults.
        m_host->records.insert(QStringLiteral("binarycolorparam"), saved);
        m_levels->upBinarizationOutColor();
        // Both colours must arrive in one update, so whoever reads the colour info does not see
        // one without the other.
        QCOMPARE(m_host->colorInfoTold, 1);
        QCOMPARE(m_host->colorInfoEntries.value(QStringLiteral("binarycolor0")).toMap(), first);
        QCOMPARE(m_host->colorInfoEntries.value(QStringLiteral("binarycolor1")).toMap(), second);
    }

    void channelNames()
    {
        // The argument adds a fifth name to the four of an RGB document. A CMYK document has five
        // names even without it, so callers cannot take a fixed count from the argument alone.
        QCOMPARE(m_levels->getChannelNames(false).size(), 4);
        const QStringList all = m_levels->getChannelNames(true);
        QCOMPARE(all.size(), 5);
        QCOMPARE(all.first(), QStringLiteral("RGB"));
        m_host->cmyk = true;
        QCOMPARE(m_levels->getChannelNames(false).size(), 5);
    }

    void adjustLayerStep()
    {
        // Without an object the call reports false and leaves no step, so the caller can tell that
        // nothing was recorded.
        QVERIFY(!m_levels->pushOtherParamCommand(nullptr, QVariantMap(), QVariantMap(), 3));
        QVERIFY(m_host->steps.isEmpty());
        QVERIFY(m_levels->pushOtherParamCommand(m_picture.get(), {{QStringLiteral("a"), 1}}, QVariantMap(), 3));
        QCOMPARE(m_host->steps.size(), 1);
        // The kind is handed on unchanged; the window decides what it means for the step.
        QCOMPARE(m_host->steps.at(0).second, 3);
        // The step's layer row shows the new state.
        QCOMPARE(m_host->rowsRefreshed, (QList<CKVRootObject *>{m_picture.get()}));
        // A null object must not reach the window: the list keeps the single refresh made by the
        // step above.
        m_levels->updateLayerThumbnail(nullptr);
        QCOMPARE(m_host->rowsRefreshed.size(), 1);
    }

private:
    std::unique_ptr<FakeLevelsWindow> m_host;
    std::unique_ptr<CImageLevelsController> m_levels;
    std::unique_ptr<LevelsPicture> m_picture;
};

VMC_TEST_CLASS(TestImagingLevelsController)

#include "tst_imaging_levelscontroller.moc"
