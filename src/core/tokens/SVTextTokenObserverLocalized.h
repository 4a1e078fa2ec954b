#pragma once

#include "SVTextTokenObserver.h"

// Localized-text tokens ("<LOCALIZED …>", any case), found by pattern instead of a table. Text layers do
// not create one for themselves (their rendering localizes in any case); a layer given one re-renders when
// the user's language differs from the one its document was saved in.
class SVTextTokenObserverLocalized final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverLocalized, SVTextTokenObserver> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;

    void installObservers() override;
    void checkForTokens() override;
    void replaceTokenStrings(SVAttributedString &text) override;
};
