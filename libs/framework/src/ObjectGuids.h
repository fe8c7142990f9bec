#pragma once

// Object identities in the one spelling the page and its records keep them in:
// lowercase hexadecimal, without braces.

#include <QString>

// A random (version 4) GUID, made without a system call: objects and clones
// come by the hundred.
QString newObjectGuid();

// The spelling of a GUID text (braces or capitals allowed); empty for a text
// that is no GUID or names the null one.
QString canonicalGuid(const QString &text);
