#pragma once

#include "plugins/labrig/LabrigExport.h"

#include <QList>

class CSVGBase;
class CSVGObj;

// Apparatus type numbers: 100-114, 200-207, 300-302, 400-407, 500-510, 600-607, 700-714.
using SVG_PHYSICAL_TYPE = qint32;

// Type number -> apparatus class. Each family registers the classes it builds
// (a file-level CApparatusRegistration); a number of the table whose class is
// not registered makes nothing.
class LABRIG_EXPORT CApparatusRegistry
{
public:
    using Creator = CSVGBase *(*)(CSVGObj *owner);

    static bool inTable(int type);
    static bool isBuilt(int type);
    // The built type numbers, ascending.
    static QList<int> builtTypes();
    // A new apparatus of that type for the owner, or null.
    static CSVGBase *create(int type, CSVGObj *owner);
    static void add(int type, Creator creator);
};

struct CApparatusRegistration
{
    CApparatusRegistration(int type, CApparatusRegistry::Creator creator) { CApparatusRegistry::add(type, creator); }
};

template <typename T>
CSVGBase *createApparatus(CSVGObj *owner)
{
    return new T(owner);
}
