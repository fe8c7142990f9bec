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
