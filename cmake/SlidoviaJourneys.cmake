# What the journey tests need beside the program: a virtual X server, a window manager, and Xlib with the
# XTest extension to drive them (scripts/install-deps installs them all).
find_package(X11 REQUIRED)
if(NOT X11_XTest_FOUND)
  message(FATAL_ERROR "the journey tests need the XTest library (libxtst-dev)")
endif()
find_program(SLIDOVIA_XVFB Xvfb REQUIRED)
find_program(SLIDOVIA_OPENBOX openbox REQUIRED)
