#include "VariantConverter.h"

namespace platform::detail {

std::optional<Number> numberIn(const QVariant &variant)
{
    switch (variant.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Number{true, variant.toLongLong(), 0.0};
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong value = variant.toULongLong();
        if (std::in_range<qlonglong>(value))
            return Number{true, static_cast<qlonglong>(value), 0.0};
        return Number{false, 0, static_cast<double>(value)};
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return Number{false, 0, variant.toDouble()};
    default:
        return std::nullopt;
    }
}

bool variantsEqual(const QVariant &a, const QVariant &b)
{
    const QMetaType type = a.metaType();
    if (type == QMetaType::fromType<ObjectPointer>() && b.metaType() == type)
        return VariantConverter<ObjectPointer>::equal(a.value<ObjectPointer>(), b.value<ObjectPointer>());
    if (type == QMetaType::fromType<ObjectList>() && b.metaType() == type)
        return VariantConverter<ObjectList>::equal(a.value<ObjectList>(), b.value<ObjectList>());
    if (a.metaType().id() == QMetaType::Double && b.metaType() == a.metaType())
        return a.toDouble() == b.toDouble();
    return a == b;
}

} // namespace platform::detail
