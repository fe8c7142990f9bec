#include "imaging/ImageEffectWorker.h"

CImageEffectWorker::CImageEffectWorker(CKVMainWindow *window)
    : m_window(window)
{
}
