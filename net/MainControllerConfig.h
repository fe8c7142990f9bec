#pragma once

#include <QString>

// What the network controller needs to know about the back end and this
// machine; the application instance fills it at start-up and the controller
// keeps its own copy. Field order follows the record the instance fills.
struct CMainControllerConfig
{
    QString loginUrl;
    QString userInfoUrl;
    QString uploadUrl;
    QString serverIp;            // relay server address
    int serverPort = 0;          // relay server port
    QString localIp;             // address offered to phones for direct transfers
    int filePort = 0;            // direct-transfer port
    QString downloadPageUrl;
    int retryCount = 3;
    QString receiveFolder;
    QString terminalCode;
    QString faceSegmentUrl;
    QString faceStylizeUrl;
    QString imageMattingUrl;
    QString segmentSkyUrl;
    QString superResolutionUrl;
    QString partnerLoginUrl;
    QString messageListUrl;
    QString viewMessageUrl;
    QString queryParamUrl;
    QString retouchSkinUrl;
    QString liquifyFaceUrl;
    QString faceBeautyUrl;
    QString faceTidyupUrl;
    QString faceMakeupUrl;
    QString aiStyleListUrl;
    QString aiRandomTemplateUrl;
    QString textToImageUrl;
    QString imageToImageUrl;
    QString imageToImagePcUrl;
    QString imageToImageTurboUrl;
    QString extrasUrl;
    QString extrasFaceUrl;
    QString imageToImagePcUrl2;
    QString recognitionFillingUrl;
    QString homePopUrl;
    QString userShareUrl;
};
