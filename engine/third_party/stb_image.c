/* The one implementation unit of stb_image in the game (phones ship no libstb). PNG is all we load;
   the other decoders stay out to keep the attack surface and the binary small. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
