#pragma once

#include "SVTextTokenObserver.h"

#include "platform/coding/PlistDictionary.h"

#include <mutex>
#include <optional>

class SVVisualObject;

// Facts of the picture a text lies on: the nearest image, video or placeholder layer below the text in its
// slide's layer order. Its stored metadata is read, else the metadata of its working file. Moving layers
// re-targets the text at once; changes of the picture's metadata are not followed. Every missing piece
// gives the empty string.
class SVTextTokenObserverImageMetadata : public SVTextTokenObserver {
public:
    using SVTextTokenObserver::SVTextTokenObserver;

    // The cached target, else a new search (repeated while none is found).
    std::shared_ptr<SVVisualObject> targetVisualObject() const;
    std::shared_ptr<SVVisualObject> cachedTargetVisualObject() const;
    void setCachedTargetVisualObject(std::shared_ptr<SVVisualObject> target);
    // Read anew at every call.
    platform::PlistDictionary metadata() const;
    void installObservers() override;

    // Along a dot-separated path of nested dictionaries; none when a step is missing.
    static const platform::PlistValue *valueForKeyPath(const platform::PlistDictionary &dictionary,
                                                       const QString &keyPath);
    static std::optional<QString> stringForKeyPath(const platform::PlistDictionary &dictionary, const QString &keyPath);
    // Integers and reals; none for other types and values that are not finite.
    static std::optional<double> doubleForKeyPath(const platform::PlistDictionary &dictionary, const QString &keyPath);
    // The first element of an array of strings; none when absent, of another type or empty.
    static std::optional<QString> firstStringForKey(const platform::PlistDictionary &dictionary, const QString &key);

    // The text of each value kind; empty for values that cannot be shown (zero or negative exposure, values
    // beyond 64-bit integers, …).
    static QString exposureTimeText(double seconds);
    static QString apertureText(double value);
    static QString focalLengthText(double millimetres);
    static QString isoText(const platform::PlistValue &ratings);
    // From the EXIF form "yyyy:MM:dd HH:mm:ss"; empty when it does not parse.
    static QString captureDateText(const QString &exifDate);
    static QString captureTimeText(const QString &exifDate);

    // Reads a file's metadata as layers store it (the image metadata reader of the media layer).
    static platform::PlistDictionary metadataOfFile(const QString &path);

protected:
    std::optional<QString> metadataString(const QString &keyPath) const;
    std::optional<double> metadataDouble(const QString &keyPath) const;

private:
    // Written by the thread that renders and by the layer-list trigger.
    mutable std::mutex m_targetLock;
    mutable std::shared_ptr<SVVisualObject> m_targetVisualObject;
};

// The first of the picture's authors.
class SVTextTokenObserverImageAuthor final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageAuthor, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The picture's copyright notice.
class SVTextTokenObserverImageCopyright final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageCopyright, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The first address the picture was downloaded from.
class SVTextTokenObserverImageURL final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageURL, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The name of the original file, with its extension.
class SVTextTokenObserverImageFilename final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageFilename, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The IPTC object name.
class SVTextTokenObserverImageTitle final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageTitle, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The IPTC caption, else the TIFF image description.
class SVTextTokenObserverImageCaption final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageCaption, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The day the picture was taken, in the medium date style.
class SVTextTokenObserverImageCaptureDate final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageCaptureDate, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// The time the picture was taken, in the short time style.
class SVTextTokenObserverImageCaptureTime final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageCaptureTime, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// "1/250s" below a second, "2.5s" from a second up.
class SVTextTokenObserverImageExposureTime final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageExposureTime, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// "f8", "f5.6".
class SVTextTokenObserverImageAperture final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageAperture, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// "50mm", the 35-millimetre equivalent when known.
class SVTextTokenObserverImageFocalLength final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageFocalLength, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};

// "ISO 200".
class SVTextTokenObserverImageISO final
    : public SVTextTokenObserverLeaf<SVTextTokenObserverImageISO, SVTextTokenObserverImageMetadata> {
public:
    using SVTextTokenObserverLeaf::SVTextTokenObserverLeaf;
    QString renderedStringForTokenString() const override;
};
