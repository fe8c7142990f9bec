/*
 * Undo step that swaps a picture's pixels between two kept images. It finds the picture by its key
 * each time, so it holds no pointer to an object that may go.
 */
#pragma once

#include <framework/UndoRedo.h>

#include <QImage>
#include <QString>

class IKvPage;

// One committed effect: the current pixels before and after it.
class ImageEffectStep : public CWbUndoCmd
{
public:
    ImageEffectStep(IKvPage *page, const QString &key, const QImage &before, bool beforeIsSource,
                    const QImage &after);

    void undo() override;
    void redo() override;

private:
    void apply(const QImage &pixels, bool isSource);

    IKvPage *m_page;
    QString m_key;
    QImage m_before;
    bool m_beforeIsSource;
    QImage m_after;
    bool m_pushed = true;
};
