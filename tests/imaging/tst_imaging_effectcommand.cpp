// The byte record of the image-effect commands, checked byte for byte.

#include "TestMain.h"

#include "imaging/effects/ImageEffectCommand.h"

#include <QtTest>

// Pins down the byte layout of effect commands and the lookup from effect name to code. Each
// record is built by chained add calls on a short or full form and compared as hex text, so a
// changed width, byte order or length prefix shows up at the field concerned. Numbers are stored
// with the highest byte first; texts and byte arrays carry their length in bytes in front. The
// names are checked separately against a table of codes.
class TestImageEffectCommand : public QObject
{
    Q_OBJECT

private slots:
    // The expected hex is split into one literal per field, or per length and content; the
    // compiler joins them into one text.
    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hex");
        // A colour64 takes eight bytes: four zero bytes, then alpha, blue, green, red. #fff580 has
        // red ff, green f5 and blue 80, and is opaque, which gives ff 80 f5 ff.
        QTest::newRow("opaque colour text as colour64")
            << ImageEffectCommand::shortForm(3).addColour64(QStringLiteral("#fff580")).addInt32(5).addInt32(1).bytes()
            << QByteArray("00000003" "00000000ff80f5ff" "00000005" "00000001");
        // Alpha 128 is 80 in hex, followed by blue 03, green 02 and red 01; the code 26 is 1a.
        QTest::newRow("translucent colour64")
            << ImageEffectCommand::shortForm(26).addColour64(QColor(1, 2, 3, 128)).bytes()
            << QByteArray("0000001a" "0000000080030201");
        // "grey" is four UTF-16 units, so its length is 8. QDataStream itself would write a null
        // QString as ffffffff; here the length is zero.
        QTest::newRow("empty action is four zero bytes")
            << ImageEffectCommand::fullForm(0, QStringLiteral("grey"), QString()).bytes()
            << QByteArray("00000000" "00000008" "0067007200650079" "00000000");
        // The char id has one byte per letter and counts its closing zero: 7 + 1 = 8. The action
        // after it is UTF-16 without a closing zero: 7 * 2 = 14, or 0e.
        QTest::newRow("char string effect id")
            << ImageEffectCommand::fullFormWithCharId(109, "ai_fill", QStringLiteral("confirm"))
                   .addString(QStringLiteral("r"))
                   .addString(QString())
                   .bytes()
            << QByteArray("0000006d" "00000008" "61695f66696c6c00" "0000000e" "0063006f006e006600690072006d"
                          "00000002" "0072" "00000000");
        // An rgba32 keeps the order alpha, red, green, blue in four bytes, the reverse of the
        // colour order in a colour64.
        QTest::newRow("rgba32 opaque red") << ImageEffectCommand::shortForm(34).addInt32(0).addRgba32(0xFFFF0000u)
                                                  .addRgba32(0x80FFFFFFu).bytes()
                                           << QByteArray("00000022" "00000000" "ffff0000" "80ffffff");
        // A double is its eight IEEE bytes, -2 is in two's complement, and a bool takes a single
        // byte.
        QTest::newRow("int64, double, bool")
            << ImageEffectCommand::fullForm(15, QStringLiteral("r"), QStringLiteral("preview"))
                   .addDouble(0.5)
                   .addInt64(-2)
                   .addBool(true)
                   .bytes()
            << QByteArray("0000000f" "00000002" "0072" "0000000e" "0070007200650076006900650077"
                          "3fe0000000000000" "fffffffffffffffe" "01");
        // A null image is written as four zero bytes with no picture data after them.
        QTest::newRow("byte array and null image")
            << ImageEffectCommand::shortForm(5).addBytes(QByteArray("\x01\x02", 2)).addImage(QImage()).bytes()
            << QByteArray("00000005" "00000002" "0102" "00000000");
    }

    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hex);
        // toHex() gives lower-case digits, so the expected texts must be lower-case too.
        QCOMPARE(bytes.toHex(), hex);
    }

    // Five rows of five levels after the code: 4 + 25 * 8 bytes.
    void levelsShortFormSize()
    {
        // The add calls change this object itself; the loop drops what they return and still fills
        // the record.
        ImageEffectCommand command = ImageEffectCommand::shortForm(32);
        for (int row = 0; row < 5; ++row)
            command.addDouble(0.2).addDouble(1.0).addDouble(0.8).addDouble(0.0).addDouble(1.0);
        QCOMPARE(command.bytes().size(), 204);
        // Skips the four code bytes and reads the first double, 0.2.
        QCOMPARE(command.bytes().mid(4, 8).toHex(), QByteArray("3fc999999999999a"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        // The codes have gaps (35 to 99, 104, 105, 108 to 110), so each name carries its own
        // number instead of relying on its position. Names are matched letter for letter and must
        // stay spelt as the lookup has them.
        const std::pair<int, const char *> table[] = {
            {0, "Image_Effect_grey"},          {1, "Image_Effect_constrast"},      {2, "Image_Effect_brighness"},
            {3, "Image_Effect_blur"},          {4, "Image_Effect_sharp"},          {5, "Image_Effect_mask"},
            {6, "Image_Effect_frame"},         {7, "Image_Effect_replace_image"},  {8, "Image_Effect_filter"},
            {9, "Image_Effect_pencil"},        {10, "Image_Effect_negative"},      {11, "Image_Effect_glass"},
            {12, "Image_Effect_spreadimage"},  {13, "Image_Effect_ripple"},        {14, "Image_Effect_Spiral"},
            {15, "Image_Effect_rotate3d"},     {16, "Image_Effect_roll"},          {17, "Image_Effect_mosaic"},
            {18, "Image_Effect_original"},     {19, "Image_Effect_thumb"},         {20, "Image_Effect_custom"},
            {21, "Image_Effect_3DGray"},       {22, "Image_Effect_filter_filter"}, {23, "Image_Effect_Double"},
            {24, "Image_Effect_Diff"},         {25, "Image_Effect_Solarize"},      {26, "Image_Effect_HSL"},
            {27, "Image_Effect_blurmore"},     {28, "Image_Effect_USMsharpen"},    {29, "Image_Effect_Edgesharpen"},
            {30, "Image_Effect_Moresharpen"},  {31, "Image_Effect_gaussianblur"},  {32, "Image_Effect_ColorLevel"},
            {33, "Image_Effect_ColorLevel_Auto"}, {34, "Image_Effect_Binarization"}, {100, "Image_Effect_Stylize"},
            {101, "Image_Effect_Wind"},        {102, "Image_Effect_Shake"},        {103, "Image_Effect_Focus_Blur"},
            {106, "Image_Effect_Matting"},     {107, "Image_Effect_GMIC_Filter"},  {111, "Image_Effect_Perspective_Warp"},
        };
        for (const auto &entry : table)
            QTest::newRow(entry.second) << QString::fromLatin1(entry.second) << entry.first;
        // The lookup minds upper and lower case; -1 means no such name.
        QTest::newRow("other case") << "image_effect_grey" << -1;
        // 104 lies in a gap of the table, and the number inside the name is not parsed.
        QTest::newRow("code without a name") << "Image_Effect_104" << -1;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(ImageEffectCommand::codeOfName(name), code);
    }
};

VMC_TEST_CLASS(TestImageEffectCommand)
#include "tst_imaging_effectcommand.moc"
