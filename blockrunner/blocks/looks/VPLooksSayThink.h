#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// A speech or thought bubble with MESSAGE on the block's object: until another
// bubble, a hide or a stop, or (the timed ones) for SECS seconds while the
// script waits. The opcode's row in the family table gives the bubble's
// command, whether it is timed and the Python line. Each opcode keeps a class
// of its own (a thin subclass naming its row).
class CVPLooksSayThink : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    enum Kind { Say, Think, SayForSecs, ThinkForSecs };

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPLooksSayThink(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        const char *command; // the bubble's command
        bool timed;
        const char *python;  // %2 the message, %3 the seconds
    };
    static const Row &row(Kind kind);

    const Row &m_row;
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPTimedRun m_run;
};
