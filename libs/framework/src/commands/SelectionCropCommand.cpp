/*
 * Replays a canvas crop by sending an operation name and the stored parameters to the notify sink,
 * then sets the region mask that belongs to that state. The first redo skips the sending but still
 * sets the mask.
 */
#include "SelectionCropCommand.h"

#include "SelectionCommandHelpers.h"

#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"

namespace {
constexpr char kCropText[] = "IDS_CANVAS_CUTTING";
}

CSelectionCropCommand::CSelectionCropCommand(CPage *page, QVariantMap params, QImage before, QImage after)
    : m_page(page)
    , m_params(std::move(params))
    , m_before(std::move(before))
    , m_after(std::move(after))
{
    setText(QString::fromLatin1(kCropText));
}

void CSelectionCropCommand::undo()
{
    send(QStringLiteral("undoCrop"));
    if (CSelectionObject *selection = SelectionCommands::selectionOf(m_page))
        selection->restoreRegion(m_before);
}

void CSelectionCropCommand::redo()
{
    if (m_first)
        m_first = false;
    else
        send(QStringLiteral("canvasCrop"));
    if (CSelectionObject *selection = SelectionCommands::selectionOf(m_page))
        selection->restoreRegion(m_after);
}

void CSelectionCropCommand::send(const QString &name)
{
    IFramework *framework = GetFramework();
    // Without a framework or a sink nothing is sent, yet the callers still restore the region.
    IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr;
    // The selection object goes along as the operation's subject and is null when the page has
    // none.
    if (sink)
        sink->objectOperation(SelectionCommands::selectionOf(m_page), name, m_params);
}
