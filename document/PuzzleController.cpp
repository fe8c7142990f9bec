// The collage page's operations: the page, its save, templates and pictures.

#include "document/PuzzleController.h"

#include "document/PuzzleCanvasWriter.h"
#include "document/PuzzleHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Passed to showDialog as the page to load, so the name has to match an existing page.
const char kPuzzlePage[] = "PuzzleMain.qml";
const char kPrintPage[] = "KvPrint.qml";
constexpr int kPuzzlePageIndex = 2;

} // namespace

CPuzzleController::CPuzzleController(IPuzzleHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CPuzzleController::~CPuzzleController() = default;

// strIndex is handed to the dialog unread, as its page data. The dialog is non-modal, at 0, 0,
// with the size the window has at this moment.
void CPuzzleController::doPuzzle(const QString &strIndex)
{
    m_host.switchMaterialManage(QStringLiteral("smart"));
    // Taken before the switch below; read afterwards, previousPageIndex would give the collage
    // page's own index, 2.
    m_previousPageIndex = m_host.mainPageIndex();
    m_host.setPageIndex(kPuzzlePageIndex);
    const QSize size = m_host.windowSize();
    m_host.showDialog(QLatin1String(kPuzzlePage), strIndex, false, 0, 0, size.width(), size.height(), false);
}

// ---- saving ------------------------------------------------------------------------

void CPuzzleController::beginSavePuzzleCanvas(const QString &fileName, int width, int height)
{
    // A writer left from an earlier save is finished before the new one starts.
    m_writer.reset();
    // Assignment alone would construct the new writer first and only then destroy the old one,
    // whose destructor still finishes its file.
    m_writer = std::make_unique<CPuzzleCanvasWriter>(m_host, fileName, width, height, m_host.appDataPath());
}

void CPuzzleController::drawItemCanvas(const QVariantMap &param)
{
    // Also reached by the remaining cells of a collage whose save ended early over a missing
    // template picture.
    if (!m_writer)
        return;
    if (param.value(QStringLiteral("puzzleType")).toString() != QLatin1String("creative")) {
        m_writer->drawItemCanvas(param);
        return;
    }
    // param is const, while resolving replaces the picture paths in the map.
    QVariantMap prepared = param;
    // An empty entry means the cell has no such picture, which is no reason to stop. After a miss
    // the loop still goes on; a second end of the save finds no writer and returns.
    for (const QString &key : {QStringLiteral("bgImgFile"), QStringLiteral("attachImg")}) {
        if (!prepared.value(key).toString().isEmpty() && !resolveTemplatePicture(prepared, key))
            endSavePuzzleCanvas();
    }
    // Tested again because a miss in the loop has already destroyed the writer.
    if (m_writer)
        m_writer->drawItemCanvas(prepared);
}

bool CPuzzleController::resolveTemplatePicture(QVariantMap &param, const QString &key)
{
    QString text = CPuzzleCanvasWriter::toLocalPath(param.value(key).toString());
    const QString host = m_host.templateServerHost();
    // An empty host would reduce the search to a lone slash and match nearly every path. The slash
    // after the host keeps a longer name that merely begins the same from matching.
    if (!host.isEmpty() && text.contains(host + QLatin1Char('/'))) {
        const QString name = QFileInfo(text).fileName();
        // Only the last path part survives: host/a/b/cover.png becomes creative/template/cover.png
        // in the data folder.
        text = m_host.appDataPath() + QStringLiteral("creative/template/") + name;
    }
    // Stored before the check, so the map holds the resolved path even when false is returned.
    param.insert(key, text);
    if (QFileInfo(text).isFile())
        return true;
    writeLog(QStringLiteral("collage template picture missing: ") + text);
    const QString message = m_host.isOnlineMode()
                                ? CKVTranslator::text("IDS_ONLINE_PUZZLE_SAVE_WARNING",
                                             "The puzzle template file needs to be downloaded. Please restart the "
                                             "program before saving")
                                : CKVTranslator::text("IDS_PUZZLE_SAVE_WARNING", "The puzzle template file is missing. Please "
                                                                        "contact customer service personnel for "
                                                                        "handling. ");
    m_host.showAlert(CKVTranslator::text("IDS_MSGBOX_INFO_TITLE", "info"), message + QLatin1Char('!'));
    return false;
}

void CPuzzleController::endSavePuzzleCanvas()
{
    if (!m_writer)
        return;
    // The result can be dropped, as finish reports its own failures. isSaving stays true until the
    // reset after it.
    m_writer->finish();
    m_writer.reset();
}

// ---- templates and pictures --------------------------------------------------------

bool CPuzzleController::isBareName(const QString &name)
{
    // The dot tests compare the whole name: "a..b" passes, while "..", "../a" and "C:a" fail.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
           && !name.contains(QChar(0));
}

QString CPuzzleController::readLocalPuzzleJsonFile(const QString &fileType, const QString &fileName)
{
    const QString dataPath = m_host.appDataPath();
    QDir().mkpath(dataPath);
    const QString name = fileName.isEmpty() ? fileType : fileName;
    // Checked before the folder and ".json" are joined on, so a refused name never becomes part of
    // a path.
    if (!isBareName(name)) {
        writeLog(QStringLiteral("collage template name refused: ") + name);
        return QString();
    }
    QFile file(QDir(dataPath).filePath(QStringLiteral("online_puzzle/") + name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QImage CPuzzleController::loadImageForPuzzle(const QString &filePath)
{
    QImageReader reader(CPuzzleCanvasWriter::toLocalPath(filePath));
    // A picture whose suffix does not match its real format can still be read.
    reader.setDecideFormatFromContent(true);
    // Must be set before read: a 4000 x 3000 photo tagged for a quarter turn comes out as 3000 x
    // 4000.
    reader.setAutoTransform(true);
    return reader.read();
}

void CPuzzleController::printPuzzleImage(const QString &strFilePath)
{
    // The print page waits for notifyPuzzleImgSaved with the saved picture.
    Q_UNUSED(strFilePath)
    const QSize screen = m_host.screenSize();
    m_host.showDialog(QLatin1String(kPrintPage), QStringLiteral("docType=puzzleImg"), true, 0, 0, screen.width(),
                      screen.height(), true);
}

void CPuzzleController::puzzleImgSaved(const QString &filePath)
{
    emit notifyPuzzleImgSaved(filePath);
}
