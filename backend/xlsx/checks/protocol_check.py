#!/usr/bin/python3
"""Checks protocols made by kalvor-xlsx from every template with two independent readers.

  protocol_check.py --tool PATH --fixtures DIR --reader openpyxl|libreoffice

openpyxl: the protocol loads; the sent values are there; styles of every template cell, merged
areas, column widths, row heights, the other sheets and the page setup equal the template's; the
print area is the one sent.
libreoffice: the first sheet converted to CSV shows the sent values and the formula results
recalculated from them.
Besides the templates, a small workbook with array formulas made here is checked: the values sent
into their ranges stay, and the other cells of the ranges show the results the workbook held.
"""
import argparse
import csv
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

PRINT_AREA = "$A$1:$F$30"

# Cells whose formulas depend on a sent value, with the results LibreOffice must show.
RECALCULATION_PROBES = {
    "manometr_lo": ({"C19": 0.5}, {"E19": 0.5, "H19": "не годен"}),
    "sekundomer_xw": ({"C11": 61}, {"D11": 1, "F11": "не годен"}),
    "vesy_xw": ({"D15": 1.5}, {"F15": 2.5 / 3, "J15": "не годен"}),
    # Values sent into an array formula's first cell and into another's second: the rest of
    # their ranges keeps the results the template held.
    "array_formula": ({"B1": 10, "C2": "сброс"}, {"B2": 4, "B3": 6, "C1": "нет"}),
}

# Templates whose probe results the protocol holds as plain values, read without recalculation.
RESULTS_AS_VALUES = {"array_formula"}

ARRAY_FORMULA_SHEET = (
    '<sheetData><row r="1"><c r="A1"><v>1</v></c>'
    '<c r="B1"><f t="array" ref="B1:B3">A1:A3*2</f><v>2</v></c>'
    '<c r="C1" t="str"><f t="array" ref="C1:C2">IF(A1:A2&gt;1,"да","нет")</f><v>нет</v></c></row>'
    '<row r="2"><c r="A2"><v>2</v></c><c r="B2"><v>4</v></c><c r="C2" t="str"><v>да</v></c></row>'
    '<row r="3"><c r="A3"><v>3</v></c><c r="B3"><v>6</v></c></row></sheetData>'
)


def write_array_formula_template(folder):
    """A workbook with array formulas and their stored results, as Excel saves them."""
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006"
    types = "application/vnd.openxmlformats-officedocument.spreadsheetml"
    parts = {
        "[Content_Types].xml":
            f'<Types xmlns="{package}/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            f'<Override PartName="/xl/workbook.xml" ContentType="{types}.sheet.main+xml"/>'
            f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{types}.worksheet+xml"/></Types>',
        "_rels/.rels":
            f'<Relationships xmlns="{package}/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/_rels/workbook.xml.rels":
            f'<Relationships xmlns="{package}/relationships">'
            f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/workbook.xml":
            f'<workbook xmlns="{main}" xmlns:r="{rel}">'
            '<sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/worksheets/sheet1.xml": f'<worksheet xmlns="{main}">{ARRAY_FORMULA_SHEET}</worksheet>',
    }
    folder.mkdir()
    path = folder / "array_formula.xlsx"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package_file:
        for name, text in parts.items():
            package_file.writestr(name, '<?xml version="1.0" encoding="UTF-8"?>' + text)
    return path


def first_cell(sheet, accept):
    for row in sheet.iter_rows():
        for cell in row:
            if accept(cell):
                return cell.coordinate
    return None


def updates_for(name, sheet):
    """Values of every kind, into existing cells, over a formula and into new rows and cells."""
    probe_sent, probe_results = RECALCULATION_PROBES.get(name, ({}, {}))
    free = lambda c: c.coordinate not in probe_sent and c.coordinate not in probe_results
    updates = {}
    text = first_cell(sheet, lambda c: free(c) and c.data_type == "s" and c.value)
    if text:
        updates[text] = "\u200bИзменено"
    formula = first_cell(sheet, lambda c: free(c) and c.data_type == "f")
    if formula:
        updates[formula] = 123.25
    number = first_cell(sheet, lambda c: free(c) and c.data_type == "n" and c.value is not None)
    if number:
        updates[number] = None
    fresh_row = sheet.max_row + 3
    updates.update({f"A{fresh_row}": 42.125, f"B{fresh_row}": True, f"C{fresh_row}": "  края  ",
                    f"D{fresh_row}": False})
    updates[f"{openpyxl.utils.get_column_letter(sheet.max_column + 1)}1"] = "новая ячейка"
    updates.update(probe_sent)
    return updates


def make_protocol(tool, template, updates, work):
    updates_file = work / (template.stem + ".updates.json")
    updates_file.write_text(json.dumps(updates, ensure_ascii=False), encoding="utf-8")
    protocol = work / (template.stem + ".xlsx")
    subprocess.run(
        [tool, "protocol", str(template), str(updates_file), PRINT_AREA, str(protocol)], check=True
    )
    return protocol


class Failures:
    def __init__(self):
        self.items = []

    def expect(self, condition, message):
        if not condition:
            self.items.append(message)


def style_of(cell):
    # Style proxies of two workbooks never compare equal; their contents do.
    return repr((cell.font, cell.fill, cell.border, cell.number_format, cell.alignment, cell.protection))


def headers_and_footers(sheet):
    return [
        getattr(getattr(sheet, item), part).text
        for item in ("oddHeader", "oddFooter", "evenHeader", "evenFooter", "firstHeader", "firstFooter")
        for part in ("left", "center", "right")
    ]


def conditional_formats(sheet):
    return [(str(f.sqref), repr(f.rules)) for f in sheet.conditional_formatting]


def compare_sheets(failures, where, before, after, sent):
    for row in before.iter_rows():
        for cell in row:
            other = after[cell.coordinate]
            failures.expect(style_of(cell) == style_of(other), f"{where}!{cell.coordinate}: style changed")
            if cell.coordinate not in sent:
                failures.expect(
                    cell.value == other.value,
                    f"{where}!{cell.coordinate}: {cell.value!r} became {other.value!r}",
                )
    failures.expect(
        {str(r) for r in before.merged_cells.ranges} == {str(r) for r in after.merged_cells.ranges},
        f"{where}: merged areas changed",
    )
    widths = lambda s: {k: (d.width, d.hidden, d.min, d.max) for k, d in s.column_dimensions.items()}
    heights = lambda s: {k: (d.height, d.hidden) for k, d in s.row_dimensions.items() if k <= before.max_row}
    failures.expect(widths(before) == widths(after), f"{where}: column widths changed")
    failures.expect(heights(before) == heights(after), f"{where}: row heights changed")
    for part in ("page_setup", "page_margins", "print_options", "sheet_properties",
                 "views", "print_title_rows", "print_title_cols"):
        failures.expect(repr(getattr(before, part)) == repr(getattr(after, part)), f"{where}: {part} changed")
    failures.expect(headers_and_footers(before) == headers_and_footers(after),
                    f"{where}: headers or footers changed")
    failures.expect(conditional_formats(before) == conditional_formats(after),
                    f"{where}: conditional formatting changed")
    failures.expect(
        len(before.data_validations.dataValidation) == len(after.data_validations.dataValidation),
        f"{where}: data validations changed",
    )


def check_with_openpyxl(failures, name, template, protocol, updates):
    before = openpyxl.load_workbook(template)
    after = openpyxl.load_workbook(protocol)
    failures.expect(before.sheetnames == after.sheetnames, f"{name}: sheets changed")
    first = after.worksheets[0]
    changed = dict(updates)
    if name in RESULTS_AS_VALUES:
        changed.update(RECALCULATION_PROBES[name][1])
    for address, value in changed.items():
        got = first[address].value
        if isinstance(value, float):
            failures.expect(isinstance(got, (int, float)) and math.isclose(got, value), f"{name}!{address}: {got!r} != {value!r}")
        else:
            failures.expect(got == value and type(got) == type(value), f"{name}!{address}: {got!r} != {value!r}")
    for index, sheet in enumerate(before.worksheets):
        compare_sheets(failures, f"{name}/{sheet.title}", sheet, after.worksheets[index],
                       changed if index == 0 else {})
    kept = {n for n in zipfile.ZipFile(template).namelist() if not n.endswith("calcChain.xml")}
    missing = kept - set(zipfile.ZipFile(protocol).namelist())
    failures.expect(not missing, f"{name}: parts lost: {sorted(missing)}")
    area = first.print_area
    areas = area if isinstance(area, list) else [area]
    failures.expect(len(areas) == 1 and str(areas[0]).split("!")[-1] == PRINT_AREA,
                    f"{name}: print area {area!r}")


def csv_of_first_sheets(protocols, work):
    out = work / "csv"
    profile = pathlib.Path(tempfile.mkdtemp(prefix="kalvor-lo-profile-"))
    try:
        subprocess.run(
            ["soffice", f"-env:UserInstallation={profile.as_uri()}", "--headless", "--norestore",
             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
             "--outdir", str(out)] + [str(p) for p in protocols],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
        )
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    grids = {}
    for protocol in protocols:
        with open(out / (protocol.stem + ".csv"), encoding="utf-8", newline="") as f:
            grids[protocol.stem] = list(csv.reader(f))
    return grids


def shown(grid, address):
    column, row = openpyxl.utils.cell.coordinate_from_string(address)
    r, c = row - 1, openpyxl.utils.column_index_from_string(column) - 1
    return grid[r][c] if r < len(grid) and c < len(grid[r]) else ""


def matches(text, value):
    if value is None:
        return text == ""
    if isinstance(value, bool):
        return text.upper() in (("TRUE", "1", "ИСТИНА") if value else ("FALSE", "0", "ЛОЖЬ"))
    if isinstance(value, (int, float)):
        try:
            return math.isclose(float(text), value, rel_tol=1e-9)
        except ValueError:
            return False
    return text == value


def check_with_libreoffice(failures, grids, name, updates):
    grid = grids[name]
    expected = dict(updates)
    expected.update(RECALCULATION_PROBES.get(name, ({}, {}))[1])
    for address, value in expected.items():
        text = shown(grid, address)
        failures.expect(matches(text, value), f"{name}!{address}: LibreOffice shows {text!r}, expected {value!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--fixtures", required=True, type=pathlib.Path)
    parser.add_argument("--reader", required=True, choices=["openpyxl", "libreoffice"])
    args = parser.parse_args()

    failures = Failures()
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"kalvor-{args.reader}-check-"))
    try:
        made = {}
        templates = sorted(args.fixtures.glob("*.xlsx")) + [write_array_formula_template(work / "made")]
        for template in templates:
            sheet = openpyxl.load_workbook(template).worksheets[0]
            updates = updates_for(template.stem, sheet)
            made[template.stem] = (template, make_protocol(args.tool, template, updates, work), updates)
        if args.reader == "openpyxl":
            for name, (template, protocol, updates) in made.items():
                check_with_openpyxl(failures, name, template, protocol, updates)
        else:
            grids = csv_of_first_sheets([protocol for _, protocol, _ in made.values()], work)
            for name, (_, _, updates) in made.items():
                check_with_libreoffice(failures, grids, name, updates)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for failure in failures.items[:50]:
        print("FAIL", failure)
    print(f"{len(made)} protocols checked with {args.reader}: {len(failures.items)} failures")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
