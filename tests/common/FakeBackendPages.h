#pragma once

// Web pages of the walk's fake back end that call the program's bridge
// (FakeBackendMain.cpp; the bridge suite serves them too).

#include "FakeBackend.h"

namespace vmctest {

// Answers a page under "/pages/" into *answer and returns true; false for any
// other path.
//
// "/pages/bridge.html" loads the web channel's client from the program
// (qrc:///qtwebchannel/qwebchannel.js), asks the bridge for the user token,
// the canvas information, the upload descriptions and the print packets, and
// shows each answer in the page (an element per slot, "refused" when the
// bridge answered nothing). The first answer of each slot is also in the
// script variable `bridgeResults` once `bridgeDone` is true. "/pages/cloud-space.html" is the
// walk's cloud space: it shows the token it got and uploads the page picture
// to the back end's upload address, then links to the same page on
// "localhost", which stands for a foreign site. "/pages/partner-home.html"
// stands for the partner platform's home page: it shows the login state that
// onLogin(token, v3) and offLogin() set and the download state of onLoad() and
// offLoad(), logs in with pcAutoLoginDialog, and its two links ask
// getSallowenSystemDataJson for "/pages/partner/sprite.png" (class "Sprites",
// name "tree") and "/pages/partner/picture.png" (class "image", name "sky").
// The front-end controller's pages: "/aigc/" is the AI creation centre
// ("#/making") and the AI painting panel ("#/creating"), noting in `aiCalls`
// each onLogin, menuChange and imgInfoByPc the program runs there;
// "/pages/activity.html" asks getJsonData for the page picture and keeps the
// getJsonDataRes answers in `activityResults`; "/enterprise/" hands the
// account typed into it to getEnterpriseAccountJsonData. Each sets
// `window.bridge` once its channel is up. The "activitie" parameter names the
// activity page and "/pages/activity-icon.png", its button's picture.
bool answerPageRequest(const FakeRequest &request, FakeAnswer *answer);

} // namespace vmctest
