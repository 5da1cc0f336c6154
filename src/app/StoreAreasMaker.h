#pragma once
// The program's store controllers and receive run for a window, each made with the ports and the
// other areas it needs.

#include "frame/widgets/StoreAreas.h"

namespace app {

frame::StoreAreasPtr MakeStoreAreas(frame::StoreAreaWiring& wiring);

} // namespace app
