/* stb's image reading and writing for the phone build (Debian's libstb carries them compiled on
   the desktop). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
