// The collage page: forwards to CPuzzleController (document/).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/PuzzleController.h"

void CKVMainWindow::doPuzzle(const QString &strIndex)
{
    d->puzzle->doPuzzle(strIndex);
}

// Same as the overload above with a null QString as the index.
void CKVMainWindow::doPuzzle()
{
    d->puzzle->doPuzzle(QString());
}

// A fixed answer that does not look at d->puzzle, so it can be asked before the controller exists.
bool CKVMainWindow::isPuzzleSupportted()
{
    return true;
}

int CKVMainWindow::getPuzzleAddIndex()
{
    return d->puzzle->getPuzzleAddIndex();
}

void CKVMainWindow::setPuzzleAddIndex(int index)
{
    d->puzzle->setPuzzleAddIndex(index);
}

// This is the call that names the file and the size. drawItemCanvas and endSavePuzzleCanvas carry
// neither, so a save has to start here.
void CKVMainWindow::beginSavePuzzleCanvas(const QString &fileName, int width, int height)
{
    d->puzzle->beginSavePuzzleCanvas(fileName, width, height);
}

void CKVMainWindow::drawItemCanvas(const QVariantMap &param)
{
    d->puzzle->drawItemCanvas(param);
}

void CKVMainWindow::endSavePuzzleCanvas()
{
    d->puzzle->endSavePuzzleCanvas();
}

QString CKVMainWindow::readLocalPuzzleJsonFile(const QString &fileType, const QString &fileName)
{
    return d->puzzle->readLocalPuzzleJsonFile(fileType, fileName);
}

// Goes to a static function and needs no controller, unlike the other loading call,
// readLocalPuzzleJsonFile.
QImage CKVMainWindow::loadImageForPuzzle(const QString &filePath)
{
    return CPuzzleController::loadImageForPuzzle(filePath);
}

void CKVMainWindow::printPuzzleImage(const QString &strFilePath)
{
    d->puzzle->printPuzzleImage(strFilePath);
}

void CKVMainWindow::puzzleImgSaved(const QString &filePath)
{
    d->puzzle->puzzleImgSaved(filePath);
}
