#pragma once
// A VARIANT that owns its value: cleared when it goes, deep-copied when copied.

#include "platform/oleaut/Automation.h"

namespace lumora {

class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&m_value); }
    OwnedVariant(const OwnedVariant& other) : OwnedVariant() { VariantCopy(&m_value, &other.m_value); }
    OwnedVariant& operator=(const OwnedVariant& other) {
        VariantCopy(&m_value, &other.m_value);
        return *this;
    }
    ~OwnedVariant() { VariantClear(&m_value); }

    VARIANT& get() { return m_value; }
    const VARIANT& get() const { return m_value; }

private:
    VARIANT m_value;
};

}  // namespace lumora
