#pragma once

#include "framework/FrameworkGlobal.h"

#include <QLoggingCategory>

// Messages of the native archive code go to this category ("framework.archive"),
// one line where a problem is found, naming the file and the reason.
FRAMEWORK_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcArchive)

// Why a native archive could not be read or written.
enum class ArchiveError {
    None = 0,
    FileNotFound,     // nothing at the path
    NotZip,           // not a readable zip
    NoFormatEntry,    // zip without "format.json"
    BadFormatEntry,   // "format.json" is not a valid description
    UnknownFormat,    // "format.json" names another format
    NewerFormat,      // a version this build cannot read
    NoMainStream,     // no "kestrova.main"
    EntryTooLarge,    // an entry bigger than its kind may be
    BadStreamHeader,  // "kestrova.main" does not start with its header
    TruncatedStream,  // the stream ends inside a chunk or before its end mark
    ChunkOverrun,     // a chunk claims more bytes than remain
    BadChunk,         // a known chunk whose content does not parse
    UnsafeEntry,      // an entry could not be unpacked inside the load's folder
    ImageTooLarge,    // a picture whose pixels would exceed 2^31 bytes
    BadImage,         // a picture that does not decode
    NotNative,        // an old native file with neither stream nor preview
    Cancelled,        // the progress sink asked to stop
    WriteFailed,      // the new archive could not be written completely
    VerifyFailed,     // the written archive did not read back as written
};

// A short English name for logs and test messages.
FRAMEWORK_EXPORT const char *archiveErrorName(ArchiveError error);
