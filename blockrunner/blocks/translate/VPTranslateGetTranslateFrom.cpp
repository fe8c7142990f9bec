/*
 * Fixes the direction into Chinese and the Python pattern; CVPTranslateBlock does the rest.
 */
#include "blockrunner/blocks/translate/VPTranslateGetTranslateFrom.h"

CVPTranslateGetTranslateFrom::CVPTranslateGetTranslateFrom(CBlockrunner *engine, QObject *parent)
    : CVPTranslateBlock(engine, parent, true, QStringLiteral("%1.translate_from('%2', '%3')"))
{
}
