#include "imaging/ImageWorker.h"

CImageWorker::CImageWorker(QObject *parent)
    : QThread(parent)
{
}

CImageWorker::~CImageWorker()
{
    quit();
    wait();
}
