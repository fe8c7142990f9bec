#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the two pen-size blocks share: the number input SIZE, sent as it reads
// (the engine truncates it and keeps the pen between 1 and 1000).
class CVPPenSize : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenSize(CBlockrunner *engine, QObject *parent, const char *command, const char *python);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    const char *m_command;
    const char *m_python;
    CVPInput m_size = CVPInput::numberInput(QStringLiteral("SIZE"), 0, QString());
};
