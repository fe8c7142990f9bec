#pragma once

#include <QObject>

// What the AI generation panels show about the service ("AIGCBaseInfo" in
// QML). It is filled from the back end with AI generation; nothing yet.
//
// Seam `CAIGCBaseInfo`, for AI painting I: nothing is filled from the back end.
class CAIGCBaseInfo : public QObject
{
    Q_OBJECT

public:
    explicit CAIGCBaseInfo(QObject *parent = nullptr);
};
