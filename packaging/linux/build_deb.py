"""Builds the Debian package of the desktop program: quarvex_<version>_<arch>.deb.

    python3 build_deb.py PROGRAM VERSION OUTPUT_DIR

PROGRAM is a built `quarvex`; it is installed stripped as /usr/bin/quarvex, with the desktop
entry, the icons in the hicolor theme, the AppStream metainfo and the package's documents. The
dependencies are those dpkg-shlibdeps finds for the program. Prints the path of the package.
"""

import email.utils
import gzip
import hashlib
import pathlib
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "quarvex"
IDENTIFIER = "com.quarvex.editor"
MAINTAINER = "QUARVEX developers <developers@quarvex.com>"
HERE = pathlib.Path(__file__).resolve().parent
ICONS = HERE.parent.parent / "resources" / "icons"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

CONTROL = """\
Package: {package}
Version: {version}
Architecture: {architecture}
Maintainer: {maintainer}
Installed-Size: {installed_size}
Depends: {depends}
Section: devel
Priority: optional
Homepage: https://quarvex.com/
Description: editor with a terminal for JavaScript and Python programs
 QUARVEX shows its hosted editor, an editor with a terminal for JavaScript
 and Python programs, in a native window of its own.
"""

CHANGELOG = """\
{package} ({version}) unstable; urgency=medium

  * Package of the desktop program, version {version}.

 -- {maintainer}  {date}
"""


def install(source, target, mode=0o644):
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    target.chmod(mode)


def write(target, data):
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)
    target.chmod(0o644)


def stage_files(root, program, version):
    binary = root / "usr" / "bin" / PACKAGE
    install(program, binary, 0o755)
    subprocess.run(["strip", "--strip-unneeded", "--remove-section=.comment",
                    "--remove-section=.note", str(binary)], check=True)
    share = root / "usr" / "share"
    install(HERE / f"{IDENTIFIER}.desktop", share / "applications" / f"{IDENTIFIER}.desktop")
    install(HERE / f"{IDENTIFIER}.metainfo.xml", share / "metainfo" / f"{IDENTIFIER}.metainfo.xml")
    for size in ICON_SIZES:
        install(ICONS / f"{size}x{size}.png",
                share / "icons" / "hicolor" / f"{size}x{size}" / "apps" / f"{IDENTIFIER}.png")
    docs = share / "doc" / PACKAGE
    install(HERE / "copyright", docs / "copyright")
    changelog = CHANGELOG.format(package=PACKAGE, version=version, maintainer=MAINTAINER,
                                 date=email.utils.formatdate(usegmt=False))
    # No name or time in the gzip header, as Debian's own tools write it.
    write(docs / "changelog.gz", gzip.compress(changelog.encode(), compresslevel=9, mtime=0))
    for directory in [root, *root.rglob("*")]:
        if directory.is_dir():
            directory.chmod(0o755)
    return binary


# dpkg-shlibdeps reads debian/control of a source tree, and wants the binary under
# debian/<package>/ of it.
def shared_library_depends(tree, binary):
    (tree / "debian" / "control").write_text(
        f"Source: {PACKAGE}\n\nPackage: {PACKAGE}\nArchitecture: any\n")
    output = subprocess.run(["dpkg-shlibdeps", "-O", str(binary.relative_to(tree))], cwd=tree,
                            check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        if line.startswith("shlibs:Depends="):
            return line.removeprefix("shlibs:Depends=")
    raise SystemExit("dpkg-shlibdeps named no dependency")


def write_control(root, version, depends):
    files = sorted(path for path in root.rglob("*") if path.is_file())
    md5sums = "".join(f"{hashlib.md5(path.read_bytes()).hexdigest()}  {path.relative_to(root)}\n"
                      for path in files)
    installed_kib = sum((path.stat().st_size + 1023) // 1024 for path in files)
    architecture = subprocess.run(["dpkg", "--print-architecture"], check=True,
                                  capture_output=True, text=True).stdout.strip()
    control = CONTROL.format(package=PACKAGE, version=version, architecture=architecture,
                             maintainer=MAINTAINER, installed_size=installed_kib, depends=depends)
    write(root / "DEBIAN" / "control", control.encode())
    write(root / "DEBIAN" / "md5sums", md5sums.encode())
    (root / "DEBIAN").chmod(0o755)
    return architecture


def main(program, version, output_dir):
    with tempfile.TemporaryDirectory() as tree_dir:
        tree = pathlib.Path(tree_dir)
        root = tree / "debian" / PACKAGE
        binary = stage_files(root, program, version)
        depends = shared_library_depends(tree, binary)
        architecture = write_control(root, version, depends)
        package = pathlib.Path(output_dir) / f"{PACKAGE}_{version}_{architecture}.deb"
        package.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["dpkg-deb", "--root-owner-group", "--build", str(root), str(package)],
                       check=True, stdout=subprocess.DEVNULL)
    print(package)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
