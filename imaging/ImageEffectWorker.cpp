#include "imaging/ImageEffectWorker.h"

CImageEffectWorker::CImageEffectWorker(IKVMainWindow *window)
    : m_window(window)
{
}
