# Every outside library comes from Debian's packages (scripts/install-deps).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Concurrent Multimedia Network WebSockets PrintSupport DBus
  TextToSpeech)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-qt6)
# The sound output's client of the sound server, which finds a restarted server again.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
# Without its -D_REENTRANT (no effect with today's C library), which would keep platform_media from the shared
# precompiled header.
set_property(TARGET PkgConfig::PULSE PROPERTY INTERFACE_COMPILE_OPTIONS "")
# KissFFT's real transform in single precision (kissfft::kissfft-float; only the shared library is packaged).
find_package(kissfft CONFIG REQUIRED COMPONENTS SHARED float)
# QR codes of the remote control's addresses.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
