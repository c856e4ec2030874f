#include "ElementComposite.h"

namespace {

const CompositeElementKind kKinds[] = {
    {API_WallID, 1},
    {API_SlabID, 2},
    {API_RoofID, 4},
    {API_ShellID, 8},
};

}  // namespace

const CompositeElementKind* CompositeKindOf(API_ElemTypeID type) {
    for (const CompositeElementKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

CompositeFields CompositeFieldsOf(API_Element& element) {
    switch (element.header.typeID) {
        case API_WallID: return {&element.wall.modelElemStructureType, &element.wall.composite};
        case API_SlabID: return {&element.slab.modelElemStructureType, &element.slab.composite};
        case API_RoofID:
            return {&element.roof.shellBase.modelElemStructureType, &element.roof.shellBase.composite};
        case API_ShellID:
            return {&element.shell.shellBase.modelElemStructureType, &element.shell.shellBase.composite};
        default: return {nullptr, nullptr};
    }
}
