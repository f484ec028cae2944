// A project header in angle brackets is a fault even where the room is allowed.
#include <core/fprop.h>
#include <sys/stat.h>
