/*
 * Builds the text that names an object in log lines. Both kinds of identifier join a bare type
 * name and a padded address through the same helpers, so a live object and a record of its type
 * and address read alike.
 */
#include "HVInstanceInfoMixin.h"

#include <QHash>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeindex>

namespace {

// "platform::detail::Foo<int>" -> "Foo"
QString bareName(const char *mangled)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);

    QString outer;
    int depth = 0;
    for (const QChar c : name) {
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth;
        else if (depth == 0)
            outer.append(c);
    }
    // Without a colon lastIndexOf gives -1, so mid(0) keeps the whole name.
    return outer.mid(outer.lastIndexOf(u':') + 1);
}

QString addressText(const void *address)
{
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QLatin1Char('0'));
}

} // namespace

QString HVInstanceInfoMixin::instanceClassName() const
{
    return bareTypeName(typeid(*this));
}

QString HVInstanceInfoMixin::bareTypeName(const std::type_info &info)
{
    // Logging asks often and from any thread; demangle each type once.
    static std::mutex mutex;
    static QHash<std::type_index, QString> names;
    const std::type_index type(info);
    std::lock_guard lock(mutex);
    auto it = names.find(type);
    if (it == names.end())
        it = names.insert(type, bareName(type.name()));
    // The copy is made while the lock is held, since a later insert may move the entries.
    return it.value();
}

QString HVInstanceInfoMixin::instanceAddress() const
{
    // The cast finds the start of the complete object, whichever base this pointer belongs to.
    return addressText(dynamic_cast<const void *>(this));
}

QString HVInstanceInfoMixin::instanceIdentifier() const
{
    return instanceClassName() + u'<' + instanceAddress() + u'>';
}

QString HVInstanceInfoMixin::instanceIdentifierOf(const std::type_info &type, const void *address)
{
    return bareTypeName(type) + u'<' + addressText(address) + u'>';
}
