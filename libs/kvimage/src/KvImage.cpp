/*
 * Answers false for both switches and empties the caller's folder string.
 */
#include "kvimage/KvImage.h"

bool image_enable_ai()
{
    return false;
}

bool image_enable_stylize(QString &folder)
{
    folder.clear();
    return false;
}
