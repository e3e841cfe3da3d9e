/* The one implementation unit of stb_truetype (the UI's glyph atlas). */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
