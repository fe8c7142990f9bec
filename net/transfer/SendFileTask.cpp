/*
 * Keeps the list of transfers and moves each one through offer, connection, file bytes and result.
 * A typical call finds its task by guid, socket or exchange id, alters it, stamps the time and
 * copies the visible fields into the caller's item. In a direct receive, setPeerOffer fills the
 * task of the socket, acceptPeerFile opens the part file and answers, receiveData drains the
 * socket, and releaseSocket or detachSocket tidies up when the connection ends. The list owns its
 * tasks and a task owns its QFile, while sockets are only pointed to and must be detached here
 * before they go away.
 */
#include "net/transfer/SendFileTask.h"

#include "util/KVLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace {

const QString kPart = QStringLiteral(".part");
// The most read from a socket at once, whatever the peer offered.
const qint64 kReadChunk = 256 * 1024;

// The part name counts too, so two receives of the same name running at once get different paths.
bool taken(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo::exists(path + kPart);
}

} // namespace

// Frees the file object but leaves the file on disk; removing a partial receive takes
// dropPartialFile before the delete.
CTaskItem::~CTaskItem()
{
    if (file) {
        file->close();
        delete file;
    }
}

void CTaskItem::fill(CSendFileItem &item) const
{
    item.guid = guid;
    item.peerName = peername;
    item.asReceiver = asreceiver;
    item.fileName = filename;
    item.fileDesc = filedesc;
    item.fileSize = filesize;
    item.fileUrl = fileurl;
    item.localPath = filepath;
    item.status = status;
    item.result = result;
    item.sendType = sendtype;
    item.created = createdate;
    item.modified = modifieddate;
    item.transferring = transfering;
}

// Deletes whatever file names. For a send that is the user's own source, which is why the
// disconnect and clearing paths test asreceiver first. Clearing the pointer keeps the destructor
// from deleting it again.
void CTaskItem::dropPartialFile()
{
    if (!file)
        return;
    file->close();
    file->remove();
    delete file;
    file = nullptr;
}

CSendFileTask::~CSendFileTask()
{
    clearTasks();
}

// Backslashes are turned first, so a path in either style is cut at its last separator:
// "..\pics\a.jpg" gives "a.jpg". Null characters go before the dot test, since removing one could
// otherwise leave ".." behind. A name ending in a slash has nothing after it and becomes "file".
QString CSendFileTask::plainName(const QString &name)
{
    QString plain = name;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plain = plain.section(QLatin1Char('/'), -1);
    plain.remove(QChar(0));
    plain = plain.trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QStringLiteral("file");
    return plain;
}

// Only looks for a free name and reserves nothing, so the name can be taken before it is used;
// acceptPeerFile and receiveData both allow for that.
QString CSendFileTask::freeReceivePath(const QString &folder, const QString &offeredName)
{
    const QString name = plainName(offeredName);
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (!taken(base + name))
        return base + name;
    // The number goes before the last dot: "a.tar.gz" becomes "a.tar (1).gz". A leading dot is not
    // taken for a suffix, so ".profile" becomes ".profile (1)".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = base + QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        if (!taken(candidate))
            return candidate;
    }
}

void CSendFileTask::touch(CTaskItem *task)
{
    task->modifieddate = QDateTime::currentSecsSinceEpoch();
}

// Stamps before copying, so the item carries the new time.
void CSendFileTask::finish(CTaskItem *task, CSendFileItem &item)
{
    touch(task);
    task->fill(item);
}

// The common path of the setters below: a failed lookup arrives as null, gives false and leaves
// the item untouched. apply runs before the return, so lambdas may capture the caller's arguments
// by reference.
template <class Change>
bool CSendFileTask::change(CTaskItem *task, CSendFileItem &item, Change apply)
{
    if (!task)
        return false;
    apply(*task);
    finish(task, item);
    return true;
}

int CSendFileTask::indexOfGuid(const QString &guid) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i)->guid == guid)
            return i;
    }
    return -1;
}

// A null socket would match the first task that has no connection, so callers have to rule out
// null themselves, as taskOfSocket and releaseSocket do.
int CSendFileTask::indexOfSocket(const QTcpSocket *socket) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i)->socket == socket)
            return i;
    }
    return -1;
}

int CSendFileTask::indexOfExchange(const QString &seqid) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        // Tasks outside an exchange have an empty id; the first test keeps an empty seqid from
        // matching them.
        if (!m_tasks.at(i)->exchangeId.isEmpty() && m_tasks.at(i)->exchangeId == seqid)
            return i;
    }
    return -1;
}

CTaskItem *CSendFileTask::taskOfGuid(const QString &guid) const
{
    // value() gives a null pointer for index -1, so a failed search needs no test of its own.
    return m_tasks.value(indexOfGuid(guid));
}

CTaskItem *CSendFileTask::taskOfExchange(const QString &seqid) const
{
    return m_tasks.value(indexOfExchange(seqid));
}

CTaskItem *CSendFileTask::taskOfSocket(const QTcpSocket *socket) const
{
    return socket ? m_tasks.value(indexOfSocket(socket)) : nullptr;
}

// Takes ownership of the task. One with the same guid, or for a task without guid the same socket,
// is deleted and replaced in its position, and bAppend matters only for a new entry. The task
// passed in must not be in the list yet, and pointers to the replaced one become invalid.
void CSendFileTask::addTask(CTaskItem *task, bool bAppend, CSendFileItem &item)
{
    task->createdate = task->modifieddate = QDateTime::currentSecsSinceEpoch();
    const int found = !task->guid.isEmpty() ? indexOfGuid(task->guid)
                                            : (task->socket ? indexOfSocket(task->socket) : -1);
    if (found < 0) {
        if (bAppend)
            m_tasks.append(task);
        else
            m_tasks.prepend(task);
    } else {
        delete m_tasks.at(found);
        m_tasks[found] = task;
    }
    task->fill(item);
}

// Replaces the whole list but appends to items without clearing it. Tasks are added directly
// because addTask would overwrite the stored dates with the current time.
void CSendFileTask::setHistories(const QString &userName, const QList<HistoryRecord> &records,
                                 QList<CSendFileItem> &items)
{
    clearTasks();
    for (const HistoryRecord &r : records) {
        auto *task = new CTaskItem;
        task->guid = r.guid;
        task->filename = r.file;
        task->filedesc = r.filedesc;
        task->filesize = r.filesize;
        task->fileurl = r.url;
        task->result = r.result;
        task->status = r.status;
        task->sendtype = r.sendtype;
        task->createdate = r.createdate;
        task->modifieddate = r.modifieddate;
        // Phones usually share the computer's account: then the platform of
        // the sender tells (this program's offers carry platform 1).
        const bool sentHere = r.userfrom == userName && (r.userto != userName || r.fromplatform == 1);
        // For user "ann", a record from ann to bob is a send on any platform; from ann to ann it
        // is a send with platform 1 and a receive with platform 2.
        if (sentHere) {
            task->peername = r.userto;
            task->asreceiver = false;
        } else {
            task->peername = r.userfrom;
            task->asreceiver = true;
        }
        m_tasks.append(task);
        CSendFileItem item;
        task->fill(item);
        items.append(item);
    }
}

bool CSendFileTask::addRetry(const QString &guid)
{
    CTaskItem *task = taskOfGuid(guid);
    if (!task)
        return false;
    ++task->retryCount;
    return true;
}

QStringList CSendFileTask::getWaitingRelaySends() const
{
    QStringList guids;
    for (const CTaskItem *t : m_tasks) {
        // Status -1 is the initial one. offerActive leaves out the tasks loaded from history,
        // which never have it set, and sendtype 0 leaves out direct transfers.
        if (t->status == -1 && t->offerActive && !t->asreceiver && !t->fileurl.isEmpty() && t->sendtype == 0)
            guids.append(t->guid);
    }
    return guids;
}

void CSendFileTask::clearTasks()
{
    for (CTaskItem *t : qAsConst(m_tasks)) {
        // A receive cut short by the end of the session leaves nothing behind.
        if (t->transfering && t->asreceiver)
            t->dropPartialFile();
        delete t;
    }
    m_tasks.clear();
}

bool CSendFileTask::setStatus(const QString &guid, qint32 status, qint32 result, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [=](CTaskItem &t) {
        t.result = result;
        t.status = status;
    });
}

bool CSendFileTask::setTransfering(const QString &guid, bool transfering, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [=](CTaskItem &t) { t.transfering = transfering; });
}

bool CSendFileTask::setResult(const QString &guid, qint32 result, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [=](CTaskItem &t) { t.result = result; });
}

// guid is written only when a task has this socket; otherwise it keeps the caller's value.
bool CSendFileTask::setConnected(QTcpSocket *socket, bool connected, QString &guid, CSendFileItem &item)
{
    return change(taskOfSocket(socket), item, [&](CTaskItem &t) {
        t.socketConnected = connected;
        guid = t.guid;
    });
}

// Looks for seqid among the exchange ids, not the guids. Afterwards the task can be found by its
// socket.
bool CSendFileTask::attachSocket(const QString &seqid, QTcpSocket *socket, CSendFileItem &item)
{
    return change(taskOfExchange(seqid), item, [=](CTaskItem &t) { t.socket = socket; });
}

bool CSendFileTask::setRelayOffer(const QString &guid, const QString &url, qint32 status, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [&](CTaskItem &t) {
        t.offerActive = true;
        t.asreceiver = false;
        t.status = status;
        t.fileurl = url;
        // 0 marks a transfer offered through the relay with a url; the direct offers set 1.
        t.sendtype = 0;
    });
}

bool CSendFileTask::sendPeerOffer(const QString &guid, const QString &peer, const QString &file,
                                  const QString &desc, qint32 size, const QString &url, const QString &localPath,
                                  qint32 status, const QString &frame, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [&](CTaskItem &t) {
        t.peername = peer;
        t.filename = file;
        t.filedesc = desc;
        t.filesize = size;
        t.fileurl = url;
        t.filepath = localPath;
        // Runs after the details are stored. Without a connection the offer is only noted, and
        // sendOfferOnConnect can write the frame once a socket is attached.
        offerOut(t, status, frame);
    });
}

bool CSendFileTask::sendOfferOnConnect(const QString &guid, qint32 status, const QString &frame, CSendFileItem &item)
{
    return change(taskOfGuid(guid), item, [&](CTaskItem &t) { offerOut(t, status, frame); });
}

void CSendFileTask::offerOut(CTaskItem &t, qint32 status, const QString &frame)
{
    t.offerActive = true;
    t.asreceiver = false;
    t.status = status;
    t.sendtype = 1;
    if (t.socket)
        t.socket->write(frame.toUtf8());
}

// The task is found by socket because the guid comes with the offer; once it is stored here, calls
// by guid reach the task as well.
bool CSendFileTask::setPeerOffer(QTcpSocket *socket, const QString &guid, const QString &peer, const QString &file,
                                 const QString &desc, qint32 size, const QString &url, qint32 status,
                                 CSendFileItem &item)
{
    return change(taskOfSocket(socket), item, [&](CTaskItem &t) {
        t.offerActive = true;
        t.guid = guid;
        t.asreceiver = true;
        t.peername = peer;
        t.filename = file;
        t.filedesc = desc;
        t.filesize = size;
        t.fileurl = url;
        t.status = status;
        t.sendtype = 1;
    });
}

// True means only that the task exists. Whether the receive has begun shows in the item's
// transferring field, which is set when the part file could be created.
bool CSendFileTask::acceptPeerFile(const QString &guid, const QString &localPath, int code, const QString &frame,
                                   CSendFileItem &item)
{
    CTaskItem *task = taskOfGuid(guid);
    if (!task)
        return false;
    if (task->socket) {
        if (code == 200) {
            task->filepath = localPath;
            task->receivedBytes = 0;
            delete task->file;
            task->file = new QFile(localPath + kPart);
            // NewOnly: a file that is there already is never opened, let alone truncated.
            if (task->file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                // Set before the answer is written, so receiveData already accepts the bytes that
                // the answer brings.
                task->transfering = true;
            } else {
                writeLog(QStringLiteral("cannot create the receive file ") + task->file->fileName());
                delete task->file;
                task->file = nullptr;
            }
        } else {
            // Any other code ends the transfer: it becomes the result, with status 3.
            task->result = code;
            task->status = 3;
        }
        task->socket->write(frame.toUtf8());
    }
    finish(task, item);
    return true;
}

// done tells that the transfer has ended, not that it succeeded; the item's result is 200 or 502.
// While false is returned, nothing has been read and the bytes are still there for the message
// reader.
bool CSendFileTask::receiveData(QTcpSocket *socket, QString &guid, bool &done, QString &localPath,
                                CSendFileItem &item)
{
    done = false;
    CTaskItem *task = taskOfSocket(socket);
    if (!task || !task->transfering || !task->file)
        return false;
    bool failed = false;
    while (task->receivedBytes < task->filesize && socket->bytesAvailable() > 0) {
        // Capped by what is still missing, so the count cannot pass filesize. With 600000 bytes
        // offered and all of them waiting, the reads are 262144, 262144 and 75712; a message
        // behind them stays in the socket.
        const qint64 want = qMin<qint64>(qint64(task->filesize) - task->receivedBytes, kReadChunk);
        const QByteArray bytes = socket->read(want);
        if (bytes.isEmpty())
            break;
        // A short write, as on a full disk, counts as failure, because the file would have a gap.
        if (task->file->write(bytes) != bytes.size()) {
            failed = true;
            break;
        }
        task->receivedBytes += qint32(bytes.size());
    }
    guid = task->guid;
    if (failed) {
        writeLog(QStringLiteral("cannot write the receive file ") + task->file->fileName());
        task->dropPartialFile();
        task->transfering = false;
        task->result = 502;
        task->status = 3;
        done = true;
    } else if (task->receivedBytes >= task->filesize) {
        const QString part = task->file->fileName();
        // Closing flushes the buffered bytes and releases the file, which Windows needs before a
        // rename.
        task->file->close();
        delete task->file;
        task->file = nullptr;
        QString final = task->filepath;
        // The name was free when the receive began; take the next free one if it is not now.
        if (QFileInfo::exists(final))
            final = freeReceivePath(QFileInfo(final).absolutePath(), QFileInfo(final).fileName());
        // QFile::rename does not overwrite, so a name taken since the check above makes it fail;
        // the part file is then removed and the result is 502.
        if (QFile::rename(part, final)) {
            task->filepath = final;
            task->result = 200;
        } else {
            QFile::remove(part);
            task->result = 502;
        }
        task->transfering = false;
        task->status = 3;
        done = true;
    }
    // Set on every path past the first test, so a path here is no proof that the file exists.
    localPath = task->filepath;
    finish(task, item);
    return true;
}

// Reads the whole file into memory and hands it to the socket in one write, which queues the
// bytes; they leave as the event loop runs. False means an unknown guid, no local path or a file
// that cannot be opened.
bool CSendFileTask::sendFileData(const QString &guid, CSendFileItem &item)
{
    CTaskItem *task = taskOfGuid(guid);
    if (!task || task->filepath.isEmpty())
        return false;
    delete task->file;
    task->file = new QFile(task->filepath);
    if (!task->file->open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = task->file->readAll();
    qDebug().noquote() << "sendFileData file size =" << bytes.size();
    task->file->close();
    if (task->socket) {
        const qint64 written = task->socket->write(bytes);
        qDebug().noquote() << "file nWrote =" << written;
    }
    task->status = 2;
    delete task->file;
    task->file = nullptr;
    finish(task, item);
    return true;
}

// Unlike releaseSocket it never removes the task, even one without an offer, so the transfer can
// be given another socket later.
bool CSendFileTask::detachSocket(QTcpSocket *socket, CSendFileItem &item, bool &failed)
{
    failed = false;
    CTaskItem *task = taskOfSocket(socket);
    if (!task)
        return false;
    task->socket = nullptr;
    task->socketConnected = false;
    // Only a running receive is failed here; a send keeps its status and result.
    if (task->transfering && task->asreceiver) {
        task->dropPartialFile();
        task->transfering = false;
        task->result = 502;
        task->status = 3;
        failed = true;
    }
    finish(task, item);
    return true;
}

bool CSendFileTask::releaseSocket(QTcpSocket *socket, CSendFileItem &item, bool &removed, bool &failed)
{
    removed = false;
    failed = false;
    const int index = indexOfSocket(socket);
    // The null test is needed because the search matches a null socket to a task without a
    // connection.
    if (index < 0 || !socket)
        return false;
    CTaskItem *task = m_tasks.at(index);
    task->socket = nullptr;
    task->socketConnected = false;
    if (task->transfering && task->asreceiver) {
        // Ended before the last byte: no partial file under any name.
        task->dropPartialFile();
        task->transfering = false;
        task->result = 502;
        task->status = 3;
        failed = true;
    }
    // A task with an offer stays in the list after its connection. One that never got an offer
    // stood only for the connection and is removed.
    if (task->offerActive) {
        finish(task, item);
        return true;
    }
    // The item is filled before the delete, so the caller still learns which transfer went away.
    finish(task, item);
    removed = true;
    delete task;
    m_tasks.removeAt(index);
    return true;
}
