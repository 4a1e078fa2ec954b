#pragma once

#include <QString>
#include <typeinfo>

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

    // The bare name of any type, as instanceClassName gives it for an object of that type.
    static QString bareTypeName(const std::type_info &type);
    // The default instanceIdentifier of a complete object of this type at this address, for records that
    // keep type and address instead of the text.
    static QString instanceIdentifierOf(const std::type_info &type, const void *address);

protected:
    HVInstanceInfoMixin() = default;
    HVInstanceInfoMixin(const HVInstanceInfoMixin &) = default;
    HVInstanceInfoMixin &operator=(const HVInstanceInfoMixin &) = default;
};
