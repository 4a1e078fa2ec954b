#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <plist/plist.h>

namespace testsupport {

// libplist's XML for the tree it parses from `bytes`, in either form; empty when it parses nothing. The
// other reader's view of what our writers wrote.
inline QByteArray libraryPlistRewrite(const QByteArray &bytes)
{
    plist_t root = nullptr;
    if (bytes.startsWith("bplist"))
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    QByteArray result(xml, qsizetype(length));
    std::free(xml);
    plist_free(root);
    return result;
}

} // namespace testsupport
