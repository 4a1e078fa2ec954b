#pragma once

#include <QString>

// Names an object in log lines. The defaults derive everything from the dynamic type and the address
// of the complete object; subclasses may override them.
class HVInstanceInfoMixin {
public:
    virtual ~HVInstanceInfoMixin() = default;

    // The bare class name, without namespaces or template arguments, such as "SVImageObject".
    virtual QString instanceClassName() const;
    // The address of the complete object as "0x" and sixteen hexadecimal digits.
    virtual QString instanceAddress() const;
    // Class name and address, such as "SVImageObject<0x00005581e2f3a8c0>": stable while the object lives.
    virtual QString instanceIdentifier() const;

protected:
    HVInstanceInfoMixin() = default;
    HVInstanceInfoMixin(const HVInstanceInfoMixin &) = default;
    HVInstanceInfoMixin &operator=(const HVInstanceInfoMixin &) = default;
};
