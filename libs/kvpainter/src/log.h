#pragma once

#include <QLoggingCategory>

// Every failure of the engine writes one warning here.
Q_DECLARE_LOGGING_CATEGORY(lcKvPainter)
