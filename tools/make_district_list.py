#!/usr/bin/env python3
"""Write the exchange lists shipped in data/contestsettings/.

Produces, relative to the repository root:
  data/contestsettings/TIRQ_40_80.csv  Austria's 94 political districts
  data/contestsettings/KORVA_PLZ.csv   postal codes of the nine state capitals

Input: tools/austria_districts.csv (gkz,name,state_name,state_number,plate_code;
sources and licences in tools/austria_districts.md).

Exchange code of a district: its vehicle registration code when that has two or
more letters. The districts whose registration code is a single letter (E, K, P,
L, S, G, I, B, W; E is shared by Eisenstadt and Rust) take instead the first
three letters of the district's name, in capitals (Eisenstadt (Stadt) -> EIS,
Rust (Stadt) -> RUS, Sankt Pölten (Stadt) -> SAN, Wien -> WIE). Every other code
has two letters, so these can clash with no other code; the script checks that
all codes are unique.

State code: the amateur-radio prefix of the district's federal state.

Files are Windows-1252, ";"-separated, CR LF line ends, with a header row whose
second column is "CODE", and no empty line at the end. Rows are sorted by state
code, then by exchange code. The output is deterministic.

Usage: python3 tools/make_district_list.py [repository root]
"""

import csv
import os
import re
import sys

STATE_PREFIX = {
    "Wien": "OE1",
    "Salzburg": "OE2",
    "Niederösterreich": "OE3",
    "Burgenland": "OE4",
    "Oberösterreich": "OE5",
    "Steiermark": "OE6",
    "Tirol": "OE7",
    "Kärnten": "OE8",
    "Vorarlberg": "OE9",
}

# Postal code, town and state of the nine state capitals.
CAPITAL_POSTCODES = [
    ("1010", "Wien", "Wien"),
    ("5020", "Salzburg", "Salzburg"),
    ("3100", "St. Pölten", "Niederösterreich"),
    ("7000", "Eisenstadt", "Burgenland"),
    ("4020", "Linz", "Oberösterreich"),
    ("8010", "Graz", "Steiermark"),
    ("6020", "Innsbruck", "Tirol"),
    ("9020", "Klagenfurt am Wörthersee", "Kärnten"),
    ("6900", "Bregenz", "Vorarlberg"),
]


def exchange_code(name, plate_code):
    """The district's exchange code (see the module description)."""
    if len(plate_code) >= 2:
        return plate_code
    letters = re.sub(r"[^A-Za-z]", "", name)
    return letters[:3].upper()


def district_rows(source_path):
    with open(source_path, encoding="utf-8", newline="") as source:
        districts = list(csv.DictReader(source))
    if len(districts) != 94:
        sys.exit(f"expected 94 districts, found {len(districts)}")

    rows = []
    for district in districts:
        code = exchange_code(district["name"], district["plate_code"])
        if not re.fullmatch(r"[A-Z]{2,3}", code):
            sys.exit(f"unusable code {code!r} for {district['name']}")
        rows.append((STATE_PREFIX[district["state_name"]], code, district["name"], district["gkz"]))

    codes = [row[1] for row in rows]
    duplicates = sorted({code for code in codes if codes.count(code) > 1})
    if duplicates:
        sys.exit(f"codes used twice: {', '.join(duplicates)}")
    if ("OE3", "AM") not in {(row[0], row[1]) for row in rows}:
        sys.exit("Amstetten (AM, OE3) is missing")

    rows.sort(key=lambda row: (row[0], row[1]))
    table = [["Nr", "CODE", "Bezirk", "Landeskenner", "Kennzahl"]]
    for number, (state, code, name, gkz) in enumerate(rows, start=1):
        table.append([str(number), code, name, state, gkz])
    return table


def postcode_rows():
    table = [["Nr", "CODE", "Ort", "Landeskenner"]]
    for number, (postcode, town, state) in enumerate(CAPITAL_POSTCODES, start=1):
        table.append([str(number), postcode, town, STATE_PREFIX[state]])
    return table


def write_list(path, table):
    with open(path, "w", encoding="cp1252", newline="") as target:
        target.write("\r\n".join(";".join(row) for row in table))
        target.write("\r\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    out = os.path.join(root, "data", "contestsettings")
    os.makedirs(out, exist_ok=True)
    lists = {
        "TIRQ_40_80.csv": district_rows(os.path.join(root, "tools", "austria_districts.csv")),
        "KORVA_PLZ.csv": postcode_rows(),
    }
    for name, table in lists.items():
        for row in table:
            if any(";" in field or '"' in field or "\n" in field for field in row):
                sys.exit(f"{name}: field needs quoting: {row}")
        write_list(os.path.join(out, name), table)

if __name__ == "__main__":
    main()
