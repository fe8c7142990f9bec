/*
 * Serves the web pages that try out the program's bridge, with the pictures and the small file
 * they refer to. A request is matched by path, first in answerPageRequest() and then in
 * answerFrontendPageRequest(), and nothing is kept on the server between requests. The real work
 * happens in the pages' scripts: they open a QWebChannel, call the bridge object's slots, and
 * leave the results in global variables and visible text, where a walk can read them. Their links
 * and uploads lead back to paths of this same back end.
 */
#include "FakeBackendPages.h"
#include "FakePng.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace vmctest {

namespace {

// Calls every slot a page may ask for an answer and shows what came back.
const char kBridgePage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge test</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#202020;color:#eee;font:16px sans-serif} td{padding:2px 8px}</style>
</head><body><h3 id="where"></h3><table id="out"></table>
<script>
var bridgeResults = {};
var bridgeDone = false;
function show(name, value) {
  if (!(name in bridgeResults))
    bridgeResults[name] = value;
  var row = document.createElement('tr');
  var text = (value === '' || value === undefined || value === null) ? 'refused' : String(value);
  row.innerHTML = '<td>' + name + '</td><td>' + (text.length > 80 ? text.length + ' characters' : text)
                  .replace(/</g, '&lt;') + '</td>';
  document.getElementById('out').appendChild(row);
}
document.getElementById('where').textContent = 'bridge test on ' + location.host;
function ask(bridge, calls, i) {
  if (i >= calls.length) { bridgeDone = true; document.title = 'bridge done'; return; }
  var c = calls[i];
  var args = c.slice(1);
  args.push(function (value) { show(c[0], value); ask(bridge, calls, i + 1); });
  bridge[c[0]].apply(bridge, args);
}
if (typeof QWebChannel === 'undefined') {
  document.title = 'no channel';
} else {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    window.bridge = bridge;
    ask(bridge, [
      ['getUserToken'],
      ['getCanvasInfo', 'size'],
      ['getCanvasInfo', 'image'],
      ['getCanvasInfo', 'all'],
      ['getCanvasInfo', 'other'],
      ['upDocViewCloudSpace'],
      ['upFileCloudSpace'],
      ['multipleUpFileCloudSpace', 0],
      ['upAigcFileCloudSpace', '/etc/passwd'],
      ['getPrintInfo', '{"channelcode":"kestrovaforzindle"}'],
      ['getPrintFile', '{"PacketIndex":0}'],
      ['getPrintFile', '{"PacketIndex":1}'],
      ['checkPrintInfo', ''],
      ['getBrexalToken']
    ], 0);
  });
}
</script></body></html>
)";

// The walk's cloud space: the token it was given, an upload of the page
// picture, and a link to the same page on a foreign host.
const char kCloudSpacePage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>cloud space</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#202020;color:#eee;font:18px sans-serif;margin:24px} a{color:#8cf}</style>
</head><body><h2>Cloud space test page on <span id="host"></span></h2>
<p>Token: <b id="token">none yet</b></p>
<p>Upload: <b id="upload">not started</b></p>
<p><a id="foreign" href="#">The same page on a foreign site</a></p>
<script>
var tokenSeen = '';
var uploadState = '';
document.getElementById('host').textContent = location.host;
var port = location.port ? ':' + location.port : '';
document.getElementById('foreign').href = 'https://localhost' + port + '/pages/cloud-space.html';
function onLogin(token) { tokenSeen = token; document.getElementById('token').textContent = token ? 'received' : 'none'; }
function say(id, text) { document.getElementById(id).textContent = text; }
if (typeof QWebChannel === 'undefined') {
  say('token', 'no bridge');
} else {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    bridge.getUserToken(function (token) {
      tokenSeen = token;
      say('token', token ? 'received (' + token.length + ' characters)' : 'refused: this page gets no token');
    });
    bridge.upFileCloudSpace(function (description) {
      if (!description) { uploadState = 'refused'; say('upload', 'refused: this page gets no file'); return; }
      var file = JSON.parse(description);
      uploadState = 'sending';
      say('upload', 'sending ' + file.name + ' (' + file.size + ' bytes)');
      fetch('/api/v1/upload?cloudspace=1', {method: 'POST', body: file.url}).then(function (r) {
        uploadState = r.ok ? 'uploaded' : 'failed';
        say('upload', (r.ok ? 'uploaded ' : 'failed ') + file.name);
      }, function () { uploadState = 'failed'; say('upload', 'failed'); });
    });
  });
}
</script></body></html>
)";

// The walk's partner home page: the login state the program's scripts set,
// and two resources whose links ask the bridge to download and open them.
const char kPartnerHomePage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>partner home</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#1b1b1b;color:#eee;font:18px sans-serif;margin:24px} a,button{color:#8cf;font-size:18px}</style>
</head><body><h2>Partner home test page on <span id="host"></span></h2>
<p>Login: <b id="login">logged out</b> <button id="loginButton">Log in</button></p>
<p><a href="#" id="sprite">A sprite picture</a> &middot; <a href="#" id="picture">A picture</a></p>
<p>Download: <b id="load">none</b></p>
<script>
var loginState = 'logged out';
var loadState = 'none';
document.getElementById('host').textContent = location.host;
function say(id, text) { document.getElementById(id).textContent = text; }
function onLogin(token, v3) { loginState = token ? 'logged in' : 'logged out'; say('login', loginState); }
function offLogin() { loginState = 'logged out'; say('login', loginState); }
function onLoad() { loadState = 'downloading'; say('load', loadState); }
function offLoad() { loadState = 'done'; say('load', loadState); }
function take(bridge, name, classtype, sname) {
  bridge.getSallowenSystemDataJson(JSON.stringify({url: location.origin + '/pages/partner/' + name, id: '1',
                                                   classtype: classtype, sname: sname}));
}
if (typeof QWebChannel !== 'undefined') {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    window.bridge = bridge;
    document.getElementById('loginButton').onclick = function () { bridge.pcAutoLoginDialog(); };
    document.getElementById('sprite').onclick = function () { take(bridge, 'sprite.png', 'Sprites', 'tree'); return false; };
    document.getElementById('picture').onclick = function () { take(bridge, 'picture.png', 'image', 'sky'); return false; };
  });
}
</script></body></html>
)";

// A partner resource picture: a coloured field with a mark.
QByteArray resourcePicture(const QColor &colour)
{
    // The mark is centred: 80 pixels are left on either side of its width of 80, and 40 above and
    // below its height of 80. A new QImage has undefined pixels, so the fill has to come before
    // the painting.
    QImage image(240, 160, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(80, 40, 80, 80, Qt::white);
    // Ends the painting before the image is encoded, so that the painter no longer holds the
    // image.
    painter.end();
    return vmctest::pngBytes(image);
}


// ---- the front-end controller's pages: AI creation centre and AI painting
// panel, the activity page and the enterprise-account page ----

// The AI pages (the creation centre at "#/making", the painting panel at
// "#/creating"): what the program ran in them, in `aiCalls` and the title.
const char kAiPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>ai</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#1b1b1b;color:#eee;font:18px sans-serif;margin:24px}</style>
</head><body><h2 id="what"></h2><p>Token: <b id="token">none yet</b></p><ol id="calls"></ol>
<script>
var aiCalls = [];
var painting = location.hash.indexOf('#/creating') === 0;
document.getElementById('what').textContent = (painting ? 'AI painting test page' : 'AI creation centre test page')
    + ' on ' + location.host;
function note(text) {
  aiCalls.push(text);
  document.title += '|' + text;
  var item = document.createElement('li');
  item.textContent = text;
  document.getElementById('calls').appendChild(item);
}
function onLogin(token) { document.getElementById('token').textContent = token ? 'received' : 'none'; note('login ' + token); }
function menuChange(type) { note('menu ' + type); }
function imgInfoByPc(data) { note('info ' + JSON.stringify(data)); }
if (typeof QWebChannel !== 'undefined')
  new QWebChannel(qt.webChannelTransport, function (channel) { window.bridge = channel.objects.bridge; });
</script></body></html>
)";

// The activity page: "Take part" asks the program for the page picture
// (getJsonData); the answers of getJsonDataRes are in `activityResults`.
const char kActivityPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>activity</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#202020;color:#eee;font:18px sans-serif;margin:24px} button{font-size:18px}</style>
</head><body><h2>Activity test page on <span id="host"></span></h2>
<p><button id="join">Take part</button></p><p>Answer: <b id="answer">none yet</b></p>
<script>
var activityResults = [];
document.getElementById('host').textContent = location.host;
function getJsonDataRes(result) {
  activityResults.push(result);
  document.getElementById('answer').textContent = JSON.stringify(result);
}
if (typeof QWebChannel !== 'undefined') {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    window.bridge = bridge;
    document.getElementById('join').onclick = function () {
      bridge.getJsonData(JSON.stringify({activetyno: 'walk-1', name: 'Walk picture'}));
    };
  });
}
</script></body></html>
)";

// The enterprise-account page: hands the typed account to the program
// (getEnterpriseAccountJsonData).
const char kEnterpriseAccountPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>enterprise account</title>
<script src="qrc:///qtwebchannel/qwebchannel.js"></script>
<style>body{background:#202020;color:#eee;font:16px sans-serif;margin:16px} input,button{font-size:16px}</style>
</head><body><h3>Enterprise account test page</h3>
<p><input id="account" placeholder="account"></p><p><input id="password" type="password" placeholder="password"></p>
<p><button id="take">Use this account</button></p>
<script>
if (typeof QWebChannel !== 'undefined') {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    window.bridge = bridge;
    document.title = 'enterprise ready';
    document.getElementById('take').onclick = function () {
      bridge.getEnterpriseAccountJsonData(JSON.stringify({code: 1, account: document.getElementById('account').value,
                                                          password: document.getElementById('password').value}));
    };
  });
}
</script></body></html>
)";

// Answers the activity, AI and enterprise-account paths; returns false with answer untouched for
// others. The parameter query is taken just for the name "activitie". Other names must fall
// through, because respond() in FakeBackendMain.cpp asks these pages before it answers
// "messagetimer" itself.
bool answerFrontendPageRequest(const FakeRequest &request, FakeAnswer *answer)
{
    // The back end's current activity: its page and its button's picture,
    // on the site the program asked.
    if (request.path == "/api/v1/common/queryparambyname"
        && request.queryValue(QStringLiteral("name")) == QLatin1String("activitie")) {
        // Taken from the request's Host header, port included, so both addresses lead back to the
        // server the program reached, whatever port it listens on. The "?id=walk" in the page's
        // address does not disturb the match below, as path is compared without the query.
        const QString site = QStringLiteral("https://") + QString::fromLatin1(request.header("host"));
        *answer = FakeAnswer::envelope(
            0, QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("activitie")},
                                      {QStringLiteral("value"), QString(site + QStringLiteral("/pages/activity-icon.png"))},
                                      {QStringLiteral("instruct"), QString(site + QStringLiteral("/pages/activity.html?id=walk"))}}});
        return true;
    }
    if (request.path == "/pages/activity-icon.png") {
        *answer = FakeAnswer::bytes(resourcePicture(QColor(220, 130, 40)), "image/png");
        return true;
    }
    // One page serves both AI views: its script looks at location.hash and takes the painting
    // heading when that begins with "#/creating", the creation centre's otherwise. Each call the
    // program makes into the page is added to aiCalls and to the title, so after a login with
    // token T and a menu change to 2 the title reads "ai|login T|menu 2". The order of the calls
    // can thus be checked from the title alone.
    if (request.path == "/aigc/") {
        *answer = FakeAnswer::html(kAiPage);
        return true;
    }
    // The button gets its handler once the channel is open, so an earlier click does nothing. A
    // click calls getJsonData, and the answer comes back separately, when the program calls
    // getJsonDataRes in the page; each answer is appended to activityResults, while the text shows
    // the latest.
    if (request.path == "/pages/activity.html") {
        *answer = FakeAnswer::html(kActivityPage);
        return true;
    }
    // The title changes to "enterprise ready" when the channel is open, just before the button
    // gets its handler. A walk should wait for that title, since a click before it hands nothing
    // over. The account and password are read from the fields at the click, not earlier.
    if (request.path == "/enterprise/") {
        *answer = FakeAnswer::html(kEnterpriseAccountPage);
        return true;
    }
    return false;
}
} // namespace

// Returns true once answer is set; false means that the path belongs to none of the pages and
// answer is untouched. Paths are compared whole, trailing slash included: "/account/" gets the
// cloud-space page, "/account" does not.
bool answerPageRequest(const FakeRequest &request, FakeAnswer *answer)
{
    // The walk's web-page bases (tools/fake-backend.sh): the account centre's
    // pages are the cloud-space page, the partner platform's its home page and
    // its reachability file; the part after "#" never reaches a server.
    if (request.path == "/account/") {
        *answer = FakeAnswer::html(kCloudSpacePage);
        return true;
    }
    // The page starts as logged out and changes when the program calls its onLogin or offLogin; an
    // empty token counts as logged out. The download text follows onLoad and offLoad in the same
    // way. The script does not call these functions itself, so the texts show what the program
    // did, not what was clicked.
    if (request.path == "/partner/") {
        *answer = FakeAnswer::html(kPartnerHomePage);
        return true;
    }
    if (request.path == "/partner/httptest.txt") {
        *answer = FakeAnswer::bytes("ok", "text/plain");
        return true;
    }
    // The page makes its fourteen calls one after another: each answer's callback starts the next
    // call. A slot that never answers therefore stops the chain, bridgeDone stays false and the
    // title never becomes "bridge done". An empty, null or undefined answer is shown as "refused",
    // and a text longer than 80 characters as its length. bridgeResults keeps the first answer for
    // each slot name, so of the four getCanvasInfo calls it holds the one for "size"; the table
    // has a row for each.
    if (request.path == "/pages/bridge.html") {
        *answer = FakeAnswer::html(kBridgePage);
        return true;
    }
    if (request.path == "/pages/partner-home.html") {
        *answer = FakeAnswer::html(kPartnerHomePage);
        return true;
    }
    // These are the two addresses the partner home page hands to the bridge when its links are
    // clicked, built from location.origin. The sprite is green and the other picture blue, so a
    // mix-up shows. With two paths let through, looking for "sprite" is enough; a third would be
    // blue unless its name contains that word.
    if (request.path == "/pages/partner/sprite.png" || request.path == "/pages/partner/picture.png") {
        *answer = FakeAnswer::bytes(resourcePicture(request.path.contains("sprite") ? QColor(40, 160, 90) : QColor(60, 90, 200)),
                                    "image/png");
        return true;
    }
    // The page's own "foreign" link leads here under the host name localhost with the same port,
    // so the same server answers while the page's host differs from 127.0.0.1. The page asks for
    // the token and for the file without waiting for one answer before the other. When it gets a
    // file description, it posts the file's url field to /api/v1/upload, and uploadState goes from
    // "sending" to "uploaded" or "failed"; an empty description makes it "refused".
    if (request.path == "/pages/cloud-space.html") {
        *answer = FakeAnswer::html(kCloudSpacePage);
        return true;
    }
    // The two functions share no path, so which of them looks first makes no difference to the
    // answer. A new path must be added to just one of them, or the entry here hides the other.
    return answerFrontendPageRequest(request, answer);
}

} // namespace vmctest
