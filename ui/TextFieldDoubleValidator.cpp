#include "ui/TextFieldDoubleValidator.h"

TextFieldDoubleValidator::TextFieldDoubleValidator(QObject *parent)
    : QDoubleValidator(parent)
{
}
