/*
 * Defines the log category shared by the archive code and turns each error code into a fixed
 * English text.
 */
#include "ArchiveError.h"

// The header only declares lcArchive; this one definition serves the code that logs to it, and a
// second in the same library would clash at link time.
Q_LOGGING_CATEGORY(lcArchive, "framework.archive")

const char *archiveErrorName(ArchiveError error)
{
    // There is no default branch, so compilers that check enum switches can point out a code added
    // without a text; a value outside the listed codes falls through to the last line.
    switch (error) {
    case ArchiveError::None: return "no error";
    case ArchiveError::FileNotFound: return "file not found";
    case ArchiveError::NotZip: return "not a zip archive";
    case ArchiveError::NoFormatEntry: return "no format.json";
    case ArchiveError::BadFormatEntry: return "format.json is not valid";
    case ArchiveError::UnknownFormat: return "unknown format";
    case ArchiveError::NewerFormat: return "format version too new";
    case ArchiveError::NoMainStream: return "no kestrova.main";
    case ArchiveError::EntryTooLarge: return "entry too large";
    case ArchiveError::BadStreamHeader: return "bad stream header";
    case ArchiveError::TruncatedStream: return "truncated stream";
    case ArchiveError::ChunkOverrun: return "chunk runs past the end";
    case ArchiveError::BadChunk: return "damaged chunk";
    case ArchiveError::UnsafeEntry: return "unsafe entry";
    case ArchiveError::ImageTooLarge: return "picture too large";
    case ArchiveError::BadImage: return "picture does not decode";
    case ArchiveError::NotNative: return "not a native document";
    case ArchiveError::Cancelled: return "cancelled";
    case ArchiveError::WriteFailed: return "write failed";
    case ArchiveError::VerifyFailed: return "written archive does not verify";
    }
    return "unknown error";
}
