#!/usr/bin/env python3
"""Lays out an application folder for the end-to-end measurements: the data files
of build/appdir, a call list of CALLS invented call signs and an autosave.json of
CONTACTS contacts (restored at start), written in the program's own layout.
usage: prepare_appdir.py APPDIR_SOURCE TARGET CONTACTS CALLS"""
import json, os, random, shutil, sys, datetime

src, target, contacts, calls = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
shutil.rmtree(target, ignore_errors=True)
shutil.copytree(src, target)
rng = random.Random(20240427)

def suffix():
    return str(rng.randint(1, 9)) + "".join(chr(65 + rng.randrange(26)) for _ in range(rng.randint(2, 3)))

seen, names = set(), []
while len(names) < calls:
    call = "OE" + suffix()
    if call not in seen:
        seen.add(call)
        names.append(call)
with open(os.path.join(target, "OeCallList.txt"), "wb") as f:
    f.write("\r\n".join(f"{c};Name {i}" for i, c in enumerate(names)).encode("cp1252"))

today = datetime.date.today().isoformat()
log = {}
for i in range(contacts):
    log[str(i)] = [str(i), f"{today} {i // 3600 % 24:02d}{i // 60 % 60:02d}{i % 60:02d}", "OE" + suffix(),
                   rng.choice(["80", "40"]), "SSB", "59", "59", "AM", "", "", "", ""]
with open(os.path.join(target, "autosave.json"), "w") as f:
    f.write(json.dumps(log, indent=2, ensure_ascii=True))

# a station configuration of a contest running today: no welcome, no new-contest dialog
config = {"Stationcall": "OE", "Contestdate": today, "QTH": "JN00AA", "Power": "Low-Power bis 100 W",
          "Gender": "OM", "OffgridTrue": "False", "ChecklogTrue": "False", "UploadLog": "True",
          "Mydistrict": "AM", "Category": "SSB", "Licencedate": "2023-01-01", "Operatorlist": [],
          "Stationdescription": "", "Contestdefinitionfile": "TIRQ_40m_80m.contest", "Name": "",
          "Adresse": "", "Email": "", "Phone": ""}
with open(os.path.join(target, "config.json"), "w") as f:
    f.write(json.dumps(config, indent=2, ensure_ascii=True))
