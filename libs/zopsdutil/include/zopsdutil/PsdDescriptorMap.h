#pragma once

#include "zopsdutil/ZoPsdUtilGlobal.h"

#include <QString>
#include <QVariant>

// Action descriptors read from a file are QVariantMaps: one entry per item,
// plus "_classID" (and "_name" when the descriptor names its class). Key and
// class ids lose their trailing blanks ("Top " is "Top"). Item types:
// 'enum' -> {"type", "value"}; 'UntF' -> {"unit", "value"}; 'UnFl' ->
// {"unit", "values"}; 'VlLs' -> QVariantList; 'ObAr' -> a map like a
// descriptor's; 'TEXT' -> QString; 'long' -> int; 'comp' -> qint64; 'doub' ->
// double; 'bool' -> bool; 'tdta' and 'alis' -> QByteArray; 'type'/'GlbC' ->
// {"name", "_class"}; references ('obj ') -> a list of maps with "_form".

// The value at a "/"-separated path below node. A segment equal to the
// current map's "_classID" is passed over, so "null/slices" reaches the
// slices of a descriptor of class "null"; a segment that is a number picks an
// element of a list. Invalid when the path leads nowhere.
ZOPSDUTIL_EXPORT QVariant zoDescriptorValue(const QVariant &node, const QString &path);
