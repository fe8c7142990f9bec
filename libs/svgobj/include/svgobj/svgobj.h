#pragma once

// The SVG element model: documents, nodes, path data.
#include "SvgDocument.h"
#include "SvgNode.h"
#include "SvgPathData.h"
