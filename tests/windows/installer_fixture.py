"""What the installers' checks share: the loopback server of the stand-in bootstrapper, installers
built to fetch from it, and the places under the Wine prefix where the installers leave things."""

import contextlib
import getpass
import lzma
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

import windows_build
from loopback_server import LoopbackServer, QuietHandler

NAME = "QUARVEX"
VERSION = "0.1.0"
NEXT_VERSION = "0.1.1"
IDENTIFIER = "com.quarvex.editor"
PUBLISHER = "the QUARVEX developers"
BUILD_INSTALLERS = windows_build.REPO_ROOT / "packaging" / "windows" / "build_installers.py"
RUNTIME_SETUP_DIR = windows_build.BUILD_DIR / "packaging" / "windows"
STANDIN_BOOTSTRAPPER = windows_build.BUILD_DIR / "tests" / "windows" / "standin_bootstrapper.exe"
BOOTSTRAPPER_PATH = "/MicrosoftEdgeWebview2Setup.exe"
RUNTIME_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
MACHINE_RUNTIME_KEY = rf"HKLM\SOFTWARE\WOW6432Node\{RUNTIME_CLIENT}"
USER_RUNTIME_KEY = rf"HKCU\Software\{RUNTIME_CLIENT}"


def drive_c():
    return pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c"


def user_folder():
    return drive_c() / "users" / getpass.getuser()


# The stand-in writes here each time it runs.
def bootstrapper_record():
    return drive_c() / "ProgramData" / "standin-bootstrapper.txt"


def user_data_folder():
    return user_folder() / "AppData" / "Local" / IDENTIFIER


def keep_user_data(test_case):
    """A file in the user's data folder, as the program's engine would leave one; removed, with
    the folder when the test made it, after the test."""
    folder = user_data_folder()
    if not folder.exists():
        folder.mkdir(parents=True)
        test_case.addCleanup(folder.rmdir)
    data = folder / "kept.txt"
    data.write_text("the hosted editor's data")
    test_case.addCleanup(data.unlink)
    return data


def wine(*arguments, check=True):
    return subprocess.run(["wine", *map(str, arguments)], capture_output=True, text=True,
                          errors="replace", timeout=300, check=check)


def registry_tree(key):
    """The values of `key` and of every key below it: a map from full key name (as `reg` prints
    it) to a name-to-text map. Empty when the key does not exist."""
    result = wine("reg", "query", key, "/s", check=False)
    tree = {}
    values = None
    for line in result.stdout.splitlines():
        if line.startswith("HKEY_"):
            values = tree.setdefault(line.strip(), {})
            continue
        fields = line.strip().split(None, 2)
        if values is not None and len(fields) >= 2 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2] if len(fields) == 3 else ""
    return tree


def registry_values(key):
    """The values of `key` as a name-to-text map, or None when the key does not exist."""
    tree = registry_tree(key)
    return next(iter(tree.values())) if tree else None


@contextlib.contextmanager
def registered_runtime(key):
    """A runtime version registered where Microsoft's updater registers one."""
    wine("reg", "add", key, "/v", "pv", "/d", "120.0.2210.91", "/f")
    try:
        yield
    finally:
        wine("reg", "delete", key, "/f", check=False)


class BootstrapperServer(LoopbackServer):
    """Serves the file `served` (a stand-in bootstrapper) on loopback, or answers 404 while
    `failing` is set, and counts the requests for it."""

    def __init__(self, served):
        server = self

        class Handler(QuietHandler):
            def do_GET(self):
                server.requests.append(self.path)
                found = self.path == BOOTSTRAPPER_PATH and not server.failing
                self.reply(200 if found else 404, server.served.read_bytes() if found else b"")

        self.requests = []
        self.failing = False
        self.served = served
        super().__init__(Handler)
        self.address = self.origin + BOOTSTRAPPER_PATH


class Bootstrapping:
    """What one install did about the runtime: the requests for the bootstrapper and the
    stand-in's record, from a clean start."""

    def __init__(self, server):
        self.server = server
        server.requests.clear()
        bootstrapper_record().unlink(missing_ok=True)

    def runs(self):
        record = bootstrapper_record()
        return record.read_text().splitlines() if record.exists() else []


def run_build_installers(output_dir, address, version=VERSION, kinds=("msi", "nsis"),
                         signing=None):
    """Builds installers of the built program that fetch the bootstrapper from `address`, signed
    with the certificate that the `signing` environment variables name (see code_signing.py) and
    with none of the caller's; returns the finished process."""
    kind_options = [option for kind in kinds for option in ("--kind", kind)]
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith("QUARVEX_SIGNING_")}
    return subprocess.run(
        [sys.executable, str(BUILD_INSTALLERS), "--program-dir", str(windows_build.PROGRAM.parent),
         "--runtime-setup-dir", str(RUNTIME_SETUP_DIR), "--output-dir", str(output_dir),
         "--name", NAME, "--version", version, "--identifier", IDENTIFIER,
         "--publisher", PUBLISHER, "--bootstrapper-address", address, *kind_options],
        env={**environment, **(signing or {})}, capture_output=True, text=True, timeout=600)


def build_installers(output_dir, address, **settings):
    """The paths of the installers that run_build_installers built."""
    result = run_build_installers(output_dir, address, **settings)
    if result.returncode != 0:
        raise AssertionError(f"building the installers failed: {result.stderr}")
    return [pathlib.Path(line) for line in result.stdout.splitlines()]


def scratch_folder(test_case):
    scratch = tempfile.TemporaryDirectory()
    test_case.addClassCleanup(scratch.cleanup)
    return pathlib.Path(scratch.name)


def setup_program_contents(path):
    """What an NSIS setup program packs, in the order it was added: its script's header first,
    then each file (the uninstaller included). The setup program is compressed as one LZMA stream
    after its first header: five bytes of LZMA properties, then the data, which is a sequence of
    blocks, each a 32-bit length and that many bytes."""
    data = pathlib.Path(path).read_bytes()
    compressed = data[data.index(b"\xef\xbe\xad\xdeNullsoftInst") + 24:]
    properties, dictionary_size = compressed[0], struct.unpack_from("<I", compressed, 1)[0]
    decompressor = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=[{
        "id": lzma.FILTER_LZMA1, "dict_size": dictionary_size, "lc": properties % 9,
        "lp": properties // 9 % 5, "pb": properties // 45}])
    blocks = decompressor.decompress(compressed[5:])
    contents = []
    while len(blocks) >= 4:
        length = struct.unpack_from("<I", blocks)[0] & 0x7FFFFFFF
        contents.append(blocks[4:4 + length])
        blocks = blocks[4 + length:]
    return contents
