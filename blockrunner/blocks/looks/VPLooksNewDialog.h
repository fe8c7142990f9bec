#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_newdialog": shows the chat dialog in which the object WHO
// says MESSAGE, and holds its script until the person has read it.
class CVPLooksNewDialog : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksNewDialog(CBlockrunner *engine, QObject *parent);

    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    bool popupFields(QVariantMap &fields, bool &done, bool &yield, bool &hasValue,
                     const QString &trackGuid) override;

private:
    CVPInput m_who = CVPInput::textInput(QStringLiteral("WHO"));
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
};
