#pragma once

#include <QString>

// The local path that a path or a URL names. "file:" URLs are decoded by QUrl
// ("file:///home/a%20b/" is "/home/a b/"), "qrc:" URLs become resource paths
// (":/qml/x.qml"); any other text, also one holding a URL further on, is a
// path as it stands. A "file:" URL naming a remote host gives an empty path.
QString toLocalPath(const QString &pathOrUrl);
