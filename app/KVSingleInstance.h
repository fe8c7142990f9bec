#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Keeps the program to one running instance per user session. The entry point
// holds one for the whole run: the first process creates the hand-off block and
// keeps it until it ends, which is what later processes detect. A later process
// hands its file arguments to the running instance (CKVSingleInstanceReceiver
// reads them there) and exits.
class CKVSingleInstance
{
public:
    CKVSingleInstance();
    ~CKVSingleInstance();

    // Detection at start-up, under the start-up lock (waited for 5 s at most). True when this
    // process is the first instance; it then holds the block until destroyed.
    // A block left behind by an instance that died without releasing it (it has
    // no process attached any more) is removed and taken over. When no block
    // can be made at all, the process runs as a first instance rather than
    // handing its files to nobody.
    bool tryToRun();
    bool isFirstInstance() const;

    // The second process's part: writes the arguments, made absolute against
    // startFolder, into the block when at least one names a supported file, and
    // then tells the running instance; without any argument it says that the
    // program is already running. Paths that do not fit the block follow over
    // the socket one message each. Answers the process's exit code: 1 when such
    // paths could not be handed over.
    static int handOff(const QStringList &arguments, const QString &startFolder);

private:
    CKVSingleInstance(const CKVSingleInstance &) = delete;
    CKVSingleInstance &operator=(const CKVSingleInstance &) = delete;

    struct Private;
    std::unique_ptr<Private> d;
};
