#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksPopupBlock::CVPLooksPopupBlock(CBlockrunner *engine, QObject *parent,
                                       const QString &command, Finished finished)
    : CVPLooksSpeechBlock(engine, parent)
    , m_command(command)
    , m_finished(finished)
{
}

void CVPLooksPopupBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    runPopup(
        m_asked,
        [&] {
            if (!evaluateAll(done, yield, hasValue, trackGuid))
                return false;
            QVariantMap fields;
            if (!popupFields(fields, done, yield, hasValue, trackGuid))
                return false;
            send(m_command, fields);
            return true;
        },
        [this] { return (m_pEngine->*m_finished)(); }, done, yield, hasValue);
}

void CVPLooksPopupBlock::reset()
{
    m_asked.reset();
}

void CVPLooksPopupBlock::stop()
{
    sendStop(m_command);
    m_asked.reset();
}
