#pragma once

// The program's object factory for the harnesses: every kind of its table.

#include "app/ObjectKinds.h"

#include "FuzzSupport.h"

namespace vmcfuzz {

inline CKVRootObject *programKinds(int type, int kind, bool isNew, IKvPage *page)
{
    const ObjectKinds::Creator create = ObjectKinds::find(type);
    return create ? create(kind, isNew, page, 0) : nullptr;
}

} // namespace vmcfuzz
