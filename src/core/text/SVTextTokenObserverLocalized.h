#pragma once

#include "SVTextTokenObserver.h"

// Localized-text tokens ("<LOCALIZED …>", any case), found by pattern instead of a table. Text layers do
// not create one for themselves (their rendering localizes in any case); a layer given one re-renders when
// the user's language differs from the one its document was saved in.
class SVTextTokenObserverLocalized final : public SVTextTokenObserver {
public:
    explicit SVTextTokenObserverLocalized(const std::shared_ptr<SVDocument> &document)
        : SVTextTokenObserver(document, {})
    {
    }
    static const ClassInfo &classInfo() { return classInfoOf(typeid(SVTextTokenObserverLocalized)); }
    const ClassInfo &info() const override { return classInfo(); }
    static Pointer make(const std::shared_ptr<SVDocument> &document)
    {
        return SVModelObject::make<SVTextTokenObserverLocalized>(document);
    }

    void installObservers() override;
    void checkForTokens() override;
    void replaceTokenStrings(SVAttributedString &text) override;
};
