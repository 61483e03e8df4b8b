/* The Ogg Vorbis decoder from Debian's libstb-dev, compiled once here. This file is built
   with warnings off (third-party code); only ogg_reader.cpp calls into it. */
#include <stb_vorbis.h>
