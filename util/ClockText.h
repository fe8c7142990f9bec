#pragma once

#include <QString>

// A length in milliseconds as the sound panels and lists show it: whole
// seconds as "mm:ss", from an hour on "HH:mm:ss"; negative lengths show 00:00.
QString clockText(qint64 ms);
