# What the journey tests need beside the program: a virtual X server and a window manager (scripts/install-deps
# installs them; Xlib with the XTest extension, which drives them, is looked for with the display tests').
find_program(SLIDOVIA_XVFB Xvfb REQUIRED)
find_program(SLIDOVIA_OPENBOX openbox REQUIRED)
