#include "framework/KVRootObject.h"

#include <utility>

CObjectData::CObjectData(const CObjectData &other)
    : CObjectDataValues(other)
    , focusBlur(other.focusBlur ? new FocusBlurHandleRecord(*other.focusBlur) : nullptr)
{
}

CObjectData &CObjectData::operator=(const CObjectData &other)
{
    if (this != &other) {
        CObjectData copy(other);
        static_cast<CObjectDataValues &>(*this) = std::move(static_cast<CObjectDataValues &>(copy));
        std::swap(focusBlur, copy.focusBlur);
    }
    return *this;
}

CObjectData::~CObjectData()
{
    delete focusBlur;
}
