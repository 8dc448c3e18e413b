#!/usr/bin/python3
"""The product as a user or a packager gets it, from a build folder whose programs are built.

  product.py install BUILD   installs into a staging folder, moves it elsewhere and plays the
                             installed game headless from another working directory: it reads
                             its own data files and jars, keeps its saves in the user's data
                             folder, loads no Java VM unless --host jni asks for one, and links
                             only libraries of the third-party table
  product.py package BUILD   makes the Debian package, installs it with dpkg into a scratch root,
                             runs the installed game there and removes it again

Each check that fails says what it found; the exit status is the number of failures.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]
TABLE = json.loads((SOURCE / "cmake" / "third-party.json").read_text(encoding="utf-8"))
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return ok


def run(cmd, cwd, env, timeout=300):
    r = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)
    return r.returncode, r.stdout, r.stderr


def user_env(home):
    """A user's environment: no display, no sound device, nothing that points at the sources."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANERUNNER_DATA_ROOT",
                        "LANERUNNER_JAVA_CLASS_PATH", "JAVA_HOME", "XDG_DATA_HOME")}
    env["HOME"] = str(home)
    env["XDG_DATA_HOME"] = str(home / "data")
    return env


def needed(binary):
    out = subprocess.run(["readelf", "-d", str(binary)], capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def check_libraries(binary):
    patterns = [p for e in TABLE["entries"] if e["ships"] in ("linked", "system")
                for p in e["libraries"]]
    libs = needed(binary)
    check(libs, f"{binary.name}: readelf found no shared library at all")
    check(not any("jvm" in lib for lib in libs),
          f"{binary.name} loads the Java VM at start: {libs}")
    # What the loader brings in with them, too.
    loaded = subprocess.run(["ldd", str(binary)], capture_output=True, text=True).stdout
    check("libjvm" not in loaded, f"{binary.name} brings the Java VM in:\n{loaded}")
    for lib in libs:
        check(any(re.search(p, lib) for p in patterns),
              f"{binary.name} loads {lib}, which no entry of cmake/third-party.json names")


def play_installed(prefix, work):
    """The installed game at `prefix`, played from a working folder of its own."""
    home = work / "home"
    cwd = work / "somewhere-else"
    cwd.mkdir(parents=True)
    env = user_env(home)
    game = prefix / "bin" / "lanerunner"
    share = prefix / "share" / "lanerunner"

    # Its own word list, not the sources': a word only the installed copy has.
    with open(share / "data" / "BadWord.txt", "a", encoding="utf-8") as f:
        f.write("\ninstalledcopyonly\n")
    (cwd / "check.txt").write_text(
        "frames 30\n"
        "expect badword is installedcopyonly result true\n"
        "expect badword is zorblat result true\n"
        "expect object Zelk_ADManager activeInHierarchy true\n", encoding="utf-8")
    status, out, err = run([str(game), "--headless", "--script", "check.txt"], cwd, env)
    check(status == 0, f"the installed game's scenario failed ({status}):\n{out}{err}")
    saved = home / "data" / "lanerunner"
    check((saved / "prefs.sqlite3").is_file() and (saved / "device-id").is_file(),
          f"the installed game kept no saves in {saved}")
    check(sorted(p.name for p in cwd.iterdir()) == ["check.txt"],
          f"the installed game wrote into its working folder: {list(cwd.iterdir())}")

    status, out, err = run([str(prefix / "bin" / "lanerunner-quickgame"), "--headless",
                            "--frames", "120"], cwd, env)
    check(status == 0, f"the installed quick-game build failed ({status}):\n{err}")
    check((saved / "quickgame" / "prefs.sqlite3").is_file(),
          "the installed quick-game build kept no saves in its own folder")

    for binary in ("lanerunner", "lanerunner-quickgame"):
        check_libraries(prefix / "bin" / binary)

    # The Java VM only for --host jni: without one, a clear refusal; with one, the installed jars.
    jni = [str(game), "--headless", "--host", "jni", "--frames", "30"]
    status, out, err = run(jni, cwd, dict(env, JAVA_HOME=str(work / "no-java-here")))
    check(status == 2 and "no Java VM found" in err,
          f"--host jni without a Java VM: status {status}, said:\n{err}")
    status, out, err = run([str(game), "--headless", "--frames", "30"], cwd,
                           dict(env, JAVA_HOME=str(work / "no-java-here")))
    check(status == 0, f"the game without Java failed ({status}):\n{err}")
    status, out, err = run(jni, cwd, env)
    check(status == 0, f"--host jni on the installed copy failed ({status}):\n{err}")
    (share / "java" / "lanerunner-desktop-host.jar").unlink()
    status, out, err = run(jni, cwd, env)
    check(status != 0, "--host jni played on without the installed Java host: its class path "
                       "is not the installed copy's")


def install(build):
    with tempfile.TemporaryDirectory(prefix="lanerunner-install-") as tmp:
        work = pathlib.Path(tmp)
        stage = work / "stage"
        status, out, err = run(["cmake", "--install", str(build), "--prefix", str(stage)],
                               work, dict(os.environ))
        if not check(status == 0, f"cmake --install failed:\n{err}"):
            return
        for path in ("bin/lanerunner", "bin/lanerunner-quickgame",
                     "share/lanerunner/data/btnManager.json",
                     "share/lanerunner/java/gson.jar",
                     "share/applications/lanerunner.desktop",
                     "share/icons/hicolor/scalable/apps/lanerunner.svg",
                     "share/doc/lanerunner/LICENSE", "share/doc/lanerunner/THIRD_PARTY_NOTICES"):
            check((stage / path).is_file(), f"the install has no {path}")
        moved = work / "moved" / "elsewhere"
        moved.parent.mkdir()
        shutil.move(str(stage), str(moved))
        play_installed(moved, work)


def package(build):
    with tempfile.TemporaryDirectory(prefix="lanerunner-package-") as tmp:
        work = pathlib.Path(tmp)
        status, out, err = run(["cpack", "-G", "DEB", "--config",
                                str(build / "CPackConfig.cmake"), "-B", str(work / "out")],
                               work, dict(os.environ))
        debs = list((work / "out").glob("*.deb"))
        if not check(status == 0 and len(debs) == 1, f"cpack made no package:\n{out}{err}"):
            return
        deb = debs[0]
        fields = {}
        for name in ("Package", "Version", "Depends", "Suggests"):
            fields[name] = subprocess.run(["dpkg-deb", "-f", str(deb), name],
                                          capture_output=True, text=True).stdout.strip()
        depends = [d.split()[0] for d in fields["Depends"].split(",") if d.strip()]
        check("fonts-noto-cjk" in depends, f"the package does not depend on its font: {depends}")
        check(not any(re.search("jre|jdk|java", d) for d in depends),
              f"the package depends on Java: {depends}")
        for d in depends:
            state = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", d],
                                   capture_output=True, text=True).stdout
            check("install ok installed" in state, f"the package needs {d}, not installed here")

        # A real dpkg install, into a root of its own (its own package database and lock).
        root = work / "root"
        for d in ("var/lib/dpkg/updates", "var/lib/dpkg/info", "var/lib/dpkg/triggers"):
            (root / d).mkdir(parents=True)
        (root / "var/lib/dpkg/status").write_text("")
        dpkg = ["dpkg", "--root", str(root), "--log", str(work / "dpkg.log"),
                "--force-depends", "--force-not-root", "--force-script-chrootless"]
        status, out, err = run(dpkg + ["--install", str(deb)], work, dict(os.environ))
        if not check(status == 0, f"dpkg --install failed:\n{out}{err}"):
            return
        game = root / "usr" / "bin" / "lanerunner"
        env = user_env(work / "home")
        status, out, err = run([str(game), "--version"], work, env)
        check(status == 0 and out.startswith(f"lanerunner {fields['Version']} "),
              f"the packaged lanerunner --version said ({status}): {out}{err}")
        status, out, err = run([str(game), "--headless", "--frames", "60"], work, env)
        check(status == 0, f"the packaged game failed ({status}):\n{err}")
        status, out, err = run(dpkg + ["--purge", fields["Package"]], work, dict(os.environ))
        check(status == 0, f"dpkg --purge failed:\n{out}{err}")
        check(not game.exists() and not (root / "usr/share/lanerunner").exists(),
              "dpkg --purge left the game behind")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("install", "package"):
        print(__doc__, file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[2]).resolve()
    {"install": install, "package": package}[sys.argv[1]](build)
    return min(len(failures), 100)


if __name__ == "__main__":
    sys.exit(main())
