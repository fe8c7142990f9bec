#pragma once
#include "qimageex/PsdLayerData.h" // the records travel with QImageEx, so they live in qimageex
