#!/usr/bin/env python3
"""Writes the generated seeds of the fuzz targets into fuzz/corpus/<target>/ (files named
"gen-..."): one run of each host's handlers per failure switch, the question and both
answers, the object selection, large messages (64 KB and more) and deeply nested ones. The
step bytes are those of fuzz/fuzz_support.h and of each target's file. Run it again after
changing a target's steps; the hand-written seeds beside them stay as they are."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = b"\xff"
DEPTH = 100_000  # nesting of the deep seeds


def message(command, kind, data, options=None):
    root = {"command": command, "type": kind, "data": data}
    if options is not None:
        root["options"] = options
    return b"purejson|" + json.dumps(root, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def invalid_utf8(text):
    # The message's first "\u00e1" becomes a byte that starts no UTF-8 character.
    return text.replace("\u00e1".encode("utf-8"), b"\xe1", 1)


def steps(*parts):
    return SEP.join(parts)


def deep_message(kind, name):
    # A member nested DEPTH arrays deep beside the members the handlers read.
    head = message("insert", kind, {"nazev": name, "MaterialsThicknesses": [], "x": 0})
    return head[:-3] + b"[" * DEPTH + b"]" * DEPTH + b"}}"


# ---- ArchiCAD ------------------------------------------------------------------------------

AC_FAIL, AC_PREFS, AC_MENU, AC_SELECT = b"\xfe", b"\xfd", b"\xfc", b"\xfb"
AC_SWITCHES = 43  # kFailureSwitches in archicad_fuzz.cpp


def ac_layer(name, function="Structure", **material):
    data = {"nazev": name}
    data.update(material)
    return {"data": data, "vazba": {"plugin_data": {"revit": {"MaterialFunction": function}}}}


def ac_composition(command, name, layers, use_with, options=None, thicknesses=None):
    data = {
        "nazev": name,
        "popis": "Popis \"skladby\"\nna dva řádky",
        "bim_materials": layers,
        "MaterialsThicknesses": thicknesses if thicknesses is not None else [100 + i for i in range(len(layers))],
        "plugin_data": {"revit": {"layers_above_wrap": 1, "layers_below_wrap": "1"}},
        "data_bim": {
            "CommonVANTREL": {"UseWith": use_with, "ShortDescription": "krátký\tpopis \\ s lomítkem"},
            "Pset_ManufacturerTypeInformation": {"ArticleNumber": "A-1", "Manufacturer": "VANTREL",
                                                 "ModelLabel": "M", "ModelReference": "R"},
            "Common": {"ThermalTransmittance": 0.25, "Combustible": 1, "FireRating": "EI 60",
                       "SurfaceSpreadOfFlame": "A1"},
        },
        "data_akustika": {"commercialData": {"1": {"value": 52.5}}},
    }
    return message(command, "skladby", data, options)


def ac_material(name, options=None, fill=None):
    data = {"nazev": name, "popis": "p", "vyrobce": "v", "id": 7, "lambdad": 0.5, "rodn": 1000, "cdn": 800,
            "color": "#FF8000",
            "plugin_data": {"CutPatternColor": "#00FF00", "SurfacePatternName": "Omítka",
                            "archicad": {"intersection_priority": "7", "collisions_participate": False}}}
    if fill is not None:
        data["plugin_data"]["ArchicadPattern"] = {"archicad_data": fill}
    return message("insert", "material", data, options)


def vector_fill(name, lines):
    return {"subtype": 0, "name": name, "flags": 1, "bitPattern": "8142241818244281", "hXSpac": 0.5,
            "hYSpac": 0.5, "hAngle": 45, "linNumb": lines, "percent": 0, "textureStatus": 0,
            "textureXSize": 0, "textureYSize": 0, "textureRotAng": 0, "noLineParts": 2 * lines,
            "lines": [{"lFreq": 0.5, "lDir": 0.785, "lOffsetLine": 0, "lOffsetX": 0, "lOffsetY": 0,
                       "lPartNumb": 2, "lPartOffs": 2 * i, "parts": [[2 * i, 0.1], [2 * i + 1, 0.2]]}
                      for i in range(lines)]}


AC_WALL = [ac_layer("Omítka", "Finish1", color="#F0F0E6"), ac_layer("Cihla"), ac_layer("EPS", "finish2")]
AC_ALL_KINDS = ["Walls", "Slabs", "Roofs", "Shells"]


def archicad_seeds():
    apply_new = ac_composition("apply", "Nová #VTID 9", AC_WALL, AC_ALL_KINDS)
    apply_existing = ac_composition("apply", "Strop #VTID 2", AC_WALL, AC_ALL_KINDS)
    insert_new = ac_composition("insert", "Vložená #VTID 5", AC_WALL, ["Walls", "Roof", "Slabs"])
    insert_existing = ac_composition("insert", "Stěna #VTID 1", AC_WALL, ["Walls"])
    menu_yes, menu_no = AC_MENU + b"\x00", AC_MENU + b"\x01"
    seeds = {
        "apply-every-kind": steps(apply_new, menu_yes),
        "apply-existing-ask-overwrite-unique": steps(
            apply_existing,
            ac_composition("apply", "Strop #VTID 2", AC_WALL, AC_ALL_KINDS, {"action": "overwrite"}),
            ac_composition("apply", "Strop #VTID 2", AC_WALL, AC_ALL_KINDS, {"action": "createUniqueName"})),
        "insert-ask-overwrite-unique": steps(
            insert_new, insert_existing,
            ac_composition("insert", "Stěna #VTID 1", AC_WALL, ["Walls"], {"action": "Overwrite"}),
            ac_composition("insert", "Stěna #VTID 1", AC_WALL, ["Walls"], {"action": "overwrite"}),
            ac_composition("insert", "Stěna #VTID 1", AC_WALL, ["Walls"], {"action": "createUniqueName"})),
        "material-ask-overwrite-unique": steps(
            ac_material("Beton"), ac_material("Beton", {"action": "overwrite"}),
            ac_material("Beton", {"action": "createUniqueName"}), ac_material("Nový", fill=vector_fill("Čáry", 2))),
        "menu-yes-no": steps(menu_no, menu_yes, insert_new, menu_yes),
        "select-some-then-apply": steps(AC_SELECT + bytes([1, 2, 3, 4, 6, 8, 9, 5]), apply_new,
                                        AC_SELECT, apply_new),
        "preferences-bad-records": steps(
            AC_PREFS + b"\x03" + '[{"Name": "Stěna #VTID 1"}, 7, "text", {"Name": 1}]'.encode("utf-8"), menu_yes, insert_new),
        "invalid-utf8": steps(invalid_utf8(ac_material("Nový á")), invalid_utf8(insert_new),
                              invalid_utf8(ac_composition("apply", "Nová á", AC_WALL, AC_ALL_KINDS)), menu_yes),
        "preferences-not-an-array": steps(AC_PREFS + b"\x03" + b'{"Name": "x"}', menu_yes),
        "preferences-unterminated-version-1": steps(AC_PREFS + b"\x00" + b"[]", insert_new,
                                                    AC_PREFS + b"\x02" + b"[", menu_yes),
    }
    # Every failure switch on its own over a run of every handler.
    for switch in range(AC_SWITCHES):
        seeds["fail-%02d" % switch] = steps(AC_FAIL + bytes([switch]), ac_material("Nový", fill=vector_fill("Čáry", 1)),
                                           insert_existing, apply_new, apply_existing, menu_yes)
    # Large messages: a composition of 600 layers (about 90 KB) and a material whose fill has
    # 1500 lines (about 200 KB).
    many = [ac_layer("Vrstva %d" % i, "Finish1" if i % 7 == 0 else "Structure", color="#%06X" % (i * 4099 % 0xFFFFFF))
            for i in range(600)]
    seeds["large-composition"] = steps(ac_composition("apply", "Velká #VTID 77", many, AC_ALL_KINDS), menu_yes)
    seeds["large-fill"] = ac_material("Velká výplň", fill=vector_fill("Velká", 1500))
    seeds["deep-composition"] = deep_message("skladby", "Hluboká")
    seeds["deep-material"] = deep_message("material", "Hluboký")
    # A stored preference block nested DEPTH deep, read by the next insert.
    seeds["deep-preferences"] = steps(AC_PREFS + b"\x03" + b"[" * DEPTH + b"]" * DEPTH, insert_new, menu_yes)
    return seeds


# ---- Allplan -------------------------------------------------------------------------------

AP_FAIL, AP_SELECT, AP_SETTINGS = b"\xfe", b"\xfd", b"\xfc"
AP_OPERATIONS = 16  # kFailingOperations in allplan_fuzz.cpp
AP_EVERY_OBJECT = bytes(range(20))  # every object of the drawing (and some twice)


def ap_layer(name, material_type, **allplan):
    data = {"nazev": name, "id": 42, "color": "#FF8000"}
    if allplan:
        data["plugin_data"] = {"Allplan": allplan}
    return {"data": data, "vazba": {"plugin_data": {"allplan": {"MaterialType": material_type}}}}


STYLES = {"paintStyle": {"AreaPaintStyleFlag": "2", "Id": 301, "BackgroundColorId": 5},
          "architectureStyle": {"BillingCategory": 2, "Craft": "3", "Priority": "12", "Material": "Zdivo"},
          "commonStyle": {"Layer": 3601},
          "metadata": {"codeText": "K1", "text1": "a", "structuralAnalysisMaterial": "C25/30", "buildingType": 1},
          "forVerticalCover": {"heightForVerticalType": 1, "heightForVerticalHeight1": "2.5"},
          "forRoof": {"eavesEndingType": 2, "ridgeEndingType": "3"}}


def ap_composition(command, kind, name, layers, options=None, thicknesses=None):
    data = {"nazev": name, "bim_materials": layers,
            "MaterialsThicknesses": thicknesses if thicknesses is not None else [0.5 + i for i in range(len(layers))],
            "plugin_data": {"revit": {"layers_above_wrap": 1, "layers_below_wrap": "1"}},
            "data_bim": {"type": kind, "CommonVANTREL": {"ShortDescription": "krátký"},
                         "Pset_ManufacturerTypeInformation": {"Manufacturer": "VANTREL"}}}
    return message(command, "skladby", data, options)


AP_WALL = [ap_layer("Omítka", "finish-vertical-surface-covering", **STYLES), ap_layer("Cihla", "wall", **STYLES),
           ap_layer("Cihla 2", "wall"), ap_layer("EPS", "vertical-covering-outside"),
           ap_layer("Fasáda", "vertical-covering-outside")]
AP_SLAB = [ap_layer("Dlažba", "finish-floor-covering", **STYLES), ap_layer("Beton", "slab"),
           ap_layer("Podhled", "finish-ceiling-covering"), ap_layer("Nic", "none")]
AP_ROOF = [ap_layer("Krytina %d" % i, "roof-covering", **STYLES) for i in range(7)] + \
          [ap_layer("Beton", "slab"), ap_layer("SDK", "finish-ceiling-covering")]


def allplan_seeds():
    apply_all = [ap_composition("apply", "Wall", "Stěna #VTID 1", AP_WALL),
                 ap_composition("apply", "Slab", "Strop #VTID 2", AP_SLAB),
                 ap_composition("apply", "Roof", "Střecha #VTID 3", AP_ROOF)]
    select_all = AP_SELECT + AP_EVERY_OBJECT
    insert = ap_composition("insert", "Wall", "Stěna #VTID 1", AP_WALL)
    seeds = {
        "apply-every-kind-select": steps(*apply_all, select_all, AP_SELECT + bytes([5, 6, 7, 8, 9]), AP_SELECT),
        "insert-ask-overwrite-unique": steps(
            insert, insert, ap_composition("insert", "Wall", "Stěna #VTID 1", AP_WALL, {"action": "overwrite"}),
            ap_composition("insert", "Wall", "Stěna #VTID 1", AP_WALL, {"action": "createUniqueName"}),
            ap_composition("insert", "Ceiling", "Strop #VTID 2", AP_SLAB),
            ap_composition("insert", "Ceiling", "Strop #VTID 2", AP_SLAB, {"action": "createUniqueName"})),
        "wall-orders": steps(
            ap_composition("insert", "Wall", "IC IC", [ap_layer("a", "finish-vertical-surface-covering"),
                                                      ap_layer("b", "wall"),
                                                      ap_layer("c", "finish-vertical-surface-covering")]),
            ap_composition("insert", "Wall", "EC bad", [ap_layer("a", "vertical-covering-outside"),
                                                       ap_layer("b", "wall"), ap_layer("c", "vertical-covering-outside"),
                                                       ap_layer("d", "wall")]),
            ap_composition("insert", "Other", "Jiná", AP_WALL)),
        "invalid-utf8": steps(invalid_utf8(message("insert", "material", {"nazev": "á"})),
                              invalid_utf8(ap_composition("apply", "Wall", "Stěna á", AP_WALL)),
                              invalid_utf8(ap_composition("insert", "Slab", "Strop", AP_SLAB + [ap_layer("á", "slab")]))),
        "settings-missing-folders": steps(AP_SETTINGS + b"\x01", insert, AP_SETTINGS + b"\x02", insert,
                                          AP_SETTINGS + b"\x04", insert, AP_SETTINGS + b"\x00", insert),
    }
    for operation in range(AP_OPERATIONS):
        seeds["fail-%02d" % operation] = steps(AP_FAIL + bytes([operation]), *apply_all, insert, select_all)
    # The write fails and so does the closing of the database after it.
    seeds["fail-write-and-close"] = steps(*apply_all, AP_FAIL + bytes([5, 2]), select_all)
    many = [ap_layer("Vrstva %d" % i, "wall" if i else "finish-vertical-surface-covering", **STYLES)
            for i in range(200)]
    seeds["large-composition"] = steps(ap_composition("apply", "Wall", "Velká #VTID 77", many), select_all)
    seeds["deep-composition"] = deep_message("skladby", "Hluboká")
    seeds["deep-material"] = deep_message("material", "Hluboký")
    return seeds


# ---- the automaton -------------------------------------------------------------------------

def automaton_seeds():
    # Small messages only, so that the automaton's run stays fast: the large and deep
    # messages reach it through the handlers' targets.
    insert = b'urejson|{"type":"skladby","command":"insert","data":{"nazev":"x","MaterialsThicknesses":[]}}'
    return {"every-choice": steps(*[bytes([c]) + insert for c in range(112, 120)])}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("gen-"):
            os.remove(os.path.join(folder, name))
    for name, data in seeds.items():
        with open(os.path.join(folder, "gen-" + name), "wb") as out:
            out.write(data)


def main():
    write("automaton", automaton_seeds())
    write("archicad", archicad_seeds())
    write("allplan", allplan_seeds())
    return 0


if __name__ == "__main__":
    sys.exit(main())
