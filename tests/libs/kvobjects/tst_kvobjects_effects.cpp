// Image-effect commands on a picture: every command code in both forms, bad
// input, preview / confirm / cancel with undo, worker-thread previews and the
// stop flag, and progress while a commit computes.

#include "TestMain.h"

#include "ImageTestSupport.h"
#include "TestFixtures.h"

#include "framework/EffectLayerParams.h"
#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ImageEffectNames.h"
#include "framework/ObjectTypes.h"
#include "framework/ImageKernels.h"
#include "framework/UndoRedo.h"
#include "kvobjects/ImageObject.h"

#include <QDataStream>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <framework/EffectLayerParams.h>
#include <framework/EffectLayerRender.h>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <limits>
#include <thread>

using namespace imgtest;

namespace {

// Writes command fields in the command's own form (default stream, big-endian).
class Command
{
public:
    // The short form is the code followed directly by the effect's fields; the full form puts an
    // effect id and an action between them.
    explicit Command(qint32 code) { i32(code); }
    Command(qint32 code, const QString &id, const QString &action) { i32(code).text(id).text(action); }

    Command &i32(qint32 v) { return put(v); }
    Command &i64(qint64 v) { return put(v); }
    Command &flag(bool v) { return put(v); }
    Command &real(double v) { return put(v); }
    // QDataStream writes a null string with a length of 0xFFFFFFFF and an empty one with 0, so
    // null is turned into empty to keep one form on the wire.
    Command &text(const QString &v) { return put(v.isNull() ? QStringLiteral("") : v); }
    Command &bytes(const QByteArray &v) { return put(v); }
    Command &image(const QImage &v) { return put(v); }
    // Widened from an unsigned value, so 0xFF80F5FF stays positive in its 64 bits. Colours sent
    // with i32 take four bytes instead; the two forms are not interchangeable.
    Command &colour(quint32 abgr) { return put(qint64(abgr)); }
    // Adds the bytes with no length in front, unlike bytes(), which QDataStream prefixes with a
    // 32-bit length. Needed for fields whose encoding a test builds by hand.
    Command &raw(const QByteArray &v)
    {
        m_bytes += v;
        return *this;
    }
    Command &reals(std::initializer_list<double> values)
    {
        for (double v : values)
            put(v);
        return *this;
    }
    QByteArray data() const { return m_bytes; }
    // Lets a finished chain be passed wherever a QByteArray is expected, as most calls of
    // SetSpecialProperty here do.
    operator QByteArray() const { return m_bytes; }

private:
    template <typename T>
    Command &put(const T &v)
    {
        // A new stream for each value, opened at the end of the bytes. Its settings are the
        // defaults every time, so a double takes eight bytes and an int four.
        QDataStream out(&m_bytes, QIODevice::WriteOnly | QIODevice::Append);
        out << v;
        return *this;
    }

    QByteArray m_bytes;
};

// The common start of a full command. An empty action applies the effect at once; the others used
// here are preview, confirm and cancel.
Command full(qint32 code, const QString &id, const QString &action = QString())
{
    return Command(code, id, action.isNull() ? QStringLiteral("") : action);
}

// A 256-entry tone table: identity, or inverted so that 0 becomes 255 and 255 becomes 0.
QByteArray curve(bool inverted)
{
    QByteArray table(256, '\0');
    for (int i = 0; i < 256; ++i)
        table[i] = char(inverted ? 255 - i : i);
    return table;
}

// The pattern with fine detail in blue (the pattern alone is smooth: sharpening keeps it).
QImage detailed(int w, int h)
{
    QImage image = patternImage(w, h);
    // Only the blue byte is replaced; the mask keeps alpha, red and green. The remainder plus 20
    // stays within 20 to 219: at (1, 1) it is 48 + 20 = 68. Neighbours differ sharply, which gives
    // the sharpening commands something to change.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF00u) | quint32((x * y * 37 + x * 11) % 200 + 20));
    return image;
}

// A PNG whose header claims 50000 x 50000 pixels (10^10 bytes of pixels).
QByteArray hugePngHeader()
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR", 4);
    QDataStream s(&ihdr, QIODevice::Append);
    // Width, height, then five single bytes: bit depth 8, colour type 6 (RGB with alpha),
    // compression, filter and interlace.
    s << quint32(50000) << quint32(50000) << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    QDataStream out(&png, QIODevice::Append);
    // The chunk length counts the 13 data bytes only, not the four letters of the type that ihdr
    // already starts with.
    out << quint32(13);
    // Raw, because the stream operator would put a length in front of the bytes.
    out.writeRawData(ihdr.constData(), ihdr.size());
    out << quint32(0); // CRC, never reached
    return png;
}

// A small landscape: sky gradient, sun, hills and sharp text.
QImage photo(int w, int h)
{
    // No alpha channel, so blurredPhotoSaved can compare in this format without converting its
    // expected picture.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(230, 200, 170));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPointF(w * 0.75, h * 0.25), h * 0.1, h * 0.1);
    p.setBrush(QColor(40, 110, 50));
    p.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(0, h), QPointF(0, h * 0.6), QPointF(w * 0.3, h * 0.5), QPointF(w * 0.6, h * 0.65),
                            QPointF(w, h * 0.55), QPointF(w, h)}));
    p.setPen(Qt::white);
    QFont font;
    // A pixel size instead of points keeps the text height independent of the screen's resolution:
    // 60 pixels in a picture 600 high.
    font.setPixelSize(h / 10);
    p.setFont(font);
    p.drawText(QRectF(0, 0, w, h * 0.4), Qt::AlignCenter, QStringLiteral("Sharp"));
    return image;
}

// What the item paints now, preview included. getImage gives the committed pixels only, so tests
// compare the two to tell a preview from a commit. The canvas starts transparent, so whatever the
// item leaves unpainted stays so.
QImage shown(CKVRootObject *obj, const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    auto *base = dynamic_cast<CBaseObject *>(obj);
    base->OnQPainterDraw(&painter);
    return canvas;
}

} // namespace

class TestKvImageEffects : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the data functions, which put the path of the replacement picture into their
    // commands. Its 5 x 4 size differs from the 24 x 16 picture it replaces.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_replacement = m_dir.filePath(QStringLiteral("replacement.png"));
        QVERIFY(patternImage(5, 4).mirrored().save(m_replacement));
    }

    // Each row gets a new framework fixture, document and picture, so no preview, undo step or
    // stored original carries over from the row before.
    void init()
    {
        m_fixture.reset(new PictureFixture);
        m_page = GetFramework()->newDocument(0, QString())->getPage(0);
        // Small enough to run every effect quickly; the 24 x 16 size is what the expected
        // thumbnail sizes and pixel shifts are worked out from.
        m_picture = GetFramework()->createImageObject(OT_IMAGE, detailed(24, 16), -1, true, m_page);
        QVERIFY(m_picture);
        QVERIFY(m_page->addObject(m_picture, QPointF(0, 0), false, false));
        m_image = dynamic_cast<CImageObject *>(m_picture);
        QVERIFY(m_image);
        // CUndoRedo acts on the active stack, so undo and redo in the tests need this page's stack
        // made active first.
        CUndoRedo::GetInstance()->setActiveStack(m_page->undoStack());
    }

    void cleanup()
    {
        m_fixture.reset();
    }

    void fullForm_data();
    void fullForm();
    void shortForm_data();
    void shortForm();
    void previewThenCancel();
    void confirmUndoRedo();
    void listEffectsPreviewCancelConfirmUndo_data();
    void listEffectsPreviewCancelConfirmUndo();
    void functionJsonPreviewCancelConfirmUndo();
    void savedAndReopened();
    void everyEffectSavedAndReopened_data();
    void everyEffectSavedAndReopened();
    void originalIsKept();
    void workerPreviewWhileGuiPaints();
    void thumbnailOnWorker();
    void stopFlag();
    void stopDuringCommit();
    void destroyedMidPreview();
    void commitReportsProgress();
    void stoppedCommitDropsThePreview();
    void blurredPhotoSaved();

private:
    // Saves the page's document as `name` and loads it into a new document;
    // the picture that comes back, or null.
    CKVRootObject *savedAndLoaded(const QString &name);

    // Lives as long as the test object, so saved files and the replacement picture stay readable
    // through all rows.
    QTemporaryDir m_dir;
    QString m_replacement;
    std::unique_ptr<PictureFixture> m_fixture;
    IKvPage *m_page = nullptr;
    CKVRootObject *m_picture = nullptr;
    // The same object as m_picture, seen as its concrete class for loadFromImage.
    CImageObject *m_image = nullptr;
};

// Each row is a complete command and whether the picture accepts it. everyEffectSavedAndReopened
// uses the same table, so a row added here is also saved and reopened.
void TestKvImageEffects::fullForm_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("applied");
    const QImage mask = patternImage(6, 6);
    // One row per command code and effect id.
    QTest::newRow("0 grey") << full(0, "grey").data() << true;
    // A code answers to more than one effect id, and the id may bring its own fields: this one
    // carries an int that the row above does not.
    QTest::newRow("0 by table name") << full(0, "Image_Effect_grey").i32(0).data() << true;
    QTest::newRow("1 contrast") << full(1, "Image_Effect_constrast").i32(40).data() << true;
    QTest::newRow("2 brightness") << full(2, "Image_Effect_brighness").i32(-30).data() << true;
    // Here the id also decides the layout: code 2 is followed by one int for brightness and by
    // three for colour balance.
    QTest::newRow("2 color_balance") << full(2, "color_balance").i32(10).i32(-20).i32(30).data() << true;
    QTest::newRow("3 blur") << full(3, "blur").colour(0xFF80F5FFu).i32(4).i32(1).data() << true;
    QTest::newRow("3 by table name") << full(3, "Image_Effect_blur").i32(2).data() << true;
    QTest::newRow("4 sharp") << full(4, "sharp").data() << true;
    QTest::newRow("5 mask") << full(5, "mask").image(mask).flag(false).data() << true;
    QTest::newRow("6 frame") << full(6, "Image_Effect_frame").i32(3).data() << true;
    QTest::newRow("7 replace") << full(7, "replaceImg").text(m_replacement).data() << true;
    QTest::newRow("8 filter") << full(8, "filter").data() << false;
    // A confirm without any preview before it commits like an empty action and leaves one undo
    // step.
    QTest::newRow("9 pencil") << full(9, "effect_pencil", "confirm").i32(3).data() << true;
    QTest::newRow("10 OPPOSITE") << full(10, "OPPOSITE").i32(0).data() << true;
    QTest::newRow("10 by table name") << full(10, "Image_Effect_negative").i32(0).data() << true;
    QTest::newRow("11 glass") << full(11, "Image_Effect_glass").i32(3).data() << true;
    QTest::newRow("12 spread") << full(12, "spread").i32(2).data() << true;
    QTest::newRow("13 ripple") << full(13, "ripple").i64(0).i64(10).i64(2).i32(2).data() << true;
    QTest::newRow("14 spiral") << full(14, "spiral").real(90).data() << true;
    QTest::newRow("15 rotate3d") << full(15, "rotate3d").real(40).i64(5).flag(true).data() << true;
    QTest::newRow("16 roll") << full(16, "roll").i32(3).i32(-2).data() << true;
    QTest::newRow("17 mosaic") << full(17, "mosaic").i32(4).i32(3).data() << true;
    // Stores a copy under a name instead of changing pixels, so fullForm expects no undo step from
    // this row.
    QTest::newRow("18 original") << full(18, "original_k1").text("k1").data() << true;
    QTest::newRow("19 thumb") << full(19, "Image_Effect_thumb").i32(8).data() << true;
    QTest::newRow("20 brightness_contrast") << full(20, "brightness_contrast").i32(20).real(30).data() << true;
    QTest::newRow("20 image_curve") << full(20, "image_curve")
                                           .i32(0)
                                           .bytes(curve(false))
                                           .bytes(curve(true))
                                           .bytes(curve(false))
                                           .bytes(curve(true))
                                           .bytes(curve(false))
                                           .data()
                                    << true;
    // Effect-layer parameters on the picture: every photo-adjust kind and every preset.
    const QString changing[] = {QStringLiteral("{\"effecttype\":1012,\"vibrance\":60,\"saturation\":20}"),
                                QStringLiteral("{\"effecttype\":1013,\"exposure\":1,\"gamma\":1.2}"),
                                QStringLiteral("{\"effecttype\":1014,\"color_c\":[60,60,60,60,60,60,60,60,60]}")};
    // The prefix up to the colon is 14 characters, so mid(14, 4) takes the four-digit kind for the
    // row's name.
    for (const QString &json : changing)
        QTest::addRow("20 function_json %s", qPrintable(json.mid(14, 4)))
            << full(20, "function_json").text(json).text(QStringLiteral("IDS_EFFECT")).data() << true;
    // These kinds go with the parameters that create() gives them, and those must already change
    // the test picture; the three above are sent with values of their own.
    for (int kind : {1009, 1010, 1011, 1015, 1016, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010,
                     2011}) {
        // create() hands over ownership; the scoped pointer deletes the parameters once their JSON
        // is taken.
        QScopedPointer<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        QTest::addRow("20 function_json %d", kind)
            << full(20, "function_json").text(params->toJson()).text(QStringLiteral("IDS_EFFECT")).data() << true;
    }
    QTest::newRow("20 function_json snow")
        << full(20, "function_json").text(CELSnowFilterParams().toJson()).text(QStringLiteral("IDS_FILTER_SNOW")).data()
        << true;
    // The cast keeps the 32 colour bits as they are; as an int the value is negative.
    QTest::newRow("20 color_binary") << full(20, "color_binary").i32(128).i32(1).i32(qint32(0xFF0000FFu)).i32(-1).data()
                                     << true;
    // A flag and then rows of five doubles, one row for each channel. No row count is sent, so the
    // length of the command has to tell how many there are.
    Command scale = full(20, "color_scale");
    scale.flag(false);
    for (int i = 0; i < 5; ++i)
        scale.reals({0.1, 1.2, 0.9, 0.0, 1.0});
    QTest::newRow("20 color_scale") << scale.data() << true;
    // As the levels dialog sends it in any document: five channels, luminance last, and the closing row.
    Command dialogScale = full(20, "color_scale");
    dialogScale.flag(false);
    for (int i = 0; i < 5; ++i)
        dialogScale.reals({0.2, 1.0, 1.0, 0.0, 1.0});
    // A sixth row is accepted behind the five channels; the seven rows of the next command are
    // refused.
    dialogScale.reals({0, 1, 1, 0, 1});
    QTest::newRow("20 color_scale, five channels") << dialogScale.data() << true;
    Command tooMany = full(20, "color_scale");
    tooMany.flag(false);
    for (int i = 0; i < 7; ++i)
        tooMany.reals({0, 1, 1, 0, 1});
    QTest::newRow("20 color_scale, seven rows") << tooMany.data() << false;
    QTest::newRow("20 color_binary, remove noise")
        << full(20, "color_binary").i32(100).i32(2).i32(qint32(0xFF000000u)).i32(-1).data() << true;
    // Differs from the row above in the optimisation only: 2 is known, 3 is not.
    QTest::newRow("20 color_binary, unknown optimisation")
        << full(20, "color_binary").i32(100).i32(3).i32(qint32(0xFF000000u)).i32(-1).data() << false;
    QTest::newRow("20 focus_blur") << full(20, "focus_blur").i32(0).reals({25, 0.5, 0.5, 0.75, 0.25, 0.5, 0, 0}).data()
                                   << true;
    QTest::newRow("20 image_stylize") << full(20, "image_stylize")
                                             .i32(1).flag(false).text("").i32(50).i32(50).flag(false).i32(8).i32(8)
                                             .data()
                                      << false;
    // Valid JSON, but without an effecttype there is no effect to pick.
    QTest::newRow("20 function_json") << full(20, "function_json").text("{}").text("snow").data() << false;
    QTest::newRow("20 function_json, control points moved")
        << full(20, "function_json")
               .text(CELControlTransformParams({{2, 2}, {10, 3}, {5, 9}}, {{1, 1}, {10, 2}, {4, 9}}, true).toJson())
               .text("control warp")
               .data()
        << true;
    // One source point against two targets cannot be paired, so the command is refused; the row
    // above pairs three with three.
    QTest::newRow("20 function_json, point lists apart")
        << full(20, "function_json")
               .text(CELControlTransformParams({{2, 2}}, {{1, 1}, {10, 2}}, true).toJson())
               .text("control warp")
               .data()
        << false;
    QTest::newRow("21 3DGray") << full(21, "Image_Effect_3DGray").i32(1).data() << true;
    QTest::newRow("22 classic") << full(22, "Image_Effect_filter_filter").i32(4).data() << true;
    // Tone 4 is accepted above and 11 is past the end of the range: refused, not clamped.
    QTest::newRow("22 classic past the deepest vignette") << full(22, "Image_Effect_filter_filter").i32(11).data()
                                                          << false;
    QTest::newRow("23 Double") << full(23, "Image_Effect_Double").i32(3).data() << true;
    QTest::newRow("24 Diff") << full(24, "Image_Effect_Diff").i32(15).data() << true;
    QTest::newRow("24 Diff, negative gain") << full(24, "Image_Effect_Diff").i32(-1).data() << false;
    QTest::newRow("25 solarize") << full(25, "Image_Effect_Solarize").i32(128).data() << true;
    QTest::newRow("26 hsl_adjust") << full(26, "hsl_adjust").colour(0xFF00FF00u).i32(1).i32(60).data() << true;
    QTest::newRow("27 blurmore") << full(27, "Image_Effect_blurmore").i32(2).data() << true;
    QTest::newRow("28 unsharpen") << full(28, "unsharpen").i32(2).real(1.5).i32(0).data() << true;
    QTest::newRow("29 edgesharpen") << full(29, "edgesharpen").real(1.5).data() << true;
    QTest::newRow("30 moresharpen") << full(30, "moresharpen").i32(80).data() << true;
    QTest::newRow("31 gaussian") << full(31, "Image_Effect_gaussianblur").i32(2).data() << true;
    QTest::newRow("32 levels") << full(32, "Image_Effect_ColorLevel").i32(30).data() << true;
    QTest::newRow("33 auto_lovel") << full(33, "auto_lovel").data() << true;
    QTest::newRow("34 auto_binarization")
        << full(34, "auto_binarization").i32(0).i32(qint32(0xFF000000u)).i32(qint32(0xFFFFFFFFu)).data() << true;
    QTest::newRow("100 stylize") << full(100, "Image_Effect_Stylize").i32(1).data() << false;
    QTest::newRow("101 wind") << full(101, "effect_wind").i32(6).i32(1).data() << true;
    QTest::newRow("102 shake") << full(102, "effect_shake").i32(3).i32(2).data() << true;
    QTest::newRow("103 focus blur") << full(103, "Image_Effect_Focus_Blur").i32(1).data() << false;
    // The first int is the number of hue rows, here one. A row is seven ints, four for the hue
    // range and three for the changes, and a flag closes the command.
    QTest::newRow("104 hsl ranges") << full(104, "hsl_adjust").i32(1).i32(315).i32(345).i32(15).i32(45).i32(30)
                                           .i32(20).i32(-10).flag(false).data()
                                    << true;
    QTest::newRow("105 color_balance") << full(105, "color_balance").i32(20).i32(0).i32(-20).i32(0).i32(10).i32(0)
                                              .i32(0).i32(0).i32(30).flag(true).data()
                                       << true;
    // Codes 106 and 108 bring a finished picture computed elsewhere, while 109 and 110 name a
    // file; the command only has to put it in place.
    QTest::newRow("106 matting result") << full(106, "matting", "confirm").image(mask).data() << true;
    QTest::newRow("107 filter engine") << full(107, "blur_x", "confirm").text("-blur 3").data() << false;
    QTest::newRow("108 plug-in result") << full(108, "plugin", "confirm").image(mask).data() << true;
    // The id is not a QString here but a char string: a 32-bit length, then the bytes including
    // the closing zero, so 7 letters give 8. That is why it is built with raw() and not with
    // full().
    QTest::newRow("109 fill result") << Command(109)
                                            .i32(8).raw(QByteArray("ai_fill\0", 8))
                                            .text("confirm").text(m_replacement).text("")
                                            .data()
                                     << true;
    QTest::newRow("110 replace") << full(110, "replace").text(m_replacement).data() << true;
    QTest::newRow("111 warp end") << full(111, "", "confirm").text("").data() << false;

    // Bad input.
    const QByteArray grey = full(0, "grey").data();
    // A command must be used up exactly: one byte short fails, and so does one byte too many in
    // the next row.
    QTest::newRow("truncated") << grey.left(grey.size() - 1) << false;
    QTest::newRow("trailing bytes") << QByteArray(grey + QByteArray(1, '\0')) << false;
    // The id claims nearly 2^31 bytes with none behind it, so the length has to be checked against
    // what is left.
    QTest::newRow("length past the end") << Command(13).i32(0x7FFFFFF0).data() << false;
    QTest::newRow("unknown code") << full(77, "grey").data() << false;
    // The fields fit code 13, but the id does not belong to it.
    QTest::newRow("unknown effect id") << full(13, "wave").i64(0).i64(10).i64(2).i32(0).data() << false;
    // Actions are matched by case, so Confirm is not confirm.
    QTest::newRow("action of another case") << full(0, "grey", "Confirm").data() << false;
    QTest::newRow("NaN angle") << full(14, "spiral").real(std::nan("")).data() << false;
    QTest::newRow("infinite radius") << full(29, "edgesharpen").real(std::numeric_limits<double>::infinity()).data()
                                     << false;
    QTest::newRow("negative radius") << full(31, "Image_Effect_gaussianblur").i32(-3).data() << false;
    QTest::newRow("radius of 10^9") << full(31, "Image_Effect_gaussianblur").i32(1000000000).data() << false;
    QTest::newRow("mosaic of 0") << full(17, "mosaic").i32(0).i32(4).data() << false;
    QTest::newRow("ripple of cycle 0") << full(13, "ripple").i64(0).i64(0).i64(2).i32(0).data() << false;
    // Colours travel in 64 bits but must fit in 32; bit 40 makes this one refused instead of cut
    // down.
    QTest::newRow("colour64 above 32 bits") << full(26, "hsl_adjust").i64(qint64(1) << 40).i32(0).i32(5).data() << false;
    QTest::newRow("function_json not json") << full(20, "function_json").text("{effecttype").text("x").data() << false;
    QTest::newRow("function_json unknown kind")
        << full(20, "function_json").text("{\"effecttype\":1999}").text("x").data() << false;
    // The JSON must be followed by the effect's name, even if the JSON alone would say what to do.
    QTest::newRow("function_json without its name") << full(20, "function_json").text("{\"effecttype\":1007}").data()
                                                    << false;
    QTest::newRow("short curve table") << full(20, "image_curve").i32(0).bytes(QByteArray(255, 'a')).data() << false;
    // 2^30 rows of seven 4-byte ints are 28 x 2^30 bytes, which wraps to exactly 0 in 32 bits; a
    // length check has to be made in a wider type or by division.
    QTest::newRow("hue row count past the end") << full(104, "hsl_adjust").i32(1 << 30).data() << false;
    // QDataStream writes a QImage as a marker, 1 for non-null, followed by a PNG, so a bare PNG
    // header can be put where the picture belongs.
    QTest::newRow("picture over 2^31 bytes")
        << full(106, "matting", "confirm").i32(1).raw(hugePngHeader()).data() << false;
    // The length of 7 is right for the letters, but the closing zero is part of this string form.
    QTest::newRow("char string without its zero") << Command(109).i32(7).raw("ai_fill").text("confirm").data()
                                                  << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// An empty action applies at once: one undo step, or nothing at all.
void TestKvImageEffects::fullForm()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, applied);
    const QImage before = m_picture->getImage();
    const int steps = m_page->undoStack()->count();
    QCOMPARE(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, command, true), applied);
    if (!applied) {
        // A refused command must leave neither changed pixels nor an undo step that would do
        // nothing.
        QCOMPARE(m_picture->getImage(), before);
        QCOMPARE(m_page->undoStack()->count(), steps);
        return;
    }
    // Found by the row's name, so renaming that row in fullForm_data breaks this check.
    const bool stores = QTest::currentDataTag() == QLatin1String("18 original");
    QCOMPARE(m_page->undoStack()->count(), steps + (stores ? 0 : 1));
    // Every accepted row must visibly change the test picture. Parameters that happen to be
    // neutral for it would fail here even if the command ran.
    if (!stores)
        QVERIFY(m_picture->getImage() != before);
}

void TestKvImageEffects::shortForm_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("answered");
    // The fields that codes 27 to 31 carry in front of their own in the short form: a flag, two
    // reals and two ints. In the full form these codes go without them.
    const auto area = [](qint32 code) { return Command(code).flag(true).real(0.1).real(0.2).i32(40).i32(30); };
    QTest::newRow("0 grey") << Command(0).i32(0).data() << true;
    QTest::newRow("1 gains") << Command(1).real(1.2).real(0.8).real(1.0).data() << true;
    QTest::newRow("2 offsets") << Command(2).i32(5).i32(6).i32(7).data() << true;
    QTest::newRow("3 blur") << Command(3).colour(0xFFFFFFFFu).i32(3).i32(0).data() << true;
    QTest::newRow("3 blur, heart") << Command(3).colour(0xFFFFFFFFu).i32(3).i32(3).data() << true;
    QTest::newRow("3 blur, oval") << Command(3).colour(0xFFFFFFFFu).i32(3).i32(6).data() << true;
    // Shapes 0, 3 and 6 pass in the rows above; 7 is the first number past them.
    QTest::newRow("3 blur, no such shape") << Command(3).colour(0xFFFFFFFFu).i32(3).i32(7).data() << false;
    QTest::newRow("4 sharp") << Command(4).data() << true;
    QTest::newRow("8 filter") << Command(8).data() << false;
    QTest::newRow("9 pencil") << Command(9).i32(1).data() << true;
    QTest::newRow("9 pencil past the strongest") << Command(9).i32(101).data() << false;
    QTest::newRow("18 original") << Command(18).data() << true;
    QTest::newRow("10 negative") << Command(10).i32(0).data() << true;
    QTest::newRow("11 glass") << Command(11).i32(15).data() << true;
    QTest::newRow("12 spread") << Command(12).i32(2).data() << true;
    QTest::newRow("13 ripple") << Command(13).i64(3).i64(12).i64(2).i32(1).data() << true;
    QTest::newRow("14 spiral") << Command(14).real(45).data() << true;
    QTest::newRow("15 rotate3d") << Command(15).real(30).i64(4).flag(false).data() << true;
    QTest::newRow("16 roll") << Command(16).i32(2).i32(2).data() << true;
    QTest::newRow("17 mosaic") << Command(17).i32(3).i32(3).data() << true;
    QTest::newRow("20 filter type") << Command(20).text("lomo").data() << false;
    QTest::newRow("21 relief") << Command(21).i32(0).data() << true;
    QTest::newRow("22 classic") << Command(22).i32(4).data() << true;
    QTest::newRow("23 double") << Command(23).i32(3).data() << true;
    QTest::newRow("24 difference") << Command(24).i32(15).data() << true;
    QTest::newRow("25 solarize") << Command(25).i32(100).data() << true;
    QTest::newRow("25 solarize at the filter list's level") << Command(25).i32(600).data() << true;
    // Levels above 255 are accepted, 600 among them, but 1001 is refused.
    QTest::newRow("25 solarize past the top level") << Command(25).i32(1001).data() << false;
    QTest::newRow("26 wash with lightness") << Command(26).colour(0xFF80F5FFu).i32(2).i32(50).data() << true;
    // Modes 0 and 2 are answered in the rows around this one, and 3 is not.
    QTest::newRow("26 wash of no such mode") << Command(26).colour(0xFF80F5FFu).i32(3).i32(50).data() << false;
    QTest::newRow("26 colourise") << Command(26).colour(0xFF0000FFu).i32(0).i32(50).data() << true;
    QTest::newRow("27 blur more") << area(27).i32(2).data() << true;
    QTest::newRow("28 unsharp") << area(28).i32(2).real(1.0).i32(2).data() << true;
    QTest::newRow("29 edge sharpen") << area(29).real(1.0).data() << true;
    QTest::newRow("30 more sharpen") << area(30).i32(50).data() << true;
    QTest::newRow("31 gaussian") << area(31).i32(2).data() << true;
    Command levels(32);
    // Four bytes of code and 5 x 5 doubles of eight bytes make the 204 in the row's name; cutting
    // to 196 takes away exactly one double.
    for (int i = 0; i < 5; ++i)
        levels.reals({0.2, 1.0, 0.8, 0.0, 1.0});
    QTest::newRow("32 levels, 204 bytes") << levels.data() << true;
    QTest::newRow("32 levels one short") << levels.data().left(196) << false;
    QTest::newRow("33 auto levels") << Command(33).data() << true;
    QTest::newRow("34 binarize") << Command(34).i32(100).i32(qint32(0xFFFF0000u)).i32(qint32(0x80FFFFFFu)).data() << true;
    QTest::newRow("101 wind") << Command(101).i32(3).i32(0).data() << true;
    QTest::newRow("102 shake") << Command(102).i32(2).i32(1).data() << true;
    QTest::newRow("103 focus blur") << Command(103).i32(0).reals({25, 0.5, 0.5, 0.75, 0.25, 0.5, 0, 0}).data() << true;
    QTest::newRow("107 filter engine") << Command(107).text("-blur 3").data() << false;
    QTest::newRow("unknown code") << Command(55).data() << false;
    QTest::newRow("trailing bytes") << Command(33).i32(0).data() << false;
    QTest::newRow("mosaic of 0") << Command(17).i32(0).i32(0).data() << false;
}

// A processed copy at about the asked size; the picture stays as it was.
void TestKvImageEffects::shortForm()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, answered);
    const QImage before = m_picture->getImage();
    QImage out;
    const QImage answer = m_picture->getImageBySpecialProperty(out, 12, 12, true, SP_IMAGE_EFFECT, command);
    QCOMPARE(!answer.isNull(), answered);
    if (answered) {
        // The 24 x 16 picture fitted into the 12 x 12 asked for keeps its shape: 12 wide, 8 high.
        QCOMPARE(answer.size(), QSize(12, 8));
        // The result comes both as the return value and through the first argument, and the two
        // must agree.
        QCOMPARE(out, answer);
    }
    // A thumbnail is a query: neither the pixels nor the undo stack may show that it was asked
    // for.
    QCOMPARE(m_picture->getImage(), before);
    QCOMPARE(m_page->undoStack()->count(), 0);
}

void TestKvImageEffects::previewThenCancel()
{
    const QImage before = m_picture->getImage();
    const QImage drawnBefore = shown(m_picture, QSize(24, 16));
    const QByteArray preview = full(10, "OPPOSITE", "preview").i32(0);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, preview, true));
    // Shown, not committed.
    QVERIFY(shown(m_picture, QSize(24, 16)) != drawnBefore);
    QCOMPARE(m_picture->getImage(), before);
    // A second preview before the cancel: one cancel must bring back the committed picture,
    // however many previews went before.
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(10, "OPPOSITE", "preview").i32(0), true));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(10, "OPPOSITE", "cancel").i32(0), true));
    QCOMPARE(shown(m_picture, QSize(24, 16)), drawnBefore);
    const QImage after = m_picture->getImage();
    // Format and raw bytes are compared, which is stricter than comparing images: a cancel that
    // converted the picture back and forth would show up here.
    QCOMPARE(after.format(), before.format());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(after.constBits()), int(after.sizeInBytes())),
             QByteArray(reinterpret_cast<const char *>(before.constBits()), int(before.sizeInBytes())));
    QCOMPARE(m_page->undoStack()->count(), 0);
}

void TestKvImageEffects::confirmUndoRedo()
{
    const QImage before = m_picture->getImage();
    // The preview rolls by 1 and the confirm by 5. The expected result is 5, not 6, so a confirm
    // computes from the committed pixels and not from the preview.
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(16, "roll", "preview").i32(1).i32(0), true));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(16, "roll", "confirm").i32(5).i32(0), true));
    QImage expected = before;
    QVERIFY(ImageKernels::roll(expected, 5, 0));
    const QImage committed = m_picture->getImage();
    QCOMPARE(committed.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // Also checked as painted, since a preview left on screen would hide the committed pixels
    // while getImage was right.
    QCOMPARE(shown(m_picture, QSize(24, 16)).pixel(5, 3), expected.convertToFormat(QImage::Format_ARGB32).pixel(5, 3));
    // One step for the confirm; the preview before it added none.
    QCOMPARE(m_page->undoStack()->count(), 1);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(m_picture->getImage(), before);
    // After the undo the stored original still equals the first picture.
    QCOMPARE(m_image->getImageByName(QStringLiteral("original")), before);
    CUndoRedo::GetInstance()->redo();
    QCOMPARE(m_picture->getImage(), committed);
    // The layer row and thumbnails hear of each change of the pixels.
    m_fixture->sink.log.clear();
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(16, "roll", "confirm").i32(2).i32(0), true));
    CUndoRedo::GetInstance()->undo();
    CUndoRedo::GetInstance()->redo();
    int rows = 0;
    for (const auto &call : m_fixture->sink.log.calls())
        rows += call.name == QLatin1String("notify") && call.args.value(0).toInt() == int(NC_LAYER_ROW) ? 1 : 0;
    // One layer-row notice each for the confirm, the undo and the redo.
    QCOMPARE(rows, 3);
}

// The one-click entries of the effect and filter lists go the same way as
// every other effect: a preview shows, a cancel drops it, a confirm commits
// the kernel's pixels as one undo step.
void TestKvImageEffects::listEffectsPreviewCancelConfirmUndo_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("kernel");
    QTest::newRow("glass 15") << 11 << 15 << 0;
    QTest::newRow("double 3") << 23 << 3 << 1;
    QTest::newRow("difference 15") << 24 << 15 << 2;
    QTest::newRow("relief") << 21 << 0 << 3;
    QTest::newRow("classic 4") << 22 << 4 << 4;
}

void TestKvImageEffects::listEffectsPreviewCancelConfirmUndo()
{
    QFETCH(int, code);
    QFETCH(int, param);
    QFETCH(int, kernel);
    // The id comes from the framework's own table, so the commands use the names that go with
    // these codes.
    const QString name = imageEffectNameOf(code);
    const QImage before = m_picture->getImage();
    const QImage drawnBefore = shown(m_picture, QSize(24, 16));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(code, name, "preview").i32(param), true));
    QVERIFY(shown(m_picture, QSize(24, 16)) != drawnBefore);
    QCOMPARE(m_picture->getImage(), before);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(code, name, "cancel").i32(param), true));
    QCOMPARE(shown(m_picture, QSize(24, 16)), drawnBefore);

    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(code, name, "confirm").i32(param), true));
    QImage expected = before;
    switch (kernel) {
    // The seed is fixed: glass scatters pixels by random numbers, and only the seed the command
    // uses gives the same picture again.
    case 0: QVERIFY(ImageKernels::frostedGlass(expected, param, 0x5eed61a5u)); break;
    case 1: QVERIFY(ImageKernels::ghostDouble(expected, 1, 0)); break; // 3 % of 24 pixels, at least one
    // The parameter 15 reaches the kernel as a gain of 1.5, with a shift of one pixel each way.
    case 2: QVERIFY(ImageKernels::shiftDifference(expected, 1, 1, 1.5)); break;
    case 3: QVERIFY(ImageKernels::relief(expected, 1)); break;
    case 4: QVERIFY(ImageKernels::classicTone(expected, param)); break;
    }
    QCOMPARE(m_picture->getImage().convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(m_page->undoStack()->count(), 1);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(m_picture->getImage(), before);
}

void TestKvImageEffects::functionJsonPreviewCancelConfirmUndo()
{
    // Both sides are converted to ARGB32, since an effect may leave the picture in another format
    // with the same colours.
    const QImage before = m_picture->getImage().convertToFormat(QImage::Format_ARGB32);
    const QString params = QStringLiteral("{\"effecttype\":1016,\"red\":40}");
    const auto command = [&](const QString &action) {
        return QByteArray(full(20, "function_json", action).text(params).text(QStringLiteral("IDS_BLACK_WHITE")));
    };
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, command(QStringLiteral("preview")), true));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, command(QStringLiteral("cancel")), true));
    const QImage cancelled = m_picture->getImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(cancelled.constBits()), int(cancelled.sizeInBytes())),
             QByteArray(reinterpret_cast<const char *>(before.constBits()), int(before.sizeInBytes())));
    QCOMPARE(m_page->undoStack()->count(), 0);

    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, command(QStringLiteral("confirm")), true));
    QImage expected = before;
    // The same JSON run directly through the renderer gives the expected pixels, so the command
    // must add nothing of its own.
    QVERIFY(EffectLayerRender::applyJson(expected, params));
    QCOMPARE(m_picture->getImage().convertToFormat(QImage::Format_ARGB32), expected);
    QCOMPARE(m_page->undoStack()->count(), 1);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(m_picture->getImage().convertToFormat(QImage::Format_ARGB32), before);
}

// Null stands for any failure, in saving, in loading or because no picture came back; callers
// check it before using the result.
CKVRootObject *TestKvImageEffects::savedAndLoaded(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // save answers a number, and 1 is the success the tests rely on.
    if (m_page->getDocument()->save(path) != 1)
        return nullptr;
    IDocument *reopened = GetFramework()->newDocument(0, QString());
    int detail = -1;
    QImageEx preview;
    if (!reopened->load(path, true, false, detail, false, preview))
        return nullptr;
    CKVRootObject *again = nullptr;
    // The last picture found wins; the page saved by these tests holds one.
    for (CKVRootObject *obj : reopened->getPage(0)->getAllObjects())
        if (obj->GetType() == OT_IMAGE)
            again = obj;
    return again;
}

void TestKvImageEffects::savedAndReopened()
{
    // Taken before the effect, to be compared with the original that comes back from the file.
    const QImage source = m_picture->getImage();
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(0, "grey"), true));
    const QImage committed = m_picture->getImage().convertToFormat(QImage::Format_ARGB32);
    CKVRootObject *again = savedAndLoaded(QStringLiteral("effects.qwd"));
    QVERIFY(again);
    QCOMPARE(again->getImage().convertToFormat(QImage::Format_ARGB32), committed);
    QCOMPARE(again->getImageByName(QStringLiteral("original")).convertToFormat(QImage::Format_ARGB32),
             source.convertToFormat(QImage::Format_ARGB32));
}

// Every command that changes the picture: the pixels, the original and the
// picture's record that come back equal what was saved.
void TestKvImageEffects::everyEffectSavedAndReopened_data()
{
    fullForm_data();
}

void TestKvImageEffects::everyEffectSavedAndReopened()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, applied);
    // Rows that are refused leave nothing to save, so they are skipped and not counted as passed.
    if (!applied)
        QSKIP("the command changes nothing");
    const QImage source = m_picture->getImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, command, true));
    const QImage committed = m_picture->getImage().convertToFormat(QImage::Format_ARGB32);
    // Taken before the save, so the reopened picture is compared with the state that went into the
    // file.
    const QByteArray record = FramedRecordIO::objectBytes(m_picture);
    QVERIFY(!record.isEmpty());
    CKVRootObject *again = savedAndLoaded(QStringLiteral("every-effect.qwd"));
    QVERIFY(again);
    QCOMPARE(again->getImage().convertToFormat(QImage::Format_ARGB32), committed);
    QCOMPARE(again->getImageByName(QStringLiteral("original")).convertToFormat(QImage::Format_ARGB32), source);
    // As hex, so that a failure prints readable text in place of raw bytes.
    QCOMPARE(FramedRecordIO::objectBytes(again).toHex(), record.toHex());
}

void TestKvImageEffects::originalIsKept()
{
    const QImage before = m_picture->getImage();
    // The name follows the underscore in the id and is sent again as a field. An empty one is
    // refused; the name a in the next command is accepted. Neither touches the current pixels.
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(18, "original_").text(""), true) == false);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(18, "original_a").text("a"), true));
    QCOMPARE(m_picture->getImage(), before);
}

// The worker computes while the GUI thread paints the item; the preview shows once posted.
void TestKvImageEffects::workerPreviewWhileGuiPaints()
{
    // Larger than the usual picture, so that the blur takes long enough to overlap with the
    // painting below.
    QVERIFY(m_image->loadFromImage(patternImage(400, 300)));
    const QImage drawnBefore = shown(m_picture, QSize(400, 300));
    const QByteArray preview = full(31, "Image_Effect_gaussianblur", "preview").i32(4);
    // Atomic because the worker writes them while this thread polls; finished is set last, so the
    // result is there once it is seen.
    std::atomic<bool> finished{false};
    std::atomic<bool> result{false};
    std::thread worker([&] {
        result.store(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, preview, true));
        finished.store(true);
    });
    // Paints without running the event loop: pixels may be read while the worker computes, but a
    // posted preview cannot arrive yet.
    while (!finished.load())
        shown(m_picture, QSize(400, 300));
    worker.join();
    QVERIFY(result.load());
    // The waiting macro runs the event loop, which delivers the preview the worker posted.
    QTRY_VERIFY_WITH_TIMEOUT(shown(m_picture, QSize(400, 300)) != drawnBefore, 10000);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur", "cancel").i32(4), true));
    QCOMPARE(shown(m_picture, QSize(400, 300)), drawnBefore);
}

// Effect lists make their thumbnails on worker threads.
void TestKvImageEffects::thumbnailOnWorker()
{
    const QImage before = m_picture->getImage();
    // The area fields are off and zero; only the last int, the blur of 2, matters to the effect.
    const QByteArray command = Command(31).flag(false).real(0).real(0).i32(0).i32(0).i32(2);
    QImage answer;
    std::thread worker([&] {
        QImage out;
        answer = m_picture->getImageBySpecialProperty(out, 12, 12, true, SP_IMAGE_EFFECT, command);
    });
    // The join orders the worker's write to answer before the reads below, so no atomic is needed.
    worker.join();
    QCOMPARE(answer.size(), QSize(12, 8));
    QCOMPARE(m_picture->getImage(), before);
}

// Stopped, a preview answers false at once; allowed again, it computes. A
// slow preview told to stop on its way returns soon.
void TestKvImageEffects::stopFlag()
{
    QVERIFY(m_image->loadFromImage(patternImage(1200, 900)));
    const QImage before = m_picture->getImage();
    QVERIFY(m_picture->execCommand(QStringLiteral("stopimgprocess"), {true}).toBool());
    // Starts as true, so the false checked below must come from the command.
    std::atomic<bool> result{true};
    std::thread stopped([&] {
        result.store(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(10, "OPPOSITE", "preview").i32(0), true));
    });
    stopped.join();
    QVERIFY(!result.load());
    // The stop stays set until it is taken back; without this line the next preview would be
    // refused too.
    m_picture->execCommand(QStringLiteral("stopimgprocess"), {false});
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(10, "OPPOSITE", "preview").i32(0), true));

    // Sigma 300 over 1200 x 900: long enough to be caught computing.
    const QByteArray slow = full(31, "Image_Effect_gaussianblur", "preview").i32(300);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, slow, true);
        finished.store(true);
    });
    // A fast machine may finish the blur between two polls, so having finished also ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_picture->execCommand(QStringLiteral("imgprocessrunning")).toBool() || finished.load(),
                             30000);
    m_picture->execCommand(QStringLiteral("stopimgprocess"), {true});
    // The time limit is for a computation that notices the stop; the event loop runs on meanwhile,
    // so anything posted to this thread is still delivered.
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    worker.join();
    // Once the worker has ended, the running state must be cleared whether the blur was stopped or
    // completed.
    QVERIFY(!m_picture->execCommand(QStringLiteral("imgprocessrunning")).toBool());
    m_picture->execCommand(QStringLiteral("stopimgprocess"), {false});
    QCOMPARE(m_picture->getImage(), before);
}

// Sent while a commit computes (from a progress report), the stop ends it:
// false, the pixels as they were, no undo step.
void TestKvImageEffects::stopDuringCommit()
{
    class StoppingNotify : public fwtest::RecordingNotify
    {
    public:
        int progressNotice(int param, int percent, int type) override
        {
            // Acts on reports only, not on the start notice, so the stop arrives while the
            // computation is under way. No target means the sink merely records.
            if (type == PROGRESS_NOTICE_REPORT && target)
                target->execCommand(QStringLiteral("stopimgprocess"), {true});
            return RecordingNotify::progressNotice(param, percent, type);
        }
        CKVRootObject *target = nullptr;
    } stopping;
    // Large enough for the blur to send progress reports before it is done.
    QVERIFY(m_image->loadFromImage(patternImage(600, 500)));
    const QImage before = m_picture->getImage();
    const int steps = m_page->undoStack()->count();
    stopping.target = m_picture;
    GetFramework()->setNotifySink(&stopping);
    const bool committed =
        m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur").i32(6), true);
    // Put back before the first check: a failing check returns from the test, and the framework
    // would be left with a pointer to the local sink.
    GetFramework()->setNotifySink(&m_fixture->sink);
    QVERIFY(!committed);
    QVERIFY(stopping.log.count(QStringLiteral("progressNotice")) >= 2);
    // The end notice comes for a stopped commit too, so a progress display is closed; index 2 is
    // the notice's type.
    QCOMPARE(stopping.log.last(QStringLiteral("progressNotice")).at(2).toInt(), int(PROGRESS_NOTICE_END));
    QCOMPARE(m_picture->getImage(), before);
    QCOMPARE(m_page->undoStack()->count(), steps);
    // Clears the stop, which would otherwise hold for later effects on this picture.
    m_picture->execCommand(QStringLiteral("stopimgprocess"), {false});
}

// A confirm whose computation is stopped leaves the picture as it was and
// takes the preview off the screen: what shows is what a save writes.
void TestKvImageEffects::stoppedCommitDropsThePreview()
{
    QVERIFY(m_image->loadFromImage(patternImage(600, 500)));
    const QSize size(600, 500);
    const QImage before = m_picture->getImage();
    const QImage drawnBefore = shown(m_picture, size);
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur", "preview").i32(3),
                                          true));
    QVERIFY(shown(m_picture, size) != drawnBefore);
    // This stop comes as the sink's answer to a progress notice, the way a user cancels, and not
    // through the picture's stop flag as in stopDuringCommit.
    m_fixture->sink.progressAnswer = PROGRESS_STATE_CANCELLED;
    const bool committed = m_picture->SetSpecialProperty(
        SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur", "confirm").i32(3), true);
    // Set back before the checks, so that a failed one does not leave the sink cancelling.
    m_fixture->sink.progressAnswer = PROGRESS_STATE_GO_ON;
    QVERIFY(!committed);
    QCOMPARE(m_picture->getImage(), before);
    // getImage alone would not notice a preview left behind, so the painted picture is compared as
    // well.
    QCOMPARE(shown(m_picture, size), drawnBefore);
}

// The picture waits for the computation running on its pixels before it goes.
void TestKvImageEffects::destroyedMidPreview()
{
    // Created without a page, so the test holds the object itself and can release it in the middle
    // of a computation.
    CKVRootObject *picture = GetFramework()->createImageObject(OT_IMAGE, patternImage(1200, 900));
    QVERIFY(picture);
    const QByteArray slow = full(31, "Image_Effect_gaussianblur", "preview").i32(300);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        picture->SetSpecialProperty(SP_IMAGE_EFFECT, slow, true);
        finished.store(true);
    });
    // Releases only once the worker is inside the computation, or has finished it on a fast
    // machine; earlier, the worker might begin on an object that is already gone.
    QTRY_VERIFY_WITH_TIMEOUT(picture->execCommand(QStringLiteral("imgprocessrunning")).toBool() || finished.load(),
                             30000);
    // The worker is still using the picture's pixels, so Release has to wait for it; otherwise the
    // computation would go on in freed memory.
    picture->Release();
    worker.join();
    QVERIFY(finished.load());
}

void TestKvImageEffects::commitReportsProgress()
{
    QVERIFY(m_image->loadFromImage(patternImage(600, 500)));
    m_fixture->sink.log.clear();
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur").i32(6), true));
    QList<QVariantList> reports;
    for (const auto &call : m_fixture->sink.log.calls())
        if (call.name == QLatin1String("progressNotice"))
            reports.append(call.args);
    // The start, at least one report and the end.
    QVERIFY(reports.size() >= 3);
    QCOMPARE(reports.first().at(2).toInt(), int(PROGRESS_NOTICE_START));
    QCOMPARE(reports.last().at(2).toInt(), int(PROGRESS_NOTICE_END));
    int previous = -1;
    // Skips the first and the last notice, whose types are checked above. In each report index 1
    // is the percentage, which must rise strictly; starting from -1 allows a first report of 0.
    for (int i = 1; i + 1 < reports.size(); ++i) {
        QCOMPARE(reports.at(i).at(2).toInt(), int(PROGRESS_NOTICE_REPORT));
        QVERIFY(reports.at(i).at(1).toInt() > previous);
        previous = reports.at(i).at(1).toInt();
    }
    // The final report is 100, so a progress bar is full before the end notice closes it.
    QCOMPARE(previous, 100);
}

// A photo blurred with sigma 5, confirmed and saved as blurred.qwd beside the
// expected picture blurred.png; VMC_EFFECT_OUTPUT names a folder that keeps both.
void TestKvImageEffects::blurredPhotoSaved()
{
    const QString folder = qEnvironmentVariableIsSet("VMC_EFFECT_OUTPUT")
                               ? QString::fromLocal8Bit(qgetenv("VMC_EFFECT_OUTPUT"))
                               : m_dir.path();
    const QImage original = photo(800, 600);
    QVERIFY(m_image->loadFromImage(original));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur", "preview").i32(5), true));
    QVERIFY(m_picture->SetSpecialProperty(SP_IMAGE_EFFECT, full(31, "Image_Effect_gaussianblur", "confirm").i32(5), true));
    QImage expected = original;
    // The command's int field is the kernel's sigma, 5 here, so the saved picture can be checked
    // against a direct call.
    QVERIFY(ImageKernels::gaussianBlur(expected, 5.0));
    QCOMPARE(m_picture->getImage().convertToFormat(QImage::Format_RGB32), expected);
    IDocument *doc = m_page->getDocument();
    // The document takes the photo's size, so the saved page and blurred.png cover the same 800 x
    // 600 area.
    doc->setSize(QSize(800, 600));
    QCOMPARE(doc->save(QDir(folder).filePath(QStringLiteral("blurred.qwd"))), 1);
    QVERIFY(expected.save(QDir(folder).filePath(QStringLiteral("blurred.png"))));
}

VMC_TEST_CLASS(TestKvImageEffects)
#include "tst_kvobjects_effects.moc"
