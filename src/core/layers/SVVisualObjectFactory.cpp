/*
 * Finds, for the class name on a stored layer, the code that builds that layer. Lookups walk one
 * static table in order and return a pointer to a matching entry, or null; the caller then calls
 * one of the entry's two make methods. Text, image and video entries can build from both coding
 * roads, while map and transparent entries have no property-list maker. Nothing changes the table
 * once it is built, so callers share the entries and do not own them.
 */
#include "SVVisualObjectFactory.h"

#include "SVImageObject.h"
#include "SVMapObject.h"
#include "SVTextObject.h"
#include "SVTransparentObject.h"
#include "SVVideoObject.h"

#include "platform/coding/StructuredDecoder.h"

namespace {

using Reading = SVVisualObjectFactory::Reading;

// T is fixed at compile time and the result is returned as a base pointer, so makers for different
// layer classes share one function type and fit in one table column.
template <class T> SVVisualObjectFactory::DecoderMaker fromDecoder()
{
    return [](const platform::StructuredDecoder &decoder) -> std::shared_ptr<SVVisualObject> {
        return SVModelObject::make<T>(decoder);
    };
}

template <class T> SVVisualObjectFactory::PlistMaker fromPlist()
{
    return [](const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
              const std::shared_ptr<platform::Object> &parent) -> std::shared_ptr<SVVisualObject> {
        return SVModelObject::make<T>(plist, document, parent);
    };
}

// Stored names are matched exactly; the first kind naming one wins.
const std::vector<SVVisualObjectFactory> &kinds()
{
    // Built on the first call and constant afterwards, so the entry addresses that forStoredName
    // returns stay valid. "SVTitleItem" leads to the same entry as "SVTextObject".
    static const std::vector<SVVisualObjectFactory> table = {
        {{QStringLiteral("SVTextObject"), QStringLiteral("SVTitleItem")},
         fromDecoder<SVTextObject>(),
         fromPlist<SVTextObject>(),
         Reading::keep},
        {{QStringLiteral("SVImageObject"), QStringLiteral("SVImageItem")},
         fromDecoder<SVImageObject>(),
         fromPlist<SVImageObject>(),
         Reading::keep},
        {{QStringLiteral("SVVideoObject"), QStringLiteral("SVMovieItem")},
         fromDecoder<SVVideoObject>(),
         fromPlist<SVVideoObject>(),
         Reading::keep},
        {{QStringLiteral("SVMapObject")}, fromDecoder<SVMapObject>(), nullptr, Reading::keep},
        {{QStringLiteral("SVTransparentItem")}, fromDecoder<SVTransparentObject>(), nullptr, Reading::drop},
    };
    return table;
}

} // namespace

SVVisualObjectFactory::SVVisualObjectFactory(QStringList storedNames, DecoderMaker fromDecoder, PlistMaker fromPlist,
                                             Reading reading)
    : m_storedNames(std::move(storedNames)), m_fromDecoder(std::move(fromDecoder)), m_fromPlist(std::move(fromPlist)),
      m_reading(reading)
{
}

const SVVisualObjectFactory *SVVisualObjectFactory::forStoredName(const QString &name)
{
    // The loop variable must stay a reference: the address of a copy would dangle once the
    // function returns.
    for (const SVVisualObjectFactory &kind : kinds()) {
        if (kind.m_storedNames.contains(name))
            return &kind;
    }
    return nullptr;
}

const SVVisualObjectFactory *SVVisualObjectFactory::forPlistStoredName(const QString &name)
{
    // "SVMapObject" is found by the first lookup, but its empty property-list maker makes the
    // answer null, just as for an unknown name.
    const SVVisualObjectFactory *kind = forStoredName(name);
    return kind && kind->m_fromPlist ? kind : nullptr;
}

std::shared_ptr<SVVisualObject> SVVisualObjectFactory::make(const platform::StructuredDecoder &decoder) const
{
    // Called without a check because each table row fills this maker; an empty one would throw
    // std::bad_function_call.
    return m_fromDecoder(decoder);
}

std::shared_ptr<SVVisualObject> SVVisualObjectFactory::make(const platform::PlistDictionary &plist,
                                                            const std::shared_ptr<SVDocument> &document,
                                                            const std::shared_ptr<platform::Object> &parent) const
{
    // Needed for entries that came from forStoredName, which also returns kinds without this
    // maker.
    return m_fromPlist ? m_fromPlist(plist, document, parent) : nullptr;
}
