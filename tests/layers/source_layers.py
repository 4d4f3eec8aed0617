"""The folders of src/ in the one-way order the README's source-tree section lists them, and the
includes between them. Each folder may include only folders listed before it; the files directly
in src/ (the process entries) may include any."""
import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
README_FOLDER = re.compile(r"^    src/([a-z_]+)/", re.M)
SOURCE_SUFFIXES = (".h", ".cpp", ".inc", ".in")


def read_order(readme_text):
    """Folder names in the order the README lists them under `src/`."""
    return README_FOLDER.findall(readme_text)


def upward_includes(src, order):
    """'file -> included folder' for every include that does not go to an earlier folder, and
    'folder X is not in the order' for every folder of src/ the order does not name."""
    rank = {name: index for index, name in enumerate(order)}
    folders = {name for name in os.listdir(src) if os.path.isdir(os.path.join(src, name))}
    faults = [f"folder {name} is not in the order" for name in sorted(folders - set(rank))]
    for dirpath, _, names in sorted(os.walk(src)):
        relative_dir = os.path.relpath(dirpath, src)
        if relative_dir == ".":
            continue
        here = relative_dir.split(os.sep, 1)[0]
        for name in sorted(n for n in names if n.endswith(SOURCE_SUFFIXES)):
            with open(os.path.join(dirpath, name), errors="replace") as f:
                included = set(INCLUDE.findall(f.read()))
            for there in sorted(included & folders - {here}):
                if here not in rank or there not in rank or rank[there] > rank[here]:
                    faults.append(f"{os.path.join(relative_dir, name)} -> {there}/")
    return faults


NAMESPACE = re.compile(r"^namespace (quarvex(?:::[a-z0-9_]+)*)\s*\{", re.M)


def expected_namespace(relative_dir):
    """quarvex::<folder>, with the folder's sub-folders nested: platform/gtk is
    quarvex::platform::gtk and bridge/events quarvex::bridge::events."""
    return "::".join(["quarvex", *relative_dir.split(os.sep)])


def foreign_namespaces(src):
    """'file: namespace N' for every named namespace a file of src/ opens that is not its folder's.
    The process entries directly in src/ open none of their own."""
    faults = []
    for dirpath, _, names in sorted(os.walk(src)):
        relative_dir = os.path.relpath(dirpath, src)
        expected = None if relative_dir == "." else expected_namespace(relative_dir)
        for name in sorted(n for n in names if n.endswith(SOURCE_SUFFIXES)):
            with open(os.path.join(dirpath, name), errors="replace") as f:
                opened = NAMESPACE.findall(f.read())
            for namespace in sorted(set(opened) - {expected}):
                faults.append(f"{os.path.normpath(os.path.join(relative_dir, name))}: namespace {namespace}")
    return faults
