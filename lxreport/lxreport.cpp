// The shared library is the static layers linked whole; this file only gives it a body.
#include "export/startup.h"
