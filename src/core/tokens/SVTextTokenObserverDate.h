#pragma once

#include "SVTextTokenObserver.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

// Dates in the user's locale, shared by the date and image tokens.
struct SVTextTokenDateFormat {
    // The month written out, the day and the year, without the weekday.
    static QString longDate(const QDate &date);
    // The month abbreviated.
    static QString mediumDate(const QDate &date);
    static QString shortTime(const QTime &time);
};

// Today's date. There is no timer: a text showing it is brought up to date when its bitmap is a whole day
// old as the text is checked (opening, editing, drawing).
class SVTextTokenObserverTodayDate final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverTodayDate, SVTextTokenObserver> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    void checkForTokens() override;
    QString renderedStringForTokenString() const override;
    // Whole days from one moment to another (negative backwards); 23 hours are 0 days, 25 hours 1.
    static qint64 wholeDays(const QDateTime &from, const QDateTime &to);

private:
    // The image date that last asked for a new bitmap: an image that cannot be written anew must not make
    // every render ask again.
    std::optional<QDateTime> m_requestedForModification;
};

// The date the package was created; today's until the slideshow is first saved.
class SVTextTokenObserverSlideshowCreationDate
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowCreationDate, SVTextTokenObserver> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
    QDateTime creationDate() const;

protected:
    // For the year, whose table and name replace these.
    SVTextTokenObserverSlideshowCreationDate(const std::shared_ptr<SVDocument> &document, TokenStrings tokenStrings)
        : SVTextTokenObserverLeaf(document)
    {
        setTokenStrings(std::move(tokenStrings));
    }
};

class SVTextTokenObserverSlideshowCreationYear final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowCreationYear,
                                     SVTextTokenObserverSlideshowCreationDate> {
public:
    using SVTextTokenObserverLeaf<SVTextTokenObserverSlideshowCreationYear,
                                  SVTextTokenObserverSlideshowCreationDate>::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};
