#include "blockrunner/core/Blockrunner.h"

CBlockrunner::CBlockrunner(QObject *parent) : QObject(parent) {}

CBlockrunner::~CBlockrunner() = default;
