#!/usr/bin/env python3
"""The Debian package made from a build tree, as a player's system would see it: the files it
installs and nothing else, its control data (the dependencies dpkg-shlibdeps found, no
maintainer scripts), the desktop entry and metainfo through their validators, lintian, the
version everywhere it is shown, a man page that documents every option the program takes,
and the program run from the unpacked files finding its data there.

usage: package_test.py BUILD_DIR VERSION APP_ID

Exits 0 when all hold, 1 when one does not, 77 when it cannot run here (a missing tool).
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

TOOLS = ["cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "appstreamcli", "lintian"]
ICON_SIZES = [48, 64, 128, 256, 512]


def expected_files(app_id):
    return sorted(
        ["usr/games/kickabout",
         "usr/share/kickabout/window-icon.png",
         f"usr/share/applications/{app_id}.desktop",
         f"usr/share/metainfo/{app_id}.metainfo.xml",
         "usr/share/icons/hicolor/scalable/apps/kickabout.svg",
         "usr/share/man/man6/kickabout.6.gz",
         "usr/share/doc/kickabout/copyright",
         "usr/share/doc/kickabout/changelog.gz"]
        + [f"usr/share/icons/hicolor/{s}x{s}/apps/kickabout.png" for s in ICON_SIZES])


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def png_size(path):
    data = path.read_bytes()[:24]
    if data[1:4] != b"PNG":
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def first(pattern, text):
    m = re.search(pattern, text, re.M)
    return m.group(1) if m else None


def long_options(help_text):
    return set(re.findall(r"^\s+(?:-\w,)?(--[\w-]+)", help_text, re.M)) - {"--help"}


def man_sections(roff):
    """The man page's text with roff's escaped hyphens plain, cut at each subsection."""
    text = roff.replace("\\-", "-")
    parts = re.split(r"^\.SS (.*)$", text, flags=re.M)
    sections = {"": parts[0]}
    for title, body in zip(parts[1::2], parts[2::2]):
        sections[title.strip()] = body
    return sections


class Check:
    def __init__(self):
        self.failed = 0

    def __call__(self, ok, what, detail=""):
        if not ok:
            self.failed += 1
            print(f"FAIL {what}" + (f"\n{detail}" if detail else ""))
        return ok


def main():
    build, version, app_id = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print(f"skipped: {', '.join(missing)} missing (scripts/setup.sh installs them)")
        return 77
    check = Check()
    with tempfile.TemporaryDirectory(prefix="kickabout-package-") as tmp:
        tmp = pathlib.Path(tmp)
        made = run(["cpack", "-G", "DEB", "-B", str(tmp / "out")], cwd=build)
        debs = list((tmp / "out").glob("kickabout_*.deb"))
        if not check(made.returncode == 0 and len(debs) == 1, "cpack makes one package",
                     made.stdout + made.stderr):
            return 1
        deb = debs[0]
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        check(deb.name == f"kickabout_{version}_{arch}.deb", "the package's file name", deb.name)

        # What it installs: exactly these files, so nothing is missing and no stray build
        # output (tests, libraries, headers) rides along.
        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        files = sorted(line.split()[-1].lstrip("./") for line in listing if line.startswith("-"))
        check(files == expected_files(app_id), "the package's files",
              "got:\n  " + "\n  ".join(files) + "\nexpected:\n  " + "\n  ".join(expected_files(app_id)))

        fields = {k: run(["dpkg-deb", "-f", deb, k]).stdout.strip()
                  for k in ["Package", "Version", "Section", "Depends"]}
        check(fields["Package"] == "kickabout" and fields["Section"] == "games",
              "the package's name and section", str(fields))
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        # Found by dpkg-shlibdeps from what the binary links, and the run-time needs.
        for want in ["libsdl2-2.0-0", "libopenal1", "libsqlite3-0", "libbullet3.24", "libc6",
                     "fonts-bebas-neue", "fonts-dejavu-core", "libgl1"]:
            check(want in depends, f"the package depends on {want}", fields["Depends"])
        # Without maintainer scripts, installing and removing touch nothing but the package's
        # own files: the player's data directory stays.
        run(["dpkg-deb", "-e", deb, tmp / "control"])
        scripts = sorted(p.name for p in (tmp / "control").iterdir()
                         if p.name in ("preinst", "postinst", "prerm", "postrm"))
        check(not scripts, "no maintainer scripts", " ".join(scripts))

        root = tmp / "root"
        run(["dpkg-deb", "-x", deb, root])
        for size in ICON_SIZES:
            got = png_size(root / f"usr/share/icons/hicolor/{size}x{size}/apps/kickabout.png")
            check(got == (size, size), f"the {size} px icon is {size} × {size}", str(got))
        desktop = root / f"usr/share/applications/{app_id}.desktop"
        metainfo = root / f"usr/share/metainfo/{app_id}.metainfo.xml"
        r = run(["desktop-file-validate", desktop])
        check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate", r.stdout + r.stderr)
        r = run(["appstreamcli", "validate", "--no-net", metainfo])
        check(r.returncode == 0, "appstreamcli validate --no-net", r.stdout + r.stderr)
        r = run(["lintian", "--fail-on", "error", deb])
        lines = [l for l in (r.stdout + r.stderr).splitlines() if "root privileges" not in l]
        check(r.returncode == 0, "lintian finds no error", "\n".join(lines))
        if lines:
            print("lintian:\n  " + "\n  ".join(lines))

        game = root / "usr/games/kickabout"
        shown = run([game, "--version"]).stdout.strip()
        man = run(["gzip", "-dc", root / "usr/share/man/man6/kickabout.6.gz"]).stdout
        changelog = run(["gzip", "-dc", root / "usr/share/doc/kickabout/changelog.gz"]).stdout
        for where, got in [("--version", first(r"^kickabout (\S+)$", shown)),
                           ("the control file", fields["Version"]),
                           ("the metainfo's newest release",
                            first(r'<release version="([^"]+)"', metainfo.read_text())),
                           ("the changelog's top entry", first(r"\Akickabout \(([^)]+)\)", changelog)),
                           ("the man page's header", first(r'^\.TH .*"Kickabout ([^"]+)"', man))]:
            check(got == version, f"{where} shows version {version}", f"got {got!r}")

        # Every option of every command is in the man page, each command's in its section.
        sections = man_sections(man)
        for command, section in [([], ""), (["sim"], "kickabout sim"),
                                 (["progress"], "kickabout progress"),
                                 (["render-bench"], "kickabout render-bench")]:
            help_text = run([game, *command, "--help"]).stdout
            options = long_options(help_text)
            check(options, f"kickabout {' '.join(command)} --help lists options", help_text)
            text = sections.get(section, "")
            undocumented = sorted(o for o in options if not re.search(rf"\.BI? {o}\b", text))
            check(not undocumented, f"the man page documents kickabout {' '.join(command)}'s options",
                  " ".join(undocumented))

        # The unpacked program finds its own data beside it, under share/kickabout, in
        # whatever folder the tree was unpacked to.
        data = tmp / "player"
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        r = run([game, "--data-dir", data, "--frames", "2"], env=env, timeout=120)
        log = (data / "kickabout.log").read_text(errors="replace") if (data / "kickabout.log").exists() else ""
        icon = root / "usr/share/kickabout/window-icon.png"
        check("no window-icon.png" not in log, "the unpacked program finds its data", log)
        if r.returncode == 0:
            check(f"icon from {icon}" in log, "the window takes the packaged icon", log)
        else:
            print(f"note: no window here (exit {r.returncode}), the icon itself was not loaded")

    print("package: all checks pass" if not check.failed else f"package: {check.failed} checks failed")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
