#!/usr/bin/python3
"""The JSON Schemas of the host profile and the quick-game runtime profile (docs/) against the
profiles the project ships and against the game itself.

  profiles.py BUILD

Every shipped profile is valid; for a table of profiles, good and bad, the schema and the game
(which refuses a bad profile at start) give the same verdict; the schema's host methods are the
code's own table. Validation is python3-jsonschema's (Debian), Draft 2020-12.
"""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

SOURCE = pathlib.Path(__file__).resolve().parents[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)


def validator(name):
    schema = json.loads((SOURCE / "docs" / name).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


HOST_CASES = [
    ({}, True),
    ({"methods": ["ShowVideo", "RealName"], "without": ["RealName"]}, True),
    ({"methods": ["NoSuchMethod"]}, False),
    ({"ShowVideo": {"reward": 1}}, False),
    ({"ShowVideo": {"reward": False, "afterSeconds": 0}}, True),
    ({"ShowVideo": {"afterSeconds": -1}}, False),
    ({"ShowVideo": {"later": True}}, False),
    ({"RealName": "adult"}, False),
    ({"RealName": "notAdult", "realNameObject": "Anti_addiction"}, True),
    ({"GetServiceEmail": {"EmailWork2": "box"}}, True),
    ({"GetServiceEmail": {"Other": "x"}}, False),
    ({"getEmailCode": None}, True),
    ({"getEmailCode": 5}, False),
    ({"purchases": {"charSelect": "yes"}}, False),
    ({"purchases": {"hatSelect": True}}, False),
    ({"CleanPackageData": False, "ads": "log"}, True),
    ({"ads": "window"}, False),
    ({"SetEmail": -1}, False),
    ({"_note": 5, "comment": ["any"]}, True),
    ({"unknown": 1}, False),
    ([], False),
]

QUICKGAME_CASES = [
    ({}, True),
    ({"answerSeconds": 3600}, True),
    ({"answerSeconds": 3601}, False),
    ({"login": {"answer": "maybe"}}, False),
    ({"login": {"answer": "fail", "code": -2147483648, "data": "no"}}, True),
    ({"login": {"playerLevel": 2147483648}}, False),
    ({"login": {"playerLevel": 1.5}}, False),
    ({"exit": {"answer": "fail", "code": 3}}, True),
    ({"exit": {"answer": "fail", "why": 3}}, False),
    ({"nativeAd": {"ads": []}}, False),
    ({"nativeAd": {"load": "empty", "ads": [{"adId": "a", "imgUrlList": ["p.png"]}]}}, True),
    ({"nativeAd": {"ads": [{"adId": "a", "creativeType": 2147483648}]}}, False),
    ({"nativeAd": {"ads": [{"adId": "a", "price": 1}]}}, False),
    ({"rewardAd": {"display": "ended", "videoSeconds": 2}}, True),
    ({"rewardAd": {"display": "skipped"}}, False),
    ({"pictures": {"a/b": {}}}, False),
    ({"pictures": {"p.png": {"width": 4096}}}, False),
    ({"pictures": {"p.png": {"width": 4096, "bits": 1}}}, True),
    ({"pictures": {"p.png": {"bits": 8, "format": "jpeg"}}}, False),
    ({"pictures": {"p.png": {"colors": ["#fff", "#000000"]}}}, False),
    ({"pictures": {"p.jpg": {"format": "jpeg", "fault": "truncated"}}}, True),
    ({"ads": "log", "_why": "a comment"}, True),
    ({"runtime": "none"}, False),
]


def game_accepts(command, option, profile, work):
    path = work / "profile.json"
    path.write_text(json.dumps(profile, ensure_ascii=False), encoding="utf-8")
    data = work / "data"
    r = subprocess.run([str(command), "--headless", "--frames", "0", "--data-dir", str(data),
                        option, str(path)], capture_output=True, text=True, timeout=120)
    return r.returncode == 0, r.stderr


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[1]).resolve()
    host = validator("host-profile.schema.json")
    quickgame = validator("quickgame-profile.schema.json")

    shipped = [(host, [SOURCE / "content/data/host-default.json",
                       *sorted((SOURCE / "tests/app/scenarios").glob("host-*.json"))]),
               (quickgame, [SOURCE / "content/data/quickgame-default.json",
                            *sorted((SOURCE / "tests/app/scenarios").glob("quickgame-*.json"))])]
    for schema, files in shipped:
        for f in files:
            errors = [e.message for e in schema.iter_errors(json.loads(f.read_text("utf-8")))]
            check(not errors, f"{f.relative_to(SOURCE)}: {errors}")

    game = build / "app" / "lanerunner"
    table = json.loads(subprocess.run([str(game), "host-methods"], capture_output=True,
                                      text=True).stdout)
    check(host.schema["$defs"]["method"]["enum"] == [m["method"] for m in table],
          "the host profile schema's methods are not the code's table (lanerunner host-methods)")

    with tempfile.TemporaryDirectory(prefix="lanerunner-profiles-") as tmp:
        work = pathlib.Path(tmp)
        for schema, command, option, cases in (
                (host, game, "--host-profile", HOST_CASES),
                (quickgame, build / "app" / "lanerunner-quickgame", "--runtime-profile",
                 QUICKGAME_CASES)):
            for profile, valid in cases:
                by_schema = schema.is_valid(profile)
                by_game, said = game_accepts(command, option, profile, work)
                check(by_schema == valid, f"the schema {'refuses' if valid else 'takes'} "
                                          f"{json.dumps(profile, ensure_ascii=False)}")
                check(by_game == valid, f"{command.name} {'refuses' if valid else 'takes'} "
                                        f"{json.dumps(profile, ensure_ascii=False)}: {said}")
    return min(len(failures), 100)


if __name__ == "__main__":
    sys.exit(main())
