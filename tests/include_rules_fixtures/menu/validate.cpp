// menu/ may read no header of image/: an entry rule belongs to menu/.
#include "image/image_assembly.h"
#include "core/fprop.h"
