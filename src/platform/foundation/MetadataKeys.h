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

// The facts a file's information shows, as its readers fill them and a caller may pass them.
// A string: a description of the picture or movie.
inline constexpr QLatin1String descriptionKey{"description"};
// An integer: the file's size in bytes.
inline constexpr QLatin1String fileSizeKey{"fileSize"};
// A date, or a string in the EXIF or ISO form: when the file was made.
inline constexpr QLatin1String creationDateKey{"creationDate"};
// Reals: the f-number and the exposure time in seconds of a photo.
inline constexpr QLatin1String exifApertureKey{"exifAperture"};
inline constexpr QLatin1String exifExposureTimeKey{"exifExposureTime"};
// Integers: the stored pixel size of a movie.
inline constexpr QLatin1String widthKey{"width"};
inline constexpr QLatin1String heightKey{"height"};
// Reals: the length in seconds and the frames a second.
inline constexpr QLatin1String durationKey{"duration"};
inline constexpr QLatin1String fpsKey{"fps"};
// A string: the kind of file, as the desktop names it.
inline constexpr QLatin1String kindKey{"kind"};
// Strings: the decoder names of the first video and audio streams ("h264", "aac"), and the video
// profile's name ("HQ") where the codec has profiles.
inline constexpr QLatin1String videoCodecKey{"videoCodec"};
inline constexpr QLatin1String videoProfileKey{"videoProfile"};
inline constexpr QLatin1String audioCodecKey{"audioCodec"};
// Strings: a song's title, album, genre, tempo, key and meter.
inline constexpr QLatin1String titleKey{"title"};
inline constexpr QLatin1String albumKey{"album"};
inline constexpr QLatin1String genreKey{"genre"};
inline constexpr QLatin1String tempoKey{"tempo"};
inline constexpr QLatin1String keySignatureKey{"keySignature"};
inline constexpr QLatin1String timeSignatureKey{"timeSignature"};
// Integers: samples a second, channels and kilobits a second of the first sound; a string: how its
// channels are arranged ("mono", "stereo", "5.1").
inline constexpr QLatin1String audioSampleRateKey{"audioSampleRate"};
inline constexpr QLatin1String audioChannelCountKey{"audioChannelCount"};
inline constexpr QLatin1String audioChannelLayoutKey{"audioChannelLayout"};
inline constexpr QLatin1String audioBitRateKey{"audioBitRate"};

// The image-file dictionaries and their entries, named as image files name them.
inline constexpr QLatin1String exifDictionary{"{Exif}"};
inline constexpr QLatin1String iptcDictionary{"{IPTC}"};
inline constexpr QLatin1String tiffDictionary{"{TIFF}"};

} // namespace platform::metadata
