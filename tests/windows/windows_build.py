"""Where the checks find the Windows build, the repository's files, and the packaging tool."""

import contextlib
import os
import pathlib
import shutil
import subprocess
import sys

REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("QUARVEX_WINDOWS_BUILD", REPO_ROOT / "build-windows"))
PROGRAM = BUILD_DIR / "src" / "quarvex.exe"
PROBE = BUILD_DIR / "tests" / "windows" / "quarvex_probe.exe"
PACKAGING_TOOL = REPO_ROOT / "scripts" / "set-install-type.py"
STANDIN_RUNTIME = BUILD_DIR / "tests" / "windows" / "standin-runtime"
# The same stand-in, reporting a runtime older than the program can use.
OLD_STANDIN_RUNTIME = BUILD_DIR / "tests" / "windows" / "standin-runtime-old"
# The loader under Wine 8 ignores WEBVIEW2_BROWSER_EXECUTABLE_FOLDER but honours the policy, which
# names the folder per executable, machine-wide.
POLICY_KEY = r"HKLM\Software\Policies\Microsoft\Edge\WebView2\BrowserExecutableFolder"

sys.path.insert(0, str(REPO_ROOT / "tests" / "icons"))


def set_install_type(executable, code, output):
    """Runs the packaging tool as an installer build would; returns the finished process."""
    return subprocess.run(
        [sys.executable, str(PACKAGING_TOOL), str(executable), code, "-o", str(output)],
        capture_output=True, text=True, timeout=60)


def prepare_wine_prefix():
    """Creates the Wine prefix named by WINEPREFIX unless it exists: ~700 MB and several seconds,
    so it is kept with the build and reused."""
    prefix = pathlib.Path(os.environ["WINEPREFIX"])
    if (prefix / "system.reg").exists():
        return
    subprocess.run(["wineboot", "-i"], check=True, timeout=300)
    # Without a window manager, Wine's own decorations give title bars and spare 2 s waits.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                    "/d", "N", "/f"], check=True, capture_output=True, timeout=120)
    # A crashing program would otherwise wait for the crash dialog, and the run with it.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                    "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
                   check=True, capture_output=True, timeout=120)
    shutil.copy("/usr/share/wine/fonts/marlett.ttf", prefix / "drive_c" / "windows" / "Fonts")


def wine_reg(*arguments):
    subprocess.run(["wine", "reg", *arguments], check=True, capture_output=True, timeout=120)


def windows_path(path):
    """`path` as Wine's programs see it."""
    return "Z:" + str(path).replace("/", "\\")


@contextlib.contextmanager
def runtime_folder(folder):
    """Points the loader at `folder` as the program's runtime for the duration."""
    wine_reg("add", POLICY_KEY, "/v", PROGRAM.name, "/d", windows_path(folder), "/f")
    try:
        yield
    finally:
        wine_reg("delete", POLICY_KEY, "/f")
