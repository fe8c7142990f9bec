/*
 * Reloads a picture from its saved record, before or after the edit, and does nothing when the
 * page no longer has such a picture. The step starts out as already applied, so its first redo
 * changes nothing.
 */
#include "UprightStep.h"

#include "kvobjects/ImageObject.h"

#include <framework/IKvPage.h>

#include <QDataStream>

UprightStep::UprightStep(IKvPage *page, const QString &key, const QByteArray &before, const QByteArray &after)
    : m_page(page), m_key(key), m_before(before), m_after(after)
{
    setText(QStringLiteral("IDS_COMMAND_ROTATE"));
}

void UprightStep::undo()
{
    apply(m_before);
}

void UprightStep::redo()
{
    if (m_pushed) {
        m_pushed = false;
        return;
    }
    apply(m_after);
}

void UprightStep::apply(const QByteArray &record)
{
    auto *picture = dynamic_cast<CImageObject *>(m_page->findObjectByKey(m_key));
    if (!picture)
        return;
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_5_15);
    picture->load(in);
    picture->update();
}
