/*
 * Fixes the direction from Chinese and the Python pattern; CVPTranslateBlock does the rest.
 */
#include "blockrunner/blocks/translate/VPTranslateGetTranslate.h"

CVPTranslateGetTranslate::CVPTranslateGetTranslate(CBlockrunner *engine, QObject *parent)
    : CVPTranslateBlock(engine, parent, false, QStringLiteral("%1.translate_to('%2', '%3')"))
{
}
