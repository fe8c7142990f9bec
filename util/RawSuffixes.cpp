/*
 * Holds two fixed suffix tables, a hash set for membership tests and an ordered list handed out by
 * reference, each built on first use and kept for the rest of the run.
 */
#include "util/RawSuffixes.h"

#include <QSet>

bool getFileTypeBySuffix(const QString &suffix)
{
    static const QSet<QString> raw{
        QStringLiteral("bay"), QStringLiteral("bmq"), QStringLiteral("cr2"), QStringLiteral("cr3"),
        QStringLiteral("crw"), QStringLiteral("cs1"), QStringLiteral("dc2"), QStringLiteral("dcr"),
        QStringLiteral("dng"), QStringLiteral("erf"), QStringLiteral("fff"), QStringLiteral("hdr"),
        QStringLiteral("k25"), QStringLiteral("kdc"), QStringLiteral("mdc"), QStringLiteral("mos"),
        QStringLiteral("mrw"), QStringLiteral("nef"), QStringLiteral("orf"), QStringLiteral("pef"),
        QStringLiteral("pxn"), QStringLiteral("raf"), QStringLiteral("raw"), QStringLiteral("rdc"),
        QStringLiteral("sr2"), QStringLiteral("srf"), QStringLiteral("x3f"), QStringLiteral("arw"),
        QStringLiteral("3fr"), QStringLiteral("cine"), QStringLiteral("ia"), QStringLiteral("kc2"),
        QStringLiteral("mef"), QStringLiteral("nrw"), QStringLiteral("qtk"), QStringLiteral("rw2"),
        QStringLiteral("sti"), QStringLiteral("rwl"), QStringLiteral("srw")};
    // The match is on the bare suffix and is case-sensitive: "cr2" is found, while "CR2" and
    // ".cr2" are not.
    return raw.contains(suffix);
}

const QStringList &rawListingSuffixes()
{
    // Static because the caller gets a reference, which must stay valid after the return. The two
    // tables are independent, so a suffix meant for both must be entered twice: nef is in both,
    // bay only in the set above and mfw only here.
    static const QStringList listed{
        QStringLiteral("crw"), QStringLiteral("nef"), QStringLiteral("raf"), QStringLiteral("orf"),
        QStringLiteral("mrw"), QStringLiteral("dcr"), QStringLiteral("mos"), QStringLiteral("raw"),
        QStringLiteral("pef"), QStringLiteral("srf"), QStringLiteral("dng"), QStringLiteral("x3f"),
        QStringLiteral("cr2"), QStringLiteral("erf"), QStringLiteral("sr2"), QStringLiteral("kdc"),
        QStringLiteral("mfw"), QStringLiteral("mef"), QStringLiteral("arw"), QStringLiteral("nrw"),
        QStringLiteral("rw2"), QStringLiteral("rwl"), QStringLiteral("iiq"), QStringLiteral("3fr"),
        QStringLiteral("fff"), QStringLiteral("srw"), QStringLiteral("dxo"), QStringLiteral("arq"),
        QStringLiteral("cr3")};
    return listed;
}
