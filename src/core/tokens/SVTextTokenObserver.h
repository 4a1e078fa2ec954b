#pragma once

#include "text/SVAttributedString.h"

#include "model/SVModelObject.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/Notification.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

class SVMediaObject;
class SVSlideObject;
class SVTextObject;

// One kind of placeholder token in a text layer ("<AUTHOR>", "<SLIDE-NUMBER>", …, each written in English,
// German or French): finds out whether the layer's text holds it, gives the value that replaces it in the
// copy that is drawn, and, while the token is present, asks the layer for a new bitmap when that value may
// have changed. Families of subclasses add the value and what they watch.
//
// Observers are owned by their text layer, which is their parent; they reach layer and document weakly.
// They are never stored in documents. Subscriptions and text checks run on the main thread; the value is
// also read on the thread that renders.
class SVTextTokenObserver : public SVModelObject {
public:
    // Language code ("en", "de", "fr") -> token text.
    using TokenStrings = QMap<QString, QString>;
    using Pointer = std::shared_ptr<SVTextTokenObserver>;

    // What a class offers before any observer exists: its token texts, its display name and a maker.
    struct ClassInfo {
        QString className;
        TokenStrings tokenStrings;
        // The key of the display name in the "SVTextTokenObserver" string table; empty for none.
        QString displayNameKey;
        Pointer (*make)(const std::shared_ptr<SVDocument> &document) = nullptr;

        QString localizedTokenName() const;
        // The token text of the user's language; empty when the table has none for it.
        QString localizedTokenString() const;
    };

    static constexpr QLatin1String moduleName{"SlidoviaCore"};
    static constexpr QLatin1String stringTable{"SVTextTokenObserver"};
    static constexpr std::chrono::milliseconds defaultUpdateDelay{100};
    // Changes of the text are followed this long after the last one.
    static constexpr std::chrono::milliseconds textDebounce{100};

    // The table starts as a copy of `tokenStrings`; the parent (the text layer) is set by the layer.
    SVTextTokenObserver(const std::shared_ptr<SVDocument> &document, TokenStrings tokenStrings);
    ~SVTextTokenObserver() override;

    static const ClassInfo &classInfo();
    virtual const ClassInfo &info() const { return classInfo(); }
    // The members of a class of the tree; the base's for any other type.
    static const ClassInfo &classInfoOf(const std::type_info &type);
    // The 35 classes a text layer owns one of each, in the order the layer keeps them.
    static const std::vector<const ClassInfo *> &textObjectClasses();
    // Any class of the tree by its name, bare or after "SlidoviaCore." (as the insert-placeholder command
    // names them); null for an unknown name.
    static const ClassInfo *classNamed(const QString &name);
    // One observer of each of textObjectClasses(), in order.
    static std::vector<Pointer> makeTextObjectObservers(const std::shared_ptr<SVDocument> &document);

    const TokenStrings &tokenStrings() const { return m_tokenStrings; }
    void setTokenStrings(TokenStrings tokenStrings) { m_tokenStrings = std::move(tokenStrings); }
    QString localizedTokenName() const { return info().localizedTokenName(); }
    QString localizedTokenString() const;

    // The parent when it is a text layer; that layer's parent when it is a slide.
    std::shared_ptr<SVTextObject> textObject() const;
    std::shared_ptr<SVSlideObject> slideObject() const;

    // Written on the main thread and on the thread that renders; the last writer wins.
    bool isTokenDetected() const;
    void setTokenDetected(bool detected);
    // Every subscription that watches the text or the value's source.
    std::vector<platform::Cancellable> &observers() { return m_observers; }
    bool isInstalled() const { return !m_observers.empty(); }

    // Installs at every did-open notification of the document (of any document without one).
    void installObserversAfterOpeningDocument();
    // (Re)creates the subscriptions: the text, then each family's value source.
    virtual void installObservers();
    virtual void checkForTokens();
    // On the main thread, once the text's edit has been checked again for the tokens (checkForTokens alone
    // also runs on the thread that renders).
    virtual void tokensRechecked();
    // Whether the layer's text holds one of the token texts, literally and case-sensitively.
    bool textContainsTokens() const;
    // Passed on to the layer only while a token is present.
    void setNeedsUpdateBitmapImage(std::chrono::milliseconds delay = defaultUpdateDelay);
    // Replaces every token text in the text by the value, computed once. One pass from left to right that
    // continues after each inserted value, so a value holding a token text is never replaced again.
    virtual void replaceTokenStrings(SVAttributedString &text);
    virtual QString renderedStringForTokenString() const { return QString(); }

    // The distinct texts under the key (a text or a list of texts) of the objects, in ascending order.
    static QStringList values(const QString &key, const std::vector<std::shared_ptr<SVMediaObject>> &objects);

    void didSetDocument() override;
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void documentWillClose() override;
    bool requiresPersistentUUID() const override { return false; }

protected:
    template <class Self> std::weak_ptr<Self> weakSelf() { return std::static_pointer_cast<Self>(shared_from_this()); }
    // A subscription to a notification from `object` (any sender when null), handled on the posting thread.
    platform::Cancellable observeNotification(const QString &name, const void *object,
                                              std::function<void(const platform::Notification &)> handler);
    // The same, folded: the handler runs once posts have stopped for the interval (0: within one turn).
    platform::Cancellable observeNotificationDebounced(const QString &name, std::chrono::milliseconds interval,
                                                       std::function<void()> handler);
    // Credit changes of the slideshow's items come in bursts (opening, importing): once they have stopped
    // for two seconds, a text showing the token renders at once. Only a text showing the token subscribes,
    // from when its text is found to show it: every paste or import posts the notification once, and a long
    // show's texts would each be asked, to do nothing, for every one.
    void observeCreditsNotification(const QString &name);
    static constexpr std::chrono::milliseconds creditsDebounce{2000};

private:
    // Ends every subscription that watches the text or the value's source.
    void stopObserving();
    void followCredits();

    TokenStrings m_tokenStrings;
    std::atomic<bool> m_isTokenDetected = false;
    platform::Cancellable m_documentDidOpenObserver;
    std::vector<platform::Cancellable> m_observers;
    // The credits notification the observer's family watches (none when empty), and its subscription while
    // the text shows the token.
    QString m_creditsNotification;
    platform::Cancellable m_creditsObserver;
};

// The class-level members every leaf of the tree shares; its token texts and display name are in the
// table of the class tree (SVTextTokenObserverClasses.cpp).
template <class Self, class Base> class SVTextTokenObserverLeaf : public Base {
public:
    explicit SVTextTokenObserverLeaf(const std::shared_ptr<SVDocument> &document)
        : Base(document, Self::classInfo().tokenStrings)
    {
    }
    static const SVTextTokenObserver::ClassInfo &classInfo() { return SVTextTokenObserver::classInfoOf(typeid(Self)); }
    const SVTextTokenObserver::ClassInfo &info() const override { return Self::classInfo(); }
    static SVTextTokenObserver::Pointer make(const std::shared_ptr<SVDocument> &document)
    {
        return SVModelObject::make<Self>(document);
    }
};
