// The PNG decoder's code, built with the fuzz target's instrumentation.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
