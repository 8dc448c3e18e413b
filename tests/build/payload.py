#!/usr/bin/python3
"""scripts/payload's share of a statically linked program that each library brought, read from
the link map, on a program linked here as the phone build links the game: a library archive
outside the build whose used and unused parts are of known sizes, sections dropped by
--gc-sections, zeroed data that takes no room in the file, a section whose long name the map prints on a line of its own, and the tables the
linker makes for the whole program, which its map lists under the first input file."""
import os
import subprocess
import sys
import tempfile
import types

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The script has no .py name to import it by: its code is run as a module of its own.
SCRIPT = os.path.join(ROOT, "scripts", "payload")
payload = types.ModuleType("payload")
payload.__file__ = SCRIPT
exec(compile(open(SCRIPT).read(), SCRIPT, "exec"), payload.__dict__)

USED, LONG, UNUSED = 65536, 32768, 262144
LIBRARY = f"""
const char used_table[{USED}] = {{1}};
char used_scratch[1048576];  /* zero at start: no room in the file */
const char unused_table[{UNUSED}] = {{1}};
const char a_table_whose_name_is_long_enough_to_put_its_size_on_the_next_line_of_the_map[{LONG}] = {{1}};
int used(int i) {{ used_scratch[i] = 1; return used_table[i] + a_table_whose_name_is_long_enough_to_put_its_size_on_the_next_line_of_the_map[i]; }}
int unused(int i) {{ return unused_table[i]; }}
"""
# Pointers in data: each one a dynamic relocation of the position-independent program.
GAME = "int used(int);\nstatic int (*const calls[4096])(int) = {" + ", ".join(["used"] * 4096) + """};
int main(int argc, char **argv) { (void)argv; return calls[argc](argc); }
"""


def run(*command, cwd):
    subprocess.run(command, cwd=cwd, check=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as libs, tempfile.TemporaryDirectory() as build:
        flags = ["-O2", "-fPIE", "-ffunction-sections", "-fdata-sections"]
        open(os.path.join(libs, "fixture.c"), "w").write(LIBRARY)
        run("cc", *flags, "-c", "fixture.c", cwd=libs)
        run("ar", "rcs", "libfixture.a", "fixture.o", cwd=libs)
        open(os.path.join(build, "main.c"), "w").write(GAME)
        run("cc", *flags, "-c", "main.c", cwd=build)
        run("cc", "-pie", "-Wl,--gc-sections", "-Wl,-Map=game.map", "main.o",
            os.path.join(libs, "libfixture.a"), "-o", "game", cwd=build)
        run("strip", "-o", "game.stripped", "game", cwd=build)
        stripped = os.path.join(build, "game.stripped")
        shares = payload.linked_in(os.path.join(build, "game.map"),
                                   payload.loaded_sections(stripped), build)

        library = shares.get("libfixture", 0)
        # What the game reached of the library, with its code (a few hundred bytes at most); not
        # what the link dropped, nor the zeroed data, nor the relocations of the game's pointers.
        if not USED + LONG <= library < USED + LONG + 4096:
            failures.append(f"libfixture brought {library} bytes; expected {USED + LONG} and its "
                            f"code (the used table and the long-named one, not the unused one)")
        own = shares.get(None, 0)
        if own < 4096 * 8:
            failures.append(f"the game's own share is {own} bytes, less than its pointer table")
        if sum(shares.values()) > os.path.getsize(stripped):
            failures.append(f"the shares add up to {sum(shares.values())} bytes, more than the "
                            f"stripped program's {os.path.getsize(stripped)}")
        others = set(shares) - {None, "libfixture", "libc_nonshared"}
        if others:
            failures.append(f"shares of libraries the program does not link: {sorted(others)}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
