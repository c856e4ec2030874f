// "Add Non-graphical Information": writing the stored IFC data onto the elements.
#include "ZunPlugin.h"

void PropagateIFCData() {}
