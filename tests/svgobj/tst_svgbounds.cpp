/*
 * Compares the boxes the document model computes for paths and elements with reference boxes made
 * by an independent SVG reader. The case list and the reference are loaded once, before the tests;
 * both tests then walk matching arrays by index, so case i is held against reference entry i and
 * the two files must keep the same order. Without a reference the rows are skipped with the stored
 * reason instead of failing.
 */
#include "TestMain.h"

#include "SvgTestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest>

namespace {

QJsonObject readJson(const QString &path)
{
    // Text that is not valid JSON, or whose top level is not an object, gives an empty object,
    // which initTestCase and the tests treat as absent data.
    return QJsonDocument::fromJson(svgtest::readFile(path)).object();
}

// The reference bounds: the golden file, or a fresh run of the oracle script when
// the file is missing and the independent reader is installed.
QJsonObject golden(QString *why)
{
    const QString file = svgtest::dataPath(QStringLiteral("bounds-golden.json"));
    if (QFile::exists(file))
        return readJson(file);
    // The package installs for the system's interpreter, which another one on PATH may hide.
    QString python;
    for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import svgelements")});
        // The exit code counts only after a normal exit, and a candidate that cannot be started
        // makes waitForFinished return false, so the next one is tried.
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty()) {
        *why = QStringLiteral("no bounds-golden.json and python3-svgelements is not installed "
                              "(install it and run tools/svg-oracle.py)");
        return {};
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("golden.json"));
    QProcess oracle;
    oracle.start(python, {QStringLiteral(SVGDOM_SOURCE_DIR "/tools/svg-oracle.py"), QStringLiteral("--out"), out});
    if (!oracle.waitForFinished(120000) || oracle.exitCode() != 0) {
        *why = QStringLiteral("tools/svg-oracle.py failed: ") + QString::fromLocal8Bit(oracle.readAllStandardError());
        return {};
    }
    // Read before returning, because the temporary directory is deleted with dir.
    return readJson(out);
}

QRectF boxOf(const QJsonValue &v)
{
    // The four numbers are two corners, not a corner and a size: 10, 20, 40, 60 is a box of 30 x
    // 40 at (10, 20). Another count gives a null box, which compare reports as a missing
    // reference.
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        return QRectF();
    return QRectF(QPointF(a[0].toDouble(), a[1].toDouble()), QPointF(a[2].toDouble(), a[3].toDouble()));
}

} // namespace

class TestSvgBounds : public QObject
{
    Q_OBJECT

private:
    QJsonObject m_cases;
    QJsonObject m_golden;
    QString m_why;

    // A failed check returns from compare and not from its caller, so the tests call it as their
    // last statement.
    void compare(const QRectF &ours, const QRectF &reference, const QString &what)
    {
        QVERIFY2(!reference.isNull(), qPrintable(what + QStringLiteral(": no reference")));
        // The tolerance grows with the coordinates: a right edge at 5000 allows 0.005, while boxes
        // near the origin keep 1e-6.
        const double eps = 1e-6 * std::max(1.0, std::max(std::abs(reference.right()), std::abs(reference.bottom())));
        QVERIFY2(std::abs(ours.left() - reference.left()) < eps && std::abs(ours.top() - reference.top()) < eps
                     && std::abs(ours.right() - reference.right()) < eps && std::abs(ours.bottom() - reference.bottom()) < eps,
                 qPrintable(QStringLiteral("%1: ours %2,%3 %4,%5; reference %6,%7 %8,%9").arg(what)
                                .arg(ours.left()).arg(ours.top()).arg(ours.right()).arg(ours.bottom())
                                .arg(reference.left()).arg(reference.top()).arg(reference.right()).arg(reference.bottom())));
    }

private slots:
    void initTestCase()
    {
        m_cases = readJson(svgtest::dataPath(QStringLiteral("bounds-cases.json")));
        QVERIFY(!m_cases.isEmpty());
        m_golden = golden(&m_why);
    }

    void pathBounds_data()
    {
        QTest::addColumn<int>("index");
        const QJsonArray paths = m_cases.value(QStringLiteral("paths")).toArray();
        for (int i = 0; i < paths.size(); ++i)
            QTest::newRow(qPrintable(paths[i].toString())) << i;
    }

    void pathBounds()
    {
        QFETCH(int, index);
        if (m_golden.isEmpty())
            QSKIP(qPrintable(m_why));
        CSvgPathData data;
        QVERIFY(CSvgPathData::parse(m_cases.value(QStringLiteral("paths")).toArray()[index].toString(), data));
        compare(data.toPainterPath().boundingRect(), boxOf(m_golden.value(QStringLiteral("paths")).toArray()[index]),
                QStringLiteral("path %1").arg(index));
    }

    void elementBounds_data()
    {
        QTest::addColumn<int>("index");
        const QJsonArray elements = m_cases.value(QStringLiteral("elements")).toArray();
        for (int i = 0; i < elements.size(); ++i)
            QTest::newRow(qPrintable(elements[i].toString())) << i;
    }

    void elementBounds()
    {
        QFETCH(int, index);
        if (m_golden.isEmpty())
            QSKIP(qPrintable(m_why));
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
                         + m_cases.value(QStringLiteral("elements")).toArray()[index].toString().toUtf8() + "</svg>"));
        // Each element in the case list must carry the id t, since the result of namedNode is used
        // unchecked.
        compare(doc.namedNode(QStringLiteral("t"))->bounds(), boxOf(m_golden.value(QStringLiteral("elements")).toArray()[index]),
                QStringLiteral("element %1").arg(index));
    }
};

VMC_TEST_CLASS(TestSvgBounds)
#include "tst_svgbounds.moc"
