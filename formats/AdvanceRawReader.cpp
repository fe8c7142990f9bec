#include "formats/AdvanceRawReader.h"

CAdvanceRawReader::CAdvanceRawReader(QObject *parent)
    : QThread(parent)
{
}

CAdvanceRawReader::~CAdvanceRawReader()
{
    quit();
    wait();
}

bool CAdvanceRawReader::isAvailable() const
{
    return false;
}

bool CAdvanceRawReader::getResultImage(QImageEx &)
{
    return false;
}
