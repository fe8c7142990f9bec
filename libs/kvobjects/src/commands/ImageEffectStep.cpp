#include "ImageEffectStep.h"

#include "kvobjects/ImageObject.h"

#include <framework/IKvPage.h>

ImageEffectStep::ImageEffectStep(IKvPage *page, const QString &key, const QImage &before, bool beforeIsSource,
                                 const QImage &after)
    : m_page(page)
    , m_key(key)
    , m_before(before)
    , m_beforeIsSource(beforeIsSource)
    , m_after(after)
{
    setText(QStringLiteral("IDS_IMAGE_EFFECT"));
}

void ImageEffectStep::undo()
{
    apply(m_before, m_beforeIsSource);
}

void ImageEffectStep::redo()
{
    // The push runs redo once; the effect is on the picture already then.
    if (m_pushed) {
        m_pushed = false;
        return;
    }
    apply(m_after, false);
}

void ImageEffectStep::apply(const QImage &pixels, bool isSource)
{
    // The page owns this step's stack, so it outlives the step.
    if (auto *picture = dynamic_cast<CImageObject *>(m_page->findObjectByKey(m_key)))
        picture->restoreEffectPixels(pixels, isSource);
}
