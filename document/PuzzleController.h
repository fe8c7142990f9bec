#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class CPuzzleCanvasWriter;
class IPuzzleHost;

// The collage page's operations on the window's side: opening the page, the
// index from which added photos fill cells, the three-step save (begin, one
// draw per cell, end) that the collage writer renders, the downloaded
// template descriptions, pictures read upright, the print page for a saved
// collage and the announcement of a saved collage picture.
//
// Template names come from downloaded data: only a bare file name is taken,
// so a name can never reach outside the template folder. GUI thread.
class CPuzzleController : public QObject
{
    Q_OBJECT

public:
    explicit CPuzzleController(IPuzzleHost &host, QObject *parent = nullptr);
    ~CPuzzleController() override;

    void doPuzzle(const QString &strIndex);
    int previousPageIndex() const { return m_previousPageIndex; }
    int getPuzzleAddIndex() const { return m_addIndex; }
    void setPuzzleAddIndex(int index) { m_addIndex = index; }

    void beginSavePuzzleCanvas(const QString &fileName, int width, int height);
    void drawItemCanvas(const QVariantMap &param);
    void endSavePuzzleCanvas();
    bool isSaving() const { return m_writer != nullptr; }

    // The template description "online_puzzle/<name>.json" of the data folder
    // (name: fileName, else fileType) as UTF-8 text; empty when it is missing
    // or the name is not a bare file name.
    QString readLocalPuzzleJsonFile(const QString &fileType, const QString &fileName);
    // The picture turned upright by its orientation tag; null when unreadable.
    static QImage loadImageForPuzzle(const QString &filePath);
    void printPuzzleImage(const QString &strFilePath);
    void puzzleImgSaved(const QString &filePath);

    // A name a downloaded template may carry: no folder part, not "." or "..".
    static bool isBareName(const QString &name);

signals:
    void notifyPuzzleImgSaved(QString filePath);

private:
    // A creative cell's background or overlay picture, resolved to its local
    // copy; false (the user told, the save ended) when that copy is missing.
    bool resolveTemplatePicture(QVariantMap &param, const QString &key);

    IPuzzleHost &m_host;
    std::unique_ptr<CPuzzleCanvasWriter> m_writer;
    int m_addIndex = 0;
    int m_previousPageIndex = 0;
};
