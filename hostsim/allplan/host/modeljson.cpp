#include "modeljson.h"

#include <cmath>
#include <map>

#include "allplan/hoststate.h"
#include "allplan/noi_arch.h"
#include "shared/scenarioread.h"
#include "text.h"

namespace allplanhost {

namespace {

using rapidjson::Value;

struct ModelError {
    std::string text;
};

// A member of the wrong kind is an error naming it; a missing one gives the fallback.
std::wstring wideMember(const Value& v, const char* name, const std::wstring& fallback = L"") {
    return hostsim::json::member(v, name) != nullptr ? fromUtf8(hostsim::json::text(v, name)) : fallback;
}
int intMember(const Value& v, const char* name, int fallback) { return hostsim::json::integer(v, name, fallback); }
double doubleMember(const Value& v, const char* name, double fallback) {
    return hostsim::json::number(v, name, fallback);
}
const Value* member(const Value& v, const char* name) { return hostsim::json::member(v, name); }
const Value* objectMember(const Value& v, const char* name) { return hostsim::json::object(v, name); }
const Value* arrayMember(const Value& v, const char* name) { return hostsim::json::array(v, name); }

// ---- reading ----------------------------------------------------------------------------

CNOI_SmartPtr<CNOI_FreeAttribute> readAttribute(const Value& a) {
    hostsim::knownMembers(a, "a free attribute", {"number", "kind", "value"});
    if (!a.HasMember("number") || !a["number"].IsInt())
        throw ModelError{"a free attribute needs an integer \"number\""};
    int number = a["number"].GetInt();
    std::string kind = a.HasMember("kind") && a["kind"].IsString() ? a["kind"].GetString() : "";
    const Value* value = member(a, "value");
    if (kind == "int" && value && value->IsInt())
        return CNOI_FreeIntAttribute::CreateObj(number, value->GetInt());
    if (kind == "enum" && value && value->IsInt())
        return CNOI_FreeEnumAttribute::CreateObj(number, value->GetInt());
    if (kind == "double" && value && value->IsNumber())
        return CNOI_FreeDoubleAttribute::CreateObj(number, value->GetDouble());
    if (kind == "string" && value && value->IsString())
        return CNOI_FreeStringAttribute::CreateObj(
            number, fromUtf8(hostsim::json::textOf(*value, "free attribute " + std::to_string(number))));
    throw ModelError{"free attribute " + std::to_string(number) +
                     ": \"kind\" int, enum, double or string with a matching \"value\""};
}

CNOI_SmartPtr<CNOI_FreeAttributesStyle> readFreeAttributes(const Value& sets) {
    if (sets.IsNull()) return nullptr;
    if (!sets.IsArray()) throw ModelError{"\"freeAttributes\" is an array of sets or null"};
    CNOI_FreeAttributeSetList list;
    for (const Value& s : sets.GetArray()) {
        hostsim::knownMembers(s, "a free-attribute set",
                              {"layerNumber", "macroType", "programType", "attrCategory", "attributes"});
        auto set = CNOI_FreeAttributeSet::CreateObj();
        set->LayerNumber(intMember(s, "layerNumber", 0));
        set->MacroType(hostsim::json::unsignedInteger(s, "macroType", 0));
        set->ProgramType(intMember(s, "programType", 0));
        set->AttrCategory(intMember(s, "attrCategory", 0));
        CNOI_FreeAttributeList attributes;
        if (const Value* a = member(s, "attributes")) {
            if (!a->IsArray()) throw ModelError{"\"attributes\" is an array"};
            for (const Value& entry : a->GetArray()) attributes.push_back(readAttribute(entry));
        }
        set->SetAttributes(attributes);
        list.push_back(set);
    }
    auto style = CNOI_FreeAttributesStyle::CreateObj();
    style->SetAttributeSets(list);
    return style;
}

void readCommonStyle(const Value& v, CNOI_CommonStyle& s) {
    hostsim::knownMembers(v, "\"commonStyle\"", {"pen", "stroke", "layer", "color"});
    s.Pen(intMember(v, "pen", s.Pen()));
    s.Stroke(intMember(v, "stroke", s.Stroke()));
    s.Layer(intMember(v, "layer", s.Layer()));
    s.Color(intMember(v, "color", s.Color()));
}

void readLevel(const Value& v, CNOI_HeightDefinitionLevelStyle& level) {
    hostsim::knownMembers(v, "a height level", {"offset", "meaning", "method", "planeCutting"});
    auto r = level.RelationToPlane();
    r->OffsetValue(doubleMember(v, "offset", 0.0));
    r->HeightReferenceMeaning(CNOI_EnumHeightMeaning(intMember(v, "meaning", 0)));
    r->HeightMeasureMethod(CNOI_EnumHeightMeasureMethod(intMember(v, "method", 0)));
    if (const Value* p = objectMember(v, "planeCutting")) {
        hostsim::knownMembers(*p, "\"planeCutting\"", {"maxHeight", "modelling"});
        auto rule = CNOI_PlaneCuttingRuleStyle::CreateObj();
        rule->MaxHeight(doubleMember(*p, "maxHeight", 0.0));
        rule->ElementToPlaneModelling(CNOI_EnumElementToPlaneModeling(intMember(*p, "modelling", 0)));
        level.PlaneCuttingRule(rule);
    }
}

void readMaterialStyles(const Value& v, CNOI_ArchMaterialObject& o) {
    if (const Value* a = objectMember(v, "areaPaint")) {
        hostsim::knownMembers(*a, "\"areaPaint\"", {"id", "backgroundColorId", "flag"});
        auto s = o.GetAreaPaintStyle();
        s->Id(hostsim::json::unsignedInteger(*a, "id", 0));
        s->BackgroundColorId(hostsim::json::unsignedInteger(*a, "backgroundColorId", 0));
        s->AreaPaintStyleFlag(CNOI_EnumAreaPaintStyleFlag(intMember(*a, "flag", 0)));
    }
    if (const Value* a = member(v, "architecture")) {
        if (a->IsNull()) {
            o.SetArchitectureStyle(nullptr);
        } else {
            hostsim::knownMembers(*a, "\"architecture\"", {"material", "billingCategory", "craft", "priority"});
            auto s = o.GetArchitectureStyle();
            s->Material(wideMember(*a, "material"));
            s->BillingCategory(intMember(*a, "billingCategory", 0));
            s->Craft(intMember(*a, "craft", 0));
            s->Priority(intMember(*a, "priority", 0));
        }
    }
}

// How deep objects may own objects (a room its surfaces, a wall its layers): the host walks
// the model by recursion, so a scenario's depth is bounded rather than left to the stack.
constexpr int kMaxObjectDepth = 32;

CNOI_SmartPtr<CNOI_DBObject> readObject(const Value& v, int depth);

// Every object class a scenario may hold: how it is made and the members beyond those of
// every object.
struct ObjectClass {
    const char* name;
    CNOI_SmartPtr<CNOI_DBObject> (*make)();
    std::vector<std::string_view> members;
};

const std::vector<std::string_view> kObjectMembers = {"class", "id", "active", "commonStyle",
                                                      "freeAttributes", "geometry", "owned"};

const ObjectClass kObjectClasses[] = {
    {"CNOI_ArchWall", [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchWall::CreateObj()); }, {"layers"}},
    {"CNOI_ArchWallLayer", [] { return CNOI_SmartPtr<CNOI_DBObject>(new CNOI_ArchWallLayer); },
     {"areaPaint", "architecture", "depth", "interaction", "heightDefinition"}},
    {"CNOI_ArchRoom", [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchRoom::CreateObj()); }, {}},
    {"CNOI_ArchRoofSlab", [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchRoofSlab::CreateObj()); },
     {"areaPaint", "architecture", "thickness", "bottomEnding", "topEnding"}},
    {"CNOI_ArchCeilingSurface",
     [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchCeilingSurface::CreateObj()); }, {}},
    {"CNOI_ArchFloorSurface", [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchFloorSurface::CreateObj()); },
     {}},
    {"CNOI_ArchVerticalSurface",
     [] { return CNOI_SmartPtr<CNOI_DBObject>(CNOI_ArchVerticalSurface::CreateObj()); }, {}},
};

// Makes the object of the value's class after checking its members.
CNOI_SmartPtr<CNOI_DBObject> makeObject(const Value& v) {
    const std::string cls = v["class"].GetString();
    for (const ObjectClass& c : kObjectClasses) {
        if (cls != c.name) continue;
        std::vector<std::string_view> members = kObjectMembers;
        members.insert(members.end(), c.members.begin(), c.members.end());
        hostsim::knownMembers(v, "an object of class " + cls, members);
        return c.make();
    }
    throw ModelError{"unknown object class \"" + cls + "\""};
}

CNOI_SmartPtr<CNOI_DBObject> readObject(const Value& v, int depth) {
    if (depth > kMaxObjectDepth)
        throw ModelError{"model objects own objects at most " + std::to_string(kMaxObjectDepth) + " deep"};
    if (!v.IsObject() || !v.HasMember("class") || !v["class"].IsString())
        throw ModelError{"a model object needs a \"class\" string"};
    CNOI_SmartPtr<CNOI_DBObject> o = makeObject(v);
    if (const Value* id = member(v, "id")) {
        if (!id->IsUint()) throw ModelError{"\"id\" is an integer of 0 or more"};
        o->SetElementId(id->GetUint());
        if (id->GetUint() >= State().nextElementId) State().nextElementId = id->GetUint() + 1;
    }
    o->SetActive(hostsim::json::flag(v, "active", o->IsActive()));
    if (const Value* c = member(v, "commonStyle")) readCommonStyle(*c, *o->GetCommonStyle());
    if (const Value* f = member(v, "freeAttributes")) o->SetFreeAttributesStyle(readFreeAttributes(*f));
    if (const Value* g = arrayMember(v, "geometry")) {
        auto geometry = CNOI_Geometry::CreateObj();
        for (const Value& p : g->GetArray()) {
            if (!p.IsArray() || p.Size() < 2 || p.Size() > 3 || !p[0].IsNumber() || !p[1].IsNumber() ||
                (p.Size() > 2 && !p[2].IsNumber()))
                throw ModelError{"a point of \"geometry\" is [x, y] or [x, y, z]"};
            geometry->points.push_back({p[0].GetDouble(), p[1].GetDouble(), p.Size() > 2 ? p[2].GetDouble() : 0.0});
        }
        o->SetGeometry(geometry);
    }
    if (auto* m = dynamic_cast<CNOI_ArchMaterialObject*>(o.get())) readMaterialStyles(v, *m);
    if (auto* layer = dynamic_cast<CNOI_ArchWallLayer*>(o.get())) {
        layer->LayerStyle()->Depth(doubleMember(v, "depth", 0.0));
        layer->ConnectorStyle()->Interaction(CNOI_EnumInteractionMode(intMember(v, "interaction", 0)));
        if (const Value* h = objectMember(v, "heightDefinition")) {
            hostsim::knownMembers(*h, "\"heightDefinition\"", {"top", "bottom"});
            auto style = layer->GetHeightDefinitionStyle();
            for (const char* which : {"top", "bottom"}) {
                const Value* l = member(*h, which);
                if (!l || l->IsNull()) continue;
                auto level = CNOI_HeightDefinitionLevelStyle::CreateObj();
                readLevel(*l, *level);
                if (which[0] == 't') style->TopLevel(level); else style->BottomLevel(level);
            }
        }
    }
    if (auto* slab = dynamic_cast<CNOI_ArchRoofSlab*>(o.get())) {
        slab->Style()->Thickness(doubleMember(v, "thickness", 0.0));
        slab->Style()->BottomEnding(intMember(v, "bottomEnding", 0));
        slab->Style()->TopEnding(intMember(v, "topEnding", 0));
    }
    if (auto* wall = dynamic_cast<CNOI_ArchWall*>(o.get())) {
        if (const Value* l = arrayMember(v, "layers")) {
            CNOI_ArchWallLayerList layers;
            for (const Value& entry : l->GetArray()) {
                auto layer = CNOI_DynamicCast<CNOI_ArchWallLayer>(readObject(entry, depth + 1));
                if (!layer) throw ModelError{"a wall's \"layers\" hold CNOI_ArchWallLayer objects"};
                layers.push_back(layer);
            }
            wall->SetWallLayers(layers);
        }
    }
    if (const Value* owned = arrayMember(v, "owned"))
        for (const Value& entry : owned->GetArray()) o->AddOwnedObject(readObject(entry, depth + 1));
    return o;
}

// ---- writing ----------------------------------------------------------------------------

void key(JsonWriter& out, const char* name) { out.Key(name); }
// A number that JSON cannot hold (NaN, infinity) is written as null.
void number(JsonWriter& out, double value) {
    if (std::isfinite(value))
        out.Double(value);
    else
        out.Null();
}
void text(JsonWriter& out, const std::wstring& value) {
    std::string bytes = toUtf8(value);
    out.String(bytes.c_str(), static_cast<rapidjson::SizeType>(bytes.size()));
}

void writeFreeAttributes(JsonWriter& out, const CNOI_SmartPtr<CNOI_FreeAttributesStyle>& style) {
    if (!style) {
        out.Null();
        return;
    }
    out.StartArray();
    for (const auto& set : style->GetAttributeSets()) {
        if (!set) {
            out.Null();
            continue;
        }
        out.StartObject();
        key(out, "layerNumber"); out.Int(set->LayerNumber());
        key(out, "macroType"); out.Uint(set->MacroType());
        key(out, "programType"); out.Int(set->ProgramType());
        key(out, "attrCategory"); out.Int(set->AttrCategory());
        key(out, "attributes");
        out.StartArray();
        for (const auto& a : set->GetAllAttributes()) {
            out.StartObject();
            key(out, "number"); out.Int(a->Number());
            key(out, "kind");
            switch (a->GetKind()) {
                case CNOI_FreeAttribute::Kind::Int:
                    out.String("int"); key(out, "value");
                    out.Int(static_cast<const CNOI_FreeIntAttribute&>(*a).Value());
                    break;
                case CNOI_FreeAttribute::Kind::Enum:
                    out.String("enum"); key(out, "value");
                    out.Int(static_cast<const CNOI_FreeEnumAttribute&>(*a).Value());
                    break;
                case CNOI_FreeAttribute::Kind::Double:
                    out.String("double"); key(out, "value");
                    number(out, static_cast<const CNOI_FreeDoubleAttribute&>(*a).Value());
                    break;
                case CNOI_FreeAttribute::Kind::String:
                    out.String("string"); key(out, "value");
                    text(out, static_cast<const CNOI_FreeStringAttribute&>(*a).Value());
                    break;
            }
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
}

void writeLevel(JsonWriter& out, const CNOI_SmartPtr<CNOI_HeightDefinitionLevelStyle>& level) {
    if (!level) {
        out.Null();
        return;
    }
    out.StartObject();
    if (auto r = level->RelationToPlane()) {
        key(out, "offset"); number(out, r->OffsetValue());
        key(out, "meaning"); out.Int(r->HeightReferenceMeaning().GetValue());
        key(out, "method"); out.Int(r->HeightMeasureMethod().GetValue());
    }
    key(out, "planeCutting");
    if (auto rule = level->PlaneCuttingRule()) {
        out.StartObject();
        key(out, "maxHeight"); number(out, rule->MaxHeight());
        key(out, "modelling"); out.Int(rule->ElementToPlaneModelling().GetValue());
        out.EndObject();
    } else {
        out.Null();
    }
    out.EndObject();
}

void writeObject(JsonWriter& out, const CNOI_SmartPtr<CNOI_DBObject>& o) {
    if (!o) {
        out.Null();
        return;
    }
    out.StartObject();
    key(out, "class"); text(out, o->GetNOIClassName());
    key(out, "id"); out.Uint(o->GetNOI_UUID().ElementId());
    key(out, "active"); out.Bool(o->IsActive());
    key(out, "writes"); out.Int(o->WriteCount());
    key(out, "updates"); out.Int(o->UpdateCount());
    key(out, "commonStyle");
    if (auto c = o->GetCommonStyle()) {
        out.StartObject();
        key(out, "pen"); out.Int(c->Pen());
        key(out, "stroke"); out.Int(c->Stroke());
        key(out, "layer"); out.Int(c->Layer());
        key(out, "color"); out.Int(c->Color());
        key(out, "initialised"); out.Bool(c->Initialised());
        out.EndObject();
    } else {
        out.Null();
    }
    key(out, "geometry");
    out.StartArray();
    if (auto g = o->GetGeometry())
        for (const auto& p : g->points) {
            out.StartArray(); number(out, p.x); number(out, p.y); number(out, p.z); out.EndArray();
        }
    out.EndArray();
    key(out, "freeAttributes"); writeFreeAttributes(out, o->GetFreeAttributesStyle());
    if (auto* m = dynamic_cast<const CNOI_ArchMaterialObject*>(o.get())) {
        key(out, "areaPaint");
        if (auto a = m->GetAreaPaintStyle()) {
            out.StartObject();
            key(out, "id"); out.Uint(a->Id());
            key(out, "backgroundColorId"); out.Uint(a->BackgroundColorId());
            key(out, "flag"); out.Int(a->AreaPaintStyleFlag().GetValue());
            out.EndObject();
        } else {
            out.Null();
        }
        key(out, "architecture");
        if (auto a = m->GetArchitectureStyle()) {
            out.StartObject();
            key(out, "material"); text(out, a->Material());
            key(out, "billingCategory"); out.Int(a->BillingCategory());
            key(out, "craft"); out.Int(a->Craft());
            key(out, "priority"); out.Int(a->Priority());
            out.EndObject();
        } else {
            out.Null();
        }
    }
    if (auto* layer = dynamic_cast<const CNOI_ArchWallLayer*>(o.get())) {
        key(out, "depth"); number(out, layer->LayerStyle()->Depth());
        key(out, "interaction"); out.Int(layer->ConnectorStyle()->Interaction().GetValue());
        key(out, "heightDefinition");
        if (auto h = layer->GetHeightDefinitionStyle()) {
            out.StartObject();
            key(out, "top"); writeLevel(out, h->TopLevel());
            key(out, "bottom"); writeLevel(out, h->BottomLevel());
            out.EndObject();
        } else {
            out.Null();
        }
    }
    if (auto* slab = dynamic_cast<const CNOI_ArchRoofSlab*>(o.get())) {
        key(out, "thickness"); number(out, slab->Style()->Thickness());
        key(out, "bottomEnding"); out.Int(slab->Style()->BottomEnding());
        key(out, "topEnding"); out.Int(slab->Style()->TopEnding());
    }
    if (auto* wall = dynamic_cast<const CNOI_ArchWall*>(o.get())) {
        key(out, "layers");
        out.StartArray();
        for (const auto& l : wall->GetWallLayers()) writeObject(out, l);
        out.EndArray();
    }
    key(out, "owned");
    out.StartArray();
    for (const auto& owned : o->GetOwnedObjects()) writeObject(out, owned);
    out.EndArray();
    out.EndObject();
}

}  // namespace

bool readModel(const Value& model, std::string& error) {
    try {
        hostsim::knownMembers(model, "\"model\"", {"document", "favoriteFolder", "objects"});
        HostState& s = State();
        s.documentFileName = wideMember(model, "document", s.documentFileName);
        if (const Value* objects = member(model, "objects")) {
            if (!objects->IsArray()) throw ModelError{"\"objects\" is an array"};
            for (const Value& v : objects->GetArray()) s.objects.push_back(readObject(v, 1));
        }
        return true;
    } catch (const ModelError& e) {
        error = e.text;
        return false;
    } catch (const hostsim::ScenarioError& e) {
        error = e.what();
        return false;
    }
}

void writeModel(JsonWriter& out) {
    const HostState& s = State();
    out.StartObject();
    key(out, "document"); text(out, s.documentFileName);
    key(out, "favoriteFolder"); text(out, s.favoriteProjectPath);
    key(out, "objects");
    out.StartArray();
    for (const auto& o : s.objects) writeObject(out, o);
    out.EndArray();
    out.EndObject();
}

void writeRecords(JsonWriter& out) {
    const HostState& s = State();
    key(out, "messageBoxes");
    out.StartArray();
    for (const auto& b : s.messageBoxes) {
        out.StartObject();
        key(out, "text"); text(out, b.text);
        key(out, "type"); out.Uint(b.type);
        key(out, "helpId"); out.Uint(b.helpId);
        out.EndObject();
    }
    out.EndArray();
    key(out, "errorDialogs");
    out.StartArray();
    for (const auto& d : s.errorDialogs) {
        out.StartObject();
        key(out, "appName"); text(out, d.appName);
        key(out, "text"); text(out, d.text);
        key(out, "report"); text(out, d.report);
        key(out, "resourceModule"); text(out, d.resourceModule);
        out.EndObject();
    }
    out.EndArray();
    key(out, "inputFunctions");
    out.StartArray();
    for (const auto& f : s.inputFunctions) out.Text(f);  // names the plug-in gives
    out.EndArray();
    key(out, "selectionPrompts");
    out.StartArray();
    for (const auto& p : s.selectionPrompts) text(out, p);
    out.EndArray();
    key(out, "database");
    out.StartObject();
    key(out, "opened"); out.Int(s.databasesOpened);
    key(out, "closed"); out.Int(s.databasesClosed);
    key(out, "emptyCloses"); out.Int(s.emptyCloses);
    key(out, "transactionsStarted"); out.Int(s.transactionsStarted);
    key(out, "commits"); out.Int(s.commits);
    key(out, "aborts"); out.Int(s.aborts);
    key(out, "objectsWritten"); out.Int(s.objectsWritten);
    out.EndObject();
    key(out, "liveObjects"); out.Int64(LiveObjectCount());
    key(out, "modelObjects"); out.Int64(ModelObjectCount());
    key(out, "lifecycle");
    out.StartArray();
    for (const auto& l : s.lifecycle) out.String(l.c_str());
    out.EndArray();
}

}  // namespace allplanhost
