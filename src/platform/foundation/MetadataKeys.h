#pragma once

#include <QLatin1String>

namespace platform::metadata {

// The top-level keys of a layer's metadata dictionary beside the image-file dictionaries "{Exif}", "{IPTC}"
// and "{TIFF}": whoever fills a layer's metadata and whoever reads it (the text tokens) use these.
// An array of strings: the image's authors, the first is the main one.
inline constexpr QLatin1String authorsKey{"authors"};
// An array of strings: the web addresses of the authors, in the order of the authors.
inline constexpr QLatin1String authorAddressesKey{"authorAddresses"};
// A string: the copyright notice.
inline constexpr QLatin1String copyrightKey{"copyright"};
// An array of strings: the addresses the file was downloaded from, the first is the main one.
inline constexpr QLatin1String whereFromsKey{"whereFroms"};
// A string in the EXIF form "yyyy:MM:dd HH:mm:ss": when the picture was taken.
inline constexpr QLatin1String exifCaptureDateKey{"exifCaptureDate"};

// The image-file dictionaries and their entries, named as image files name them.
inline constexpr QLatin1String exifDictionary{"{Exif}"};
inline constexpr QLatin1String iptcDictionary{"{IPTC}"};
inline constexpr QLatin1String tiffDictionary{"{TIFF}"};

} // namespace platform::metadata
