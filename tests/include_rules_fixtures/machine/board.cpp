// The machine may read the loader layout of the image format, and only it.
#include "image_format/loader_layout.h"
#include "image_format/bank_buffer.h"
