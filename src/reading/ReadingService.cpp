#include "reading/ReadingService.h"
