#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

#include <QVariantMap>

class CBlockrunner;

// A block that opens one popup (a question, a choice, the chat dialog) and
// holds its script until the person is done with it: `command` is what it
// sends, with the fields its kind gives, and `finished` the engine's answer
// to whether the popup is over.
class CVPLooksPopupBlock : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    using Finished = bool (CBlockrunner::*)();

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;

protected:
    CVPLooksPopupBlock(CBlockrunner *engine, QObject *parent, const QString &command,
                       Finished finished);
    // The command's fields once the declared inputs are evaluated; false when
    // a reporter was not done (the flags are set then).
    virtual bool popupFields(QVariantMap &fields, bool &done, bool &yield, bool &hasValue,
                             const QString &trackGuid) = 0;

private:
    const QString m_command;
    const Finished m_finished;
    CVPPolledRun m_asked;
};
