#pragma once

#include <QObject>

// The main window's REST request object. The back-end calls come with the web
// services front; until then no report is sent and none is answered.
//
// Seam `CHttpApi`, for Web services I: no report is sent and none is answered.
class CHttpApi : public QObject
{
    Q_OBJECT

public:
    explicit CHttpApi(QObject *parent = nullptr);

    // The start-up operation report; answered by notifyEndReportSysInfo.
    void reportSysInfo();

signals:
    void notifyEndReportSysInfo();
};
