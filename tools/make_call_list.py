#!/usr/bin/env python3
"""Write data/OeCallList.txt, the call list shipped with the program.

Every call sign and every name in it is invented. Personal stations get call
signs OE<n>Q<two letters> and names drawn from short lists of first names and
surnames; the stations of organisations in the public interest get call signs
OE<n>XQ<letter> and invented organisation names ending in "(MULTI)", one per
call area. Umlauts and "ß" appear in names to exercise the Windows-1252 reading.

Format: Windows-1252, one row per station "CALL;Name", CR LF line ends, no
header row, no empty line at the end. A fixed seed makes the output
deterministic, so re-running the script leaves the file unchanged.

Usage: python3 tools/make_call_list.py [repository root]
"""

import os
import random
import string
import sys

FIRST_NAMES = [
    "Anna", "Bernhard", "Christa", "Dominik", "Elfriede", "Florian", "Gerlinde",
    "Hannes", "Ingrid", "Jürgen", "Katharina", "Leopold", "Margit", "Norbert",
    "Ottilie", "Peter", "Renate", "Sepp", "Theresia", "Ulrich", "Verena", "Wolfgang",
]

SURNAMES = [
    "Almbichler", "Brunnhuber", "Dörfelmayr", "Eichstätter", "Fößlinger", "Großauer",
    "Hügelmoser", "Jausenbacher", "Kürbisreiter", "Lärchenwalder", "Moosgruber",
    "Nußbaumer", "Öllinger", "Pfannstiel", "Quellenhofer", "Rübenzahl", "Schößwender",
    "Taubenschlag", "Übelhör", "Weißenböck", "Zirbenhofer", "Grünspecht",
]

# One station of an organisation in the public interest per call area.
ORGANISATIONS = [
    "Notfunkstaffel Lindengrund",
    "Bergwacht-Funkgruppe Hohe Gamsleiten",
    "Katastrophenhilfsdienst Übungsstelle Mühlfeldau",
    "Feuerwehr-Funktrupp Kleinweißenbrunn",
    "Wasserwacht Funkstelle Seewinkelau",
    "Rettungsfunk Bezirksstelle Kohlbergtal",
    "Hüttennotruf Funkgruppe Steinkarspitz",
    "Zivilschutz-Funkstelle Drauwiesen",
    "Lawinenwarnfunk Gletscherblick",
]

CALLS_PER_AREA = 12


def stations(rng):
    rows = []
    for area in range(1, 10):
        suffixes = set()
        while len(suffixes) < CALLS_PER_AREA:
            suffixes.add("Q" + "".join(rng.choice(string.ascii_uppercase) for _ in range(2)))
        for suffix in sorted(suffixes):
            name = f"{rng.choice(FIRST_NAMES)} {rng.choice(SURNAMES)}"
            rows.append((f"OE{area}{suffix}", name))
        rows.append((f"OE{area}XQ{string.ascii_uppercase[area - 1]}",
                     f"{ORGANISATIONS[area - 1]} (MULTI)"))
    rows.sort()
    return rows


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    rows = stations(random.Random(1912))
    calls = [call for call, _ in rows]
    if len(set(calls)) != len(calls):
        sys.exit("a call sign occurs twice")
    for call, name in rows:
        if any(ch in call + name for ch in ';"\r\n'):
            sys.exit(f"row needs quoting: {call};{name}")
    with open(os.path.join(root, "data", "OeCallList.txt"), "w", encoding="cp1252",
              newline="") as target:
        target.write("\r\n".join(f"{call};{name}" for call, name in rows))
        target.write("\r\n")


if __name__ == "__main__":
    main()
