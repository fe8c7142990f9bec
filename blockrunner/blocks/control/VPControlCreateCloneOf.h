#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// The block "control_create_clone_of": asks the page for a clone of its own
// object or of another.
class CVPControlCreateCloneOf : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPControlCreateCloneOf(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QString m_strCloneOption;
    QString m_strCloneOptionGUID;
};
