"""Builds the Debian package of the desktop program: quarvex_<version>_<arch>.deb.

    python3 build_deb.py PROGRAM DATA_DIR OUTPUT_DIR

PROGRAM is a built `quarvex`; it is installed stripped as /usr/bin/quarvex, with the desktop
entry, the icons in the hicolor theme, the AppStream metainfo and the package's documents. DATA_DIR
holds what the build configured from the product's identity: identity.json (package name,
identifier, product name, version), the desktop entry and the AppStream file, each named after the
identifier. The dependencies are those dpkg-shlibdeps finds for the program. Prints the path of the
package.
"""

import email.utils
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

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
 {name} shows its hosted editor, an editor with a terminal for JavaScript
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


def read_identity(data_dir):
    identity = json.loads((data_dir / "identity.json").read_text())
    identity["maintainer"] = f"{identity['name']} developers <developers@quarvex.com>"
    return identity


def stage_files(root, program, data_dir, identity):
    package, identifier = identity["package"], identity["identifier"]
    binary = root / "usr" / "bin" / package
    install(program, binary, 0o755)
    subprocess.run(["strip", "--strip-unneeded", "--remove-section=.comment",
                    "--remove-section=.note", str(binary)], check=True)
    share = root / "usr" / "share"
    for name, folder in ((f"{identifier}.desktop", "applications"),
                         (f"{identifier}.metainfo.xml", "metainfo")):
        install(data_dir / name, share / folder / name)
    for size in ICON_SIZES:
        install(ICONS / f"{size}x{size}.png",
                share / "icons" / "hicolor" / f"{size}x{size}" / "apps" / f"{identifier}.png")
    docs = share / "doc" / package
    install(HERE / "copyright", docs / "copyright")
    changelog = CHANGELOG.format(**identity, date=email.utils.formatdate(usegmt=False))
    # No name or time in the gzip header, as Debian's own tools write it.
    write(docs / "changelog.gz", gzip.compress(changelog.encode(), compresslevel=9, mtime=0))
    for directory in [root, *root.rglob("*")]:
        if directory.is_dir():
            directory.chmod(0o755)
    return binary


# dpkg-shlibdeps reads debian/control of a source tree, and wants the binary under
# debian/<package>/ of it.
def shared_library_depends(tree, binary, package):
    (tree / "debian" / "control").write_text(
        f"Source: {package}\n\nPackage: {package}\nArchitecture: any\n")
    output = subprocess.run(["dpkg-shlibdeps", "-O", str(binary.relative_to(tree))], cwd=tree,
                            check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        if line.startswith("shlibs:Depends="):
            return line.removeprefix("shlibs:Depends=")
    raise SystemExit("dpkg-shlibdeps named no dependency")


def write_control(root, identity, depends):
    files = sorted(path for path in root.rglob("*") if path.is_file())
    md5sums = "".join(f"{hashlib.md5(path.read_bytes()).hexdigest()}  {path.relative_to(root)}\n"
                      for path in files)
    installed_kib = sum((path.stat().st_size + 1023) // 1024 for path in files)
    architecture = subprocess.run(["dpkg", "--print-architecture"], check=True,
                                  capture_output=True, text=True).stdout.strip()
    control = CONTROL.format(**identity, architecture=architecture, installed_size=installed_kib,
                             depends=depends)
    write(root / "DEBIAN" / "control", control.encode())
    write(root / "DEBIAN" / "md5sums", md5sums.encode())
    (root / "DEBIAN").chmod(0o755)
    return architecture


def main(program, data_dir, output_dir):
    identity = read_identity(pathlib.Path(data_dir))
    with tempfile.TemporaryDirectory() as tree_dir:
        tree = pathlib.Path(tree_dir)
        root = tree / "debian" / identity["package"]
        binary = stage_files(root, program, pathlib.Path(data_dir), identity)
        depends = shared_library_depends(tree, binary, identity["package"])
        architecture = write_control(root, identity, depends)
        package = (pathlib.Path(output_dir) /
                   f"{identity['package']}_{identity['version']}_{architecture}.deb")
        package.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["dpkg-deb", "--root-owner-group", "--build", str(root), str(package)],
                       check=True, stdout=subprocess.DEVNULL)
    print(package)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
