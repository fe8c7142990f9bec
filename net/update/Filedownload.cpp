/*
 * Downloads one address into a ".tmp" file beside the target and renames it once complete,
 * resuming from whatever an earlier attempt left. startDownload blocks in a local event loop while
 * the reply's signals drive the rest: decideBody judges the headers, httpReadyRead appends bytes
 * and downloadFinished settles the result. They share m_outcome: the handlers that write or settle
 * act only while it is Running, and Redirect makes startDownload send again. Path, headers and
 * address must be set before startDownload.
 */
#include "net/update/Filedownload.h"

#include "net/update/ContentRange.h"
#include "net/update/DownloadTask.h"
#include "net/update/ReplyWait.h"
#include "util/KVLog.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

Filedownload::Filedownload(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

Filedownload::~Filedownload() = default;

void Filedownload::setFilePath(DownloadTask *task, const QString &path)
{
    m_task = task;
    m_path = path;
    m_partPath = path + QStringLiteral(".tmp");
}

void Filedownload::setUrl(const QUrl &url)
{
    m_url = url;
}

void Filedownload::setRawHeaders(const QMap<QString, QString> &headers)
{
    m_headers = headers;
}

void Filedownload::stopDownload()
{
    // Set before the signal goes out: a signal sent before the loop is connected is lost, but the
    // flag is still seen.
    m_stopRequested = true;
    emit signStop();
}

void Filedownload::startDownload()
{
    // An existing target counts as success with 0 bytes, and no request is sent.
    if (QFile::exists(m_path)) {
        if (DownloadTask *task = m_task)
            task->reportFinished(true, 0, m_path);
        m_task = nullptr;
        return;
    }
    m_file.setFileName(m_partPath);
    // Append keeps the earlier bytes and puts each write at the current end of the file, also
    // after decideBody has cut it to zero.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        writeLog(QStringLiteral("download: cannot open the partial file ") + m_partPath);
        m_task = nullptr;
        return;
    }
    while (!m_stopRequested) {
        // The partial file's size is the resume point, taken afresh for each request along with
        // the rest of the per-reply state.
        m_offset = m_file.size();
        m_body = Body::Undecided;
        m_outcome = Outcome::Running;
        m_expectedEnd = -1;
        m_written = 0;
        QNetworkRequest request(m_url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // With 1000 bytes on disk this asks for "bytes=1000-", the rest of the file. An empty file
        // is asked for whole, without a range.
        if (m_offset > 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
        for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        m_reply = m_manager->get(request);
        connect(m_reply, &QNetworkReply::downloadProgress, this, &Filedownload::networkReplyProgress);
        connect(m_reply, &QNetworkReply::finished, this, &Filedownload::downloadFinished);
        connect(m_reply, &QNetworkReply::readyRead, this, &Filedownload::httpReadyRead);
        QEventLoop loop;
        connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(this, &Filedownload::signStop, &loop, &QEventLoop::quit);
        // A stop asked for before the loop's connection was made.
        if (!m_stopRequested && m_outcome == Outcome::Running)
            loop.exec();
        // Must come before the abort: abort makes the reply emit finished, and downloadFinished
        // would then treat a stop as a failure.
        disconnect(m_reply, nullptr, this, nullptr);
        if (m_outcome == Outcome::Running)
            m_reply->abort();
        // The loop has returned, so no signal of the reply is still being delivered and it can be
        // deleted directly.
        delete m_reply;
        m_reply = nullptr;
        if (m_outcome != Outcome::Redirect)
            break;
    }
    // Done and Failed have closed the file already; it is still open here after a stop, and its
    // bytes stay for a later resume.
    if (m_file.isOpen())
        m_file.close();
    m_task = nullptr;
}

void Filedownload::decideBody()
{
    // Runs once per reply, from the first readyRead or, for an answer without a body, from
    // downloadFinished.
    if (m_body != Body::Undecided)
        return;
    // Set first, so that the early returns below leave the body unwritten.
    m_body = Body::Discard;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool lengthGiven = m_reply->hasRawHeader("Content-Length");
    const qint64 length = readContentLength(m_reply->rawHeader("Content-Length"));
    // Presence is tested apart from the value: a missing header is accepted, while a malformed one
    // also reads as -1 and fails.
    if (lengthGiven && length < 0) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer's Content-Length is not a length"));
        return;
    }
    if (status == 206) {
        ContentRange range;
        // With 1000 bytes on disk, "bytes 1000-4999/5000" passes: it starts at the offset, and a
        // Content-Length, if sent, must be 4000.
        if (!ContentRange::read(m_reply->rawHeader("Content-Range"), &range) || range.first != m_offset
            || (lengthGiven && length != range.length())) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer's Content-Range is not the part asked for"));
            return;
        }
        m_expectedEnd = range.total >= 0 ? range.total : range.last + 1;
        if (range.total >= 0 && range.last + 1 != range.total) {
            // Only the rest of the file was asked for.
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer's Content-Range ends before the file does"));
            return;
        }
        m_body = Body::Append;
        return;
    }
    if (status == 200) {
        // The whole file, whatever was asked for: start it over.
        if (!m_file.resize(0)) {
            fail(QNetworkReply::UnknownContentError, QStringLiteral("cannot write the partial file"));
            return;
        }
        // Without a length the end stays -1, which turns off the size checks in httpReadyRead and
        // finishWhole.
        m_expectedEnd = lengthGiven ? length : -1;
        m_body = Body::Append;
    }
    // A redirect, an error page or any other status: nothing is written.
}

void Filedownload::httpReadyRead()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    decideBody();
    // Read even when the body is discarded, so an error page does not pile up in the reply. The
    // outcome is tested again because decideBody may have failed and closed the file.
    const QByteArray bytes = m_reply->readAll();
    if (m_body != Body::Append || bytes.isEmpty() || m_outcome != Outcome::Running)
        return;
    // Compared before writing, so surplus bytes never reach the partial file that a later attempt
    // would resume from.
    if (m_expectedEnd >= 0 && m_file.size() + bytes.size() > m_expectedEnd) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("the answer is longer than it said"));
        return;
    }
    // Flushing at once brings out a write error, such as a full disk, here rather than at close.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        fail(QNetworkReply::UnknownContentError, QStringLiteral("cannot write the partial file"));
        return;
    }
    m_written += bytes.size();
}

void Filedownload::networkReplyProgress(qint64 bytesRead, qint64 totalBytes)
{
    // Counts this reply only: resuming at 1000 of 5000 ends with 4000, the number finishWhole
    // reports.
    m_byteCount = bytesRead;
    if (DownloadTask *task = m_task)
        task->reportProgress(bytesRead, totalBytes, m_path);
}

void Filedownload::fail(int code, const QString &text)
{
    if (m_outcome != Outcome::Running)
        return;
    // Set before the abort, whose finished signal can re-enter downloadFinished; that then sees
    // Failed and returns, so the first failure is the one reported.
    m_outcome = Outcome::Failed;
    writeLog(QStringLiteral("download failed: ") + text);
    // Closed before the report, because the controller then forgets the path and a new task may
    // open the same partial file.
    if (m_file.isOpen())
        m_file.close();
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    if (DownloadTask *task = m_task)
        task->reportFailed(code, text, m_path);
    m_task = nullptr;
    // Quit the wait even when the abort above reports nothing more.
    emit signStop();
}

void Filedownload::downloadFinished()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->error(), m_reply->errorString());
        return;
    }
    decideBody();
    if (m_outcome != Outcome::Running)
        return;
    // Looked at before the body state, since a redirect is also marked Discard and would otherwise
    // fail as an unexpected answer.
    const QVariant target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        const QUrl next = followRedirect(m_url, target.toUrl(), &m_redirects);
        if (next.isEmpty()) {
            // followRedirect gives an empty address for both refusals; the hop counter tells which
            // error to report.
            fail(m_redirects > kMaxRedirectHops ? QNetworkReply::TooManyRedirectsError : QNetworkReply::InsecureRedirectError,
                 QStringLiteral("a redirect not followed (too many, or away from https)"));
            return;
        }
        m_url = next;
        m_outcome = Outcome::Redirect;
        return;
    }
    if (m_body != Body::Append) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fail(QNetworkReply::UnknownContentError, QStringLiteral("unexpected answer %1").arg(status));
        return;
    }
    // Picks up bytes still waiting in the reply before the size is judged; this may itself fail.
    httpReadyRead();
    if (m_outcome != Outcome::Running)
        return;
    finishWhole();
}

void Filedownload::finishWhole()
{
    const qint64 size = m_file.size();
    // If 5000 bytes are expected and 4500 are there, the download fails but the partial file
    // stays, and the next attempt asks from 4500.
    if (m_expectedEnd >= 0 && size != m_expectedEnd) {
        fail(QNetworkReply::RemoteHostClosedError, QStringLiteral("the answer ended before the file did"));
        return;
    }
    // Closed before the rename, since Windows refuses to rename a file held open this way.
    m_file.close();
    // Never over a file that appeared in the meantime.
    if (QFile::exists(m_path) || !QFile::rename(m_partPath, m_path)) {
        fail(QNetworkReply::UnknownContentError, QStringLiteral("cannot rename the partial file to ") + m_path);
        return;
    }
    m_outcome = Outcome::Done;
    if (DownloadTask *task = m_task)
        task->reportFinished(true, m_byteCount, m_path);
    m_task = nullptr;
}
