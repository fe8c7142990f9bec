/*
 * Ties the records controller to its window: it builds the controller, relays its change signals,
 * and answers its requests for a parent object and for noting a resized work area.
 */
#include "mainwindow/KVMainWindowRecordsHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "util/WindowRecordsController.h"
#include "vpfront/ProgramPanelController.h"

// Only stores the reference to the private part without reading its members, so it can be created
// while that part is still being set up.
CKVMainWindowRecordsHost::CKVMainWindowRecordsHost(CKVMainWindow *window, CKVMainWindowPrivate &priv)
    : m_window(window)
    , d(priv)
{
}

CKVMainWindowRecordsHost::~CKVMainWindowRecordsHost() = default;

std::unique_ptr<CWindowRecordsController> CKVMainWindowRecordsHost::makeController()
{
    using C = CWindowRecordsController;
    using W = CKVMainWindow;
    // The controller is given a pointer to this host, so the host should outlive it.
    auto records = std::make_unique<C>(this);
    C *c = records.get();
    // Signal-to-signal connections: the window re-emits each change with the same arguments, and
    // Qt drops the link when either object is destroyed.
    QObject::connect(c, &C::updateFolderInfo, m_window, &W::updateFolderInfo);
    QObject::connect(c, &C::updateShadowAttribute, m_window, &W::updateShadowAttribute);
    QObject::connect(c, &C::selectionInfoChanged, m_window, &W::selectionInfoChanged);
    QObject::connect(c, &C::layerMaskEditStateChanged, m_window, &W::layerMaskEditStateChanged);
    QObject::connect(c, &C::layerMaskTypeChanged, m_window, &W::layerMaskTypeChanged);
    QObject::connect(c, &C::playRangeFromChanged, m_window, &W::playRangeFromChanged);
    QObject::connect(c, &C::playRangeToChanged, m_window, &W::playRangeToChanged);
    QObject::connect(c, &C::playRangeMaxChanged, m_window, &W::playRangeMaxChanged);
    QObject::connect(c, &C::vpAnimatedTypeChanged, m_window, &W::vpAnimatedTypeChanged);
    QObject::connect(c, &C::extendVPPanelChanged, m_window, &W::extendVPPanelChanged);
    return records;
}

QObject *CKVMainWindowRecordsHost::recordWriterParent()
{
    return m_window;
}

void CKVMainWindowRecordsHost::markWorkAreaResized()
{
    // Without a program panel controller the notice is dropped, not kept for later.
    if (d.programs)
        d.programs->markWorkAreaResized();
}
