// TEMPORARY: stb_truetype and stb_image implementations for the UI until the renderer's implementation
// unit in engine/third_party lands. Delete this file then (two definitions of the stb functions would
// not link); nothing else refers to it. Defining GEARKEEP_STB_ELSEWHERE drops it without deleting.
#ifndef GEARKEEP_STB_ELSEWHERE

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#endif
