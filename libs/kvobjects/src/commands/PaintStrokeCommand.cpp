/*
 * Undo and redo write the saved tiles of one stroke back into the image. Once the image object is
 * deleted, the guarded pointer is null and both do nothing.
 */
#include "PaintStrokeCommand.h"

#include "kvobjects/ImageObject.h"

CPaintStrokeCommand::CPaintStrokeCommand(CImageObject *obj, QVector<KvTileBackup> before,
                                         QVector<KvTileBackup> after)
    : m_obj(obj), m_before(std::move(before)), m_after(std::move(after))
{
    setText(QStringLiteral("IDS_COMMAND_PAINTER"));
}

void CPaintStrokeCommand::undo()
{
    if (m_obj)
        m_obj->writePaintedTiles(m_before);
}

void CPaintStrokeCommand::redo()
{
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    if (m_obj)
        m_obj->writePaintedTiles(m_after);
}
