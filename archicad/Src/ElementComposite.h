// The element kinds that take a composite (walls, slabs, roofs and shells): the usage bit
// of the composite that each needs and where its record keeps the structure.
#pragma once

#include "acapi/ACAPinc.h"

struct CompositeElementKind {
    API_ElemTypeID type;
    Int16 usageBit;  // the composite's header flag: walls 1, slabs 2, roofs 4, shells 8
};

// The kind of an element type; nullptr for any other type.
const CompositeElementKind* CompositeKindOf(API_ElemTypeID type);

// The structure kind and the composite index of an element of one of these kinds (by the
// record's type; a roof or a shell keeps them in its shell part); both nullptr otherwise.
struct CompositeFields {
    API_ModelElemStructureType* structure;
    Int16* composite;
};
CompositeFields CompositeFieldsOf(API_Element& element);
