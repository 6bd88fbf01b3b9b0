/* The PNG writer of stb (the screenshot and "Save picture"), compiled once for the web build;
   the desktop build links Debian's libstb instead. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
